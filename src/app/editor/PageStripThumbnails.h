// The page strip's pictures: each page of the open blueprint made small on a render thread of
// its own, one page after another, kept as PNG files in a folder of the editor's life, and
// announced on the main thread. A new blueprint (or none) gives up the pictures of the last.
#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QUrl>
#include <atomic>
#include <memory>

namespace kestrin::app {

class PageStripThumbnails final : public QObject {
    Q_OBJECT

public:
    // The box a picture fits in, in pixels.
    static constexpr int kPictureSize = 160;

    explicit PageStripThumbnails(QObject* parent = nullptr);
    // Gives up what is under way; returns once the render thread has let go.
    ~PageStripThumbnails() override;

    // Makes the pictures of pages 1 to `pages` of `blueprintPath` that are not made yet; a
    // request for another file starts over.
    void request(const QString& blueprintPath, int pages);
    // The picture of `page`, or an empty URL while there is none.
    QUrl picture(int page) const { return pictures_.value(page); }

signals:
    void pictureReady(int page);

private:
    QThreadPool pool_;
    QTemporaryDir folder_;
    QString file_;
    QHash<int, QUrl> pictures_;
    QHash<int, bool> requested_;
    std::shared_ptr<std::atomic<bool>> cancelled_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace kestrin::app
