// The editor's page images, made off the main thread. A request answers at once with the
// page's size and what can be shown now: the full image when one of the last few pages asked
// for is kept (within a memory bound), else the list's card picture for the first page, else
// nothing. The full image is then rendered on a thread of its own and announced by `arrived`; a
// newer request gives up the one before it, which then never arrives.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <list>
#include <memory>
#include <utility>
#include <vector>

#include "editor/EditorHost.h"

namespace kestrin::services {
class BackgroundPageRender;
class PageImage;
class PageSource;
}  // namespace kestrin::services

namespace kestrin::app {

class PageImageRequests : public QObject {
    Q_OBJECT

public:
    // How many full page images are kept for going back to a page, and the most memory they
    // may take together (the newest is kept whatever its size).
    static constexpr std::size_t kKeptPages = 4;
    static constexpr std::int64_t kKeptBytes = std::int64_t{256} << 20;

    // `density`: pixels per page point of the full images; `thumbnails`: the list's card
    // pictures' folder (empty for none).
    PageImageRequests(double density, QString thumbnails, QObject* parent = nullptr);
    ~PageImageRequests() override;

    editor::PageImageOffer request(const QString& filePath, std::int64_t page);
    // The PDF's page count (0 when it cannot be opened), from the document the requests read
    // page sizes from, so opening a drawing opens its file once on the main thread.
    int pageCount(const QString& filePath);
    // Gives up the request in flight, if any.
    void cancel();

signals:
    // The full image of a requested page; null when the page gave none in time.
    void arrived(const QString& filePath, qint64 page,
                 std::shared_ptr<const render::DrawableImage> image);

private:
    struct Kept {
        QString filePath;
        QDateTime modified;
        std::int64_t page = 0;
        std::shared_ptr<const services::PageImage> image;
    };
    void trimKept();
    std::shared_ptr<const services::PageImage> keptImage(const QString& filePath,
                                                         const QDateTime& modified,
                                                         std::int64_t page);
    std::shared_ptr<const services::PageImage> standIn(const QString& filePath, std::int64_t page,
                                                       QSizeF pageSize) const;
    // The file opened once per file (and version) on the main thread, for page counts and
    // sizes; rendering opens it again on its own thread.
    const services::PageSource& openSource(const QString& filePath, const QDateTime& modified);

    double density_;
    QString thumbnails_;
    std::list<Kept> kept_;                         // most recent first
    std::shared_ptr<std::atomic<bool>> inFlight_;  // set to give up the pending render
    // Renders started and perhaps not finished, the one wanted and those given up, each with
    // the time after which it counts as hung.
    std::vector<std::pair<std::shared_ptr<services::BackgroundPageRender>,
                          std::chrono::steady_clock::time_point>>
        renders_;
    QString sourcePath_;
    QDateTime sourceModified_;
    std::unique_ptr<services::PageSource> source_;
};

}  // namespace kestrin::app
