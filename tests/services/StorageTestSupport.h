// What the device-storage tests share: a private data folder per test with its own settings
// file, a keychain service name of its own, and reading back what landed on disk.
#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "services/storage/AppDefaults.h"
#include "services/storage/AppPaths.h"
#include "services/storage/DeviceStorage.h"
#include "services/storage/SecureStore.h"

namespace kestrin::services::testing {

class StorageSandbox {
public:
    StorageSandbox();

    QString dataDirectory() const { return directory_.path(); }
    const AppPaths& paths() const { return paths_; }
    const AppDefaults& defaults() const { return defaults_; }
    // The keychain, under a service name no other sandbox uses.
    std::shared_ptr<SecureStore> secureStore() const { return secureStore_; }

    // A DeviceStorage over this sandbox's files and keychain service, as a new start of the
    // app would create it.
    std::unique_ptr<DeviceStorage> open() const;

    QByteArray settingsFileBytes() const;
    // True when any file under the data folder contains `text` (UTF-8).
    bool anyFileContains(const QString& text) const;

private:
    QTemporaryDir directory_;
    AppPaths paths_;
    AppDefaults defaults_;
    std::shared_ptr<SecureStore> secureStore_;
};

// Runs a coroutine to its end on a local event loop.
template <class T>
T await(QCoro::Task<T> task) {
    return QCoro::waitFor(std::move(task));
}
inline void await(QCoro::Task<> task) {
    QCoro::waitFor(std::move(task));
}

}  // namespace kestrin::services::testing
