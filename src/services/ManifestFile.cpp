/*
 * Guards one file with a mutex: a read gives the whole content or nothing, and a write fills a
 * temporary file that replaces the old one only on commit.
 */
#include "services/ManifestFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSaveFile>

#include "services/WholeWrite.h"

namespace kestrin::services {

ManifestFile::ManifestFile(QString path) : path_(std::move(path)) {}

bool ManifestFile::exists() const {
    QMutexLocker lock(&mutex_);
    return QFileInfo::exists(path_);
}

std::optional<QByteArray> ManifestFile::read() const {
    QMutexLocker lock(&mutex_);
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray bytes = file.readAll();
    // readAll returns whatever it got before a failure, so without this check a truncated manifest
    // would pass as complete.
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    return bytes;
}

bool ManifestFile::write(const QByteArray& bytes) {
    QMutexLocker lock(&mutex_);
    // QSaveFile does not create missing directories.
    QDir().mkpath(QFileInfo(path_).absolutePath());
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (!writeWhole(file, bytes.constData(), bytes.size())) {
        file.cancelWriting();
        return false;
    }
    return commitWhole(file);
}

}  // namespace kestrin::services
