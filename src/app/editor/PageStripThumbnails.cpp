/*
 * Queues one job per page on a single-thread pool. A job renders its page, scales it, saves it as
 * a PNG and posts the result to the object's own thread, where alone the hashes change. Jobs for
 * one file share a cancel flag, checked before and after rendering and again on arrival.
 */
#include "app/editor/PageStripThumbnails.h"

#include <QImage>
#include <QPointer>
#include <chrono>

#include "services/pdf/BlueprintPdfEngine.h"
#include "services/pdf/BlueprintThumbnail.h"

namespace kestrin::app {
namespace {

// Pixels per point to render at: small, and the picture is scaled to fit afterwards.
constexpr double kRenderDensity = 0.25;

}  // namespace

PageStripThumbnails::PageStripThumbnails(QObject* parent) : QObject(parent) {
    pool_.setMaxThreadCount(1);
}

PageStripThumbnails::~PageStripThumbnails() {
    // The flag makes a running job stop at its next check; the wait then keeps the temporary
    // folder alive until no job can write into it.
    cancelled_->store(true);
    pool_.clear();
    pool_.waitForDone();
}

void PageStripThumbnails::request(const QString& blueprintPath, int pages) {
    if (blueprintPath != file_) {
        cancelled_->store(true);
        pool_.clear();
        // Jobs of the former file still hold the old flag, so it must stay set; resetting it would
        // revive them.
        cancelled_ = std::make_shared<std::atomic<bool>>(false);
        file_ = blueprintPath;
        pictures_.clear();
        requested_.clear();
    }
    if (file_.isEmpty() || !folder_.isValid()) return;
    for (int page = 1; page <= pages; ++page) {
        if (requested_.value(page)) continue;
        // Marked when queued, not when done: asking for 5 pages after 3 queues just pages 4 and 5.
        // A failed page keeps its mark until the file changes.
        requested_.insert(page, true);
        const QString target =
            folder_.filePath(QStringLiteral("%1-%2.png").arg(qHash(file_)).arg(page));
        QPointer<PageStripThumbnails> self(this);
        const auto cancelled = cancelled_;
        const QString file = file_;
        pool_.start([self, cancelled, file, page, target] {
            if (cancelled->load()) return;
            const services::TimedPageImage rendered =
                services::BlueprintPdfEngine::renderPageImageWithin(
                    file, page, kRenderDensity,
                    std::chrono::duration_cast<std::chrono::milliseconds>(
                        services::kThumbnailRenderTimeout));
            if (cancelled->load() || !rendered.image) return;
            const QImage small = rendered.image->image().scaled(
                kPictureSize, kPictureSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            if (!small.save(target, "PNG")) return;
            QMetaObject::invokeMethod(
                self.data(),
                [self, cancelled, file, page, target] {
                    if (!self || cancelled->load() || file != self->file_) return;
                    self->pictures_.insert(page, QUrl::fromLocalFile(target));
                    emit self->pictureReady(page);
                },
                Qt::QueuedConnection);
        });
    }
}

}  // namespace kestrin::app
