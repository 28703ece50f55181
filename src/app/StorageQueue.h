// The view model's writes to the device's stores, done on one background thread in the order
// asked. The settings file holds the whole drawings manifest, so encoding it and rewriting the
// file takes far longer than a frame; the main thread only hands the values over. Writes of
// the manifest that pile up while one is being written collapse into the newest.
#pragma once

#include <QCoroTask>
#include <QMutex>
#include <QThreadPool>
#include <functional>
#include <optional>
#include <vector>

#include "model/DrawingRecord.h"
#include "model/User.h"
#include "state/SyncChanges.h"

namespace kestrin::services {
class DeviceStorage;
}

namespace kestrin::app {

class StorageQueue {
public:
    // `storage` must outlive the queue; its stores are safe to use from any thread.
    // `manifestNotWritten` runs on the queue's thread whenever a manifest write fails.
    StorageQueue(services::DeviceStorage& storage, std::function<void()> manifestNotWritten);
    // Waits for the writes already asked for: none is ever lost.
    ~StorageQueue();
    StorageQueue(const StorageQueue&) = delete;
    StorageQueue& operator=(const StorageQueue&) = delete;

    // The whole list as the new manifest; the file keeps the old one if it cannot be written.
    void writeManifest(std::vector<DrawingRecord> drawings);
    // The sync mark that goes with the last list asked for, written once that list has
    // landed; when it could not be written, the stored mark is removed instead, so the next
    // sync asks for everything.
    void writeSyncMark(std::optional<state::SyncMark> mark);
    // The cached user, or none to remove it.
    void writeCachedUser(std::optional<User> user);

    // Blocks the caller until every write asked for has landed: only for operations that
    // must read the stores at once.
    void waitForWrites();

    // Done when every write asked for so far has landed.
    QCoro::Task<> flushed();

private:
    void writePendingManifest();

    services::DeviceStorage& storage_;
    std::function<void()> manifestNotWritten_;
    QThreadPool thread_;
    QMutex pendingMutex_;
    std::optional<std::vector<DrawingRecord>> pendingManifest_;
    bool lastManifestWriteFailed_ = false;  // on the queue's thread only
};

}  // namespace kestrin::app
