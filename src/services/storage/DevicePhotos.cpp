#include "services/storage/DevicePhotos.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QUuid>

namespace kestrin::services {

QString devicePhotosDirectory(const AppPaths& paths) {
    return paths.blueprintsDirectory() + QStringLiteral("/photos");
}

KeptPhoto keepPhotoOnDevice(const AppPaths& paths, const QString& source) {
    const QString name = QFileInfo(source).fileName();
    QImageReader reader(source);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    if (format.isEmpty() || !reader.canRead()) {
        return {std::nullopt, QStringLiteral("“%1” is not a picture").arg(name)};
    }
    const QString folder = devicePhotosDirectory(paths);
    if (!QDir().mkpath(folder)) {
        return {std::nullopt, QStringLiteral("The photos folder could not be made")};
    }
    const QString target =
        QDir(folder).filePath(QStringLiteral("photo_%1.%2")
                                  .arg(QUuid::createUuid().toString(QUuid::Id128),
                                       QString::fromLatin1(format == "jpeg" ? "jpg" : format)));
    QFile file(source);
    if (!file.copy(target)) {
        return {std::nullopt,
                QStringLiteral("“%1” could not be copied: %2").arg(name, file.errorString())};
    }
    return {target, {}};
}

QString downloadedPhotoPath(const AppPaths& paths, const std::string& url) {
    const QByteArray hash =
        QCryptographicHash::hash(QByteArray::fromStdString(url), QCryptographicHash::Sha256)
            .toHex()
            .left(32);
    QString suffix = QFileInfo(QString::fromStdString(url).section('?', 0, 0)).suffix().toLower();
    if (suffix.isEmpty() || suffix.size() > 5) suffix = QStringLiteral("img");
    return QDir(devicePhotosDirectory(paths))
        .filePath(QStringLiteral("download_%1.%2").arg(QString::fromLatin1(hash), suffix));
}

QString photoPictureOnDevice(const AppPaths& paths, const PhotoAnnotation& photo) {
    if (photo.localPath && !photo.localPath->empty()) {
        // A path into another device's folder (a colleague's, or another data folder of this
        // computer) is not this device's copy.
        const QFileInfo local(QString::fromStdString(*photo.localPath));
        const QString folder = QFileInfo(devicePhotosDirectory(paths)).canonicalFilePath();
        if (local.isFile() && !folder.isEmpty() &&
            QFileInfo(local.canonicalPath()).canonicalFilePath() == folder) {
            return local.filePath();
        }
    }
    if (!photo.url.empty()) {
        const QString downloaded = downloadedPhotoPath(paths, photo.url);
        if (QFileInfo(downloaded).isFile()) return downloaded;
    }
    return {};
}

}  // namespace kestrin::services
