/*
 * Runs storage writes one after another on a single pool thread, so that the order of calls is the
 * order of writing. The newest manifest waits in pendingManifest_, shared under a mutex between
 * the caller and the thread; the other values travel inside their tasks. Both ways of waiting rely
 * on the same queue order.
 */
#include "app/StorageQueue.h"

#include <QCoroFuture>
#include <QMutexLocker>
#include <QtConcurrent/QtConcurrentRun>
#include <utility>

#include "services/storage/DeviceStorage.h"

namespace kestrin::app {
namespace {

void writeUser(services::DeviceStorage* storage, const std::optional<User>& user) {
    storage->saveCachedUser(user);
}

void nothing() {}

}  // namespace

StorageQueue::StorageQueue(services::DeviceStorage& storage,
                           std::function<void()> manifestNotWritten)
    : storage_(storage), manifestNotWritten_(std::move(manifestNotWritten)) {
    // One thread: the pool runs its queue in order, so writes land in the order asked.
    thread_.setMaxThreadCount(1);
}

StorageQueue::~StorageQueue() {
    // Waits while all members still exist: the mutex and the pending list are declared after the
    // pool and would otherwise be destroyed before it.
    thread_.waitForDone();
}

void StorageQueue::writeManifest(std::vector<DrawingRecord> drawings) {
    QMutexLocker lock(&pendingMutex_);
    // Three lists handed over before the thread gets to the first cause one write, of the third.
    const bool alreadyQueued = pendingManifest_.has_value();
    pendingManifest_ = std::move(drawings);
    if (alreadyQueued) return;  // the queued write takes this newer list
    lock.unlock();
    // Landing is awaited through flushed(), not through this future.
    [[maybe_unused]] const QFuture<void> queued =
        QtConcurrent::run(&thread_, &StorageQueue::writePendingManifest, this);
}

void StorageQueue::writePendingManifest() {
    QMutexLocker lock(&pendingMutex_);
    std::vector<DrawingRecord> drawings = std::move(*pendingManifest_);
    pendingManifest_.reset();
    // Released before the slow write, so writeManifest() is not held up; a list arriving now finds
    // the slot empty and queues a write of its own.
    lock.unlock();
    lastManifestWriteFailed_ = !storage_.saveLocalDrawingsManifest(drawings);
    if (lastManifestWriteFailed_) manifestNotWritten_();
}

void StorageQueue::writeSyncMark(std::optional<state::SyncMark> mark) {
    [[maybe_unused]] const QFuture<void> queued =
        QtConcurrent::run(&thread_, [this, mark = std::move(mark)] {
            storage_.saveSyncMark(lastManifestWriteFailed_ ? std::nullopt : mark);
        });
}

void StorageQueue::writeCachedUser(std::optional<User> user) {
    [[maybe_unused]] const QFuture<void> queued =
        QtConcurrent::run(&thread_, writeUser, &storage_, std::move(user));
}

void StorageQueue::waitForWrites() {
    thread_.waitForDone();
}

QCoro::Task<> StorageQueue::flushed() {
    // An empty task at the end of the queue finishes only after everything queued before it.
    // Awaiting it suspends the coroutine without blocking its thread.
    QFuture<void> done = QtConcurrent::run(&thread_, nothing);
    co_await done;
}

}  // namespace kestrin::app
