/*
 * Reads and replaces one file as a whole, under a mutex for this object's threads and, for writes,
 * a lock file for other processes. Each successful write, and each read during which the file held
 * still, records the version seen. update compares that with the file's present version to spare
 * reading it again.
 */
#include "services/storage/ManifestFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMutexLocker>
#include <QSaveFile>
#include <filesystem>
#include <system_error>

#include "services/WholeWrite.h"

namespace kestrin::services {

ManifestFile::ManifestFile(QString path) : path_(std::move(path)) {}

bool ManifestFile::exists() const {
    QMutexLocker lock(&mutex_);
    return QFileInfo::exists(path_);
}

ManifestFile::Version ManifestFile::version() const {
    const std::filesystem::path file(QFile::encodeName(path_).toStdString());
    std::error_code error;
    Version v;
    v.size = std::filesystem::file_size(file, error);
    if (error) return v;
    const auto modified = std::filesystem::last_write_time(file, error);
    if (error) return v;
    v.exists = true;
    v.modified = modified.time_since_epoch();
    return v;
}

std::optional<QByteArray> ManifestFile::readLocked() const {
    const Version before = version();
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    // Replaced while it was read: what was read is still one whole version, but which one is
    // not known, so none counts as seen.
    if (version() == before) {
        seen_ = before;
    } else {
        seen_.reset();
    }
    return bytes;
}

std::optional<QByteArray> ManifestFile::read() const {
    QMutexLocker lock(&mutex_);
    return readLocked();
}

bool ManifestFile::writeLocked(const QByteArray& bytes) {
    // Forgotten first, so that after a failed write the next update reads the file instead of
    // relying on an old version.
    seen_.reset();
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (!writeWhole(file, bytes.constData(), bytes.size())) {
        file.cancelWriting();
        return false;
    }
    if (!commitWhole(file)) return false;
    seen_ = version();
    return true;
}

bool ManifestFile::write(const QByteArray& bytes) {
    // The content found is ignored, so skipping the read of an unchanged file loses nothing.
    return update([&bytes](const Current&) { return bytes; }, true);
}

bool ManifestFile::update(const std::function<QByteArray(const Current&)>& change,
                          bool skipUnchanged) {
    QMutexLocker lock(&mutex_);
    QDir().mkpath(QFileInfo(path_).absolutePath());
    QLockFile others(path_ + QStringLiteral(".lock"));
    if (!others.lock()) return false;
    Current current;
    const Version now = version();
    if (skipUnchanged && seen_ && *seen_ == now) {
        current.unchanged = true;
    } else if (now.exists) {
        // Calls readLocked because the mutex is already held and is not recursive; read() would
        // deadlock. A file that exists but cannot be read ends the update, since `change` would
        // otherwise take it for no file and its content would be overwritten.
        current.bytes = readLocked();
        if (!current.bytes) return false;
    }
    return writeLocked(change(current));
}

}  // namespace kestrin::services
