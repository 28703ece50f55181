/*
 * Backs each test with a temporary folder and a randomly named keychain service. Storages from
 * repeated open() calls share the same paths and secure store, so a later one can look for what an
 * earlier one left. The file checks read the disk directly, bypassing DeviceStorage.
 */
#include "StorageTestSupport.h"

#include <QDirIterator>
#include <QFile>
#include <QUuid>

#include "services/storage/KeychainSecureStore.h"

namespace kestrin::services::testing {

// directory_ is declared before paths_, so it exists when its path is taken.
StorageSandbox::StorageSandbox()
    : paths_(AppPaths::under(directory_.path())),
      defaults_{QStringLiteral("https://default.kestrin.test"),
                QStringLiteral("default.kestrin.test"), QStringLiteral("offline@kestrin.test")},
      secureStore_(std::make_shared<KeychainSecureStore>(
          QStringLiteral("KestrinDrawingsTest-") +
          QUuid::createUuid().toString(QUuid::WithoutBraces))) {}

std::unique_ptr<DeviceStorage> StorageSandbox::open() const {
    return std::make_unique<DeviceStorage>(paths_, defaults_, secureStore_);
}

QByteArray StorageSandbox::settingsFileBytes() const {
    QFile file(paths_.settingsFile());
    // A missing file reads the same as an empty one.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

bool StorageSandbox::anyFileContains(const QString& text) const {
    const QByteArray needle = text.toUtf8();
    // QDirIterator passes over hidden files unless asked.
    QDirIterator files(directory_.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(needle)) return true;
    }
    return false;
}

}  // namespace kestrin::services::testing
