#include "app/editor/PageImageRequests.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <QImage>
#include <QtConcurrent/QtConcurrentRun>
#include <chrono>

#include "services/drawing/BackgroundPageRender.h"
#include "services/drawing/PageSource.h"
#include "services/pdf/BlueprintPdfEngine.h"
#include "services/pdf/BlueprintThumbnail.h"

namespace kestrin::app {
namespace {

render::Size toSize(QSizeF size) {
    return {size.width(), size.height()};
}

}  // namespace

PageImageRequests::PageImageRequests(double density, QString thumbnails, QObject* parent)
    : QObject(parent), density_(density), thumbnails_(std::move(thumbnails)) {}

PageImageRequests::~PageImageRequests() {
    cancel();
    // A render still inside the PDF engine uses the process's thread pool, which must outlive
    // it: each is waited for until its own deadline. One that hangs on a damaged file past
    // that is left, as a render on the main thread was.
    for (const auto& [render, deadline] : renders_) {
        // Deadlines are points in time, so waiting for the renders in turn does not add up their
        // timeouts.
        if (!render->finished()) render->waitUntil(deadline);
    }
}

// The flag is shared with the waiting task and the watcher's handler, so both see it set after
// `inFlight_` lets go. The render stays in `renders_` for the destructor to wait for.
void PageImageRequests::cancel() {
    if (inFlight_) *inFlight_ = true;
    inFlight_.reset();
}

editor::PageImageOffer PageImageRequests::request(const QString& filePath, std::int64_t page) {
    cancel();
    const QDateTime modified = QFileInfo(filePath).lastModified();
    if (auto image = keptImage(filePath, modified, page)) {
        return {std::move(image), std::nullopt, true};
    }
    const std::optional<QSizeF> size = openSource(filePath, modified).pointSize(page);
    editor::PageImageOffer offer;
    // Without a readable size the offer goes out empty, yet the render is still tried.
    offer.complete = false;
    if (size) {
        offer.size = toSize(*size);
        offer.image = standIn(filePath, page, *size);
    }

    // A new flag for each request: clearing a shared one would revive the request just cancelled.
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    inFlight_ = cancelled;
    // Renders given up earlier and finished since are forgotten.
    std::erase_if(renders_, [](const auto& entry) { return entry.first->finished(); });
    auto render = std::make_shared<services::BackgroundPageRender>(filePath, page, density_);
    const auto deadline = std::chrono::steady_clock::now() + services::kPageRenderTimeout;
    renders_.emplace_back(render, deadline);
    auto* watcher = new QFutureWatcher<std::optional<services::PageImage>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this,
            [this, watcher, cancelled, filePath, modified, page] {
                watcher->deleteLater();
                // The finished signal can come after a cancel. By then `inFlight_` may belong to a
                // newer request, so it must not be reset here.
                if (*cancelled) return;
                inFlight_.reset();
                std::optional<services::PageImage> result = watcher->result();
                std::shared_ptr<const services::PageImage> image;
                if (result) {
                    image = std::make_shared<const services::PageImage>(std::move(*result));
                    kept_.push_front({filePath, modified, page, image});
                    trimKept();
                }
                // A failed render is announced too, with a null image; it isn't kept, so asking
                // again renders again.
                emit arrived(filePath, page, image);
            });
    // The task captures no `this`, only shared or copied values, so it may outlast this object.
    watcher->setFuture(QtConcurrent::run([render, deadline, cancelled] {
        // A damaged PDF may keep the engine busy forever: the page then shows no image.
        return render->waitUntil(deadline, *cancelled).image;
    }));
    return offer;
}

// Counts from the most recently used image and drops everything from the first one over a limit.
// With sizes of 60, 30 and 20 percent of `kKeptBytes`, the third brings the sum to 110 and goes.
// The first stays however large it is.
void PageImageRequests::trimKept() {
    std::int64_t bytes = 0;
    std::size_t count = 0;
    for (auto it = kept_.begin(); it != kept_.end(); ++it) {
        bytes += static_cast<std::int64_t>(it->image->image().sizeInBytes());
        if (++count > 1 && (count > kKeptPages || bytes > kKeptBytes)) {
            kept_.erase(it, kept_.end());
            return;
        }
    }
}

std::shared_ptr<const services::PageImage> PageImageRequests::keptImage(const QString& filePath,
                                                                        const QDateTime& modified,
                                                                        std::int64_t page) {
    for (auto it = kept_.begin(); it != kept_.end(); ++it) {
        if (it->filePath != filePath || it->page != page) continue;
        if (it->modified != modified) {
            kept_.erase(it);
            return nullptr;
        }
        // Moves the hit to the front, the order `trimKept` relies on.
        kept_.splice(kept_.begin(), kept_, it);
        return kept_.front().image;
    }
    return nullptr;
}

int PageImageRequests::pageCount(const QString& filePath) {
    return openSource(filePath, QFileInfo(filePath).lastModified()).pageCount();
}

// The reference holds only until a call for another or a changed file replaces the source.
const services::PageSource& PageImageRequests::openSource(const QString& filePath,
                                                          const QDateTime& modified) {
    if (!source_ || sourcePath_ != filePath || sourceModified_ != modified) {
        source_ = std::make_unique<services::PageSource>(filePath);
        sourcePath_ = filePath;
        sourceModified_ = modified;
    }
    return *source_;
}

std::shared_ptr<const services::PageImage> PageImageRequests::standIn(const QString& filePath,
                                                                      std::int64_t page,
                                                                      QSizeF pageSize) const {
    if (page != 1 || thumbnails_.isEmpty()) return nullptr;
    const std::optional<QString> picture = services::keptBlueprintThumbnail(filePath, thumbnails_);
    if (!picture) return nullptr;
    QImage image(*picture);
    if (image.isNull()) return nullptr;
    return std::make_shared<const services::PageImage>(std::move(image), pageSize);
}

}  // namespace kestrin::app
