/*
 * Makes card pictures on a small thread pool and hands them back on the object's own thread.
 * request() keeps a shared Request in pending_ and starts a job holding it; the job queues
 * answer(), which emits ready() only while that same Request is still pending. Release and
 * replacement set its cancelled flag, which the job reads. pending_ has no lock, so it must stay
 * on the object's thread.
 */
#include "app/CardThumbnails.h"

#include <atomic>
#include <utility>

#include "services/pdf/BlueprintThumbnail.h"

namespace kestrin::app {

struct CardThumbnails::Request {
    QString blueprintPath;
    std::atomic<bool> cancelled{false};
};

CardThumbnails::CardThumbnails(QString folder, QObject* parent)
    : QObject(parent), folder_(std::move(folder)) {
    pool_.setMaxThreadCount(kRenderThreads);
}

CardThumbnails::~CardThumbnails() {
    // The flags go up first, so that a running render can stop early; waiting comes last, because
    // jobs hold a bare pointer to this object.
    for (const auto& request : std::as_const(pending_)) request->cancelled = true;
    pending_.clear();
    pool_.clear();
    pool_.waitForDone();
}

void CardThumbnails::request(const QString& key, const QString& blueprintPath) {
    if (const auto found = pending_.constFind(key); found != pending_.cend()) {
        if ((*found)->blueprintPath == blueprintPath) return;
        // The old job keeps its own Request with the flag set, so the new one needs a fresh
        // Request.
        release(key);
    }
    auto request = std::make_shared<Request>();
    request->blueprintPath = blueprintPath;
    pending_.insert(key, request);
    // The pool waits for its work before this object goes, so the work may call back into it.
    pool_.start([this, key, request, folder = folder_] {
        if (request->cancelled) return;
        const std::optional<QString> picture =
            services::blueprintThumbnail(request->blueprintPath, folder, request->cancelled);
        const int pages = picture ? services::thumbnailPageCount(*picture).value_or(0) : 0;
        QMetaObject::invokeMethod(
            this,
            [this, key, request, pages, found = picture.value_or(QString())] {
                answer(key, request, found, pages);
            },
            Qt::QueuedConnection);
    });
}

void CardThumbnails::release(const QString& key) {
    if (const auto request = pending_.take(key)) request->cancelled = true;
}

void CardThumbnails::answer(const QString& key, const std::shared_ptr<Request>& request,
                            const QString& picture, int pages) {
    // Released or replaced since: the card no longer waits for this answer.
    if (pending_.value(key) != request) return;
    pending_.remove(key);
    emit ready(key, request->blueprintPath, picture, pages);
}

}  // namespace kestrin::app
