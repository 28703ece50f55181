// The list's card pictures, found or made on a few render threads of their own so that the
// list never waits for one: a card asks for its picture when it is shown, and the answer
// comes back on the main thread. A card that is no longer shown gives up its request; work
// not yet started for it is skipped, and a render under way is abandoned.
#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <memory>

namespace kestrin::app {

class CardThumbnails final : public QObject {
    Q_OBJECT

public:
    static constexpr int kRenderThreads = 2;

    // The pictures are kept in `folder` (services::blueprintThumbnail).
    explicit CardThumbnails(QString folder, QObject* parent = nullptr);
    // Gives up every request; returns once the render threads have let go.
    ~CardThumbnails() override;

    // Finds or makes the picture of `blueprintPath` for the card `key`; `ready` follows. A
    // request for the file the card already waits for adds nothing; another file replaces it.
    void request(const QString& key, const QString& blueprintPath);
    // The card no longer wants its picture: `ready` does not follow for it.
    void release(const QString& key);

signals:
    // The picture of `blueprintPath` for the card, or an empty path when the file gave none,
    // and the blueprint's page count (0 when not known).
    void ready(const QString& key, const QString& blueprintPath, const QString& picture, int pages);

private:
    struct Request;

    void answer(const QString& key, const std::shared_ptr<Request>& request, const QString& picture,
                int pages);

    QString folder_;
    QThreadPool pool_;
    QHash<QString, std::shared_ptr<Request>> pending_;
};

}  // namespace kestrin::app
