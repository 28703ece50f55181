#include "services/storage/AppPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace kestrin::services {
namespace {

// Locations named after the app itself rather than after QCoreApplication's names, which a
// library must not set and a tool may have left empty.
constexpr auto appFolder = "KestrinDrawings";

QString platformLocation(QStandardPaths::StandardLocation location) {
    QString base = QStandardPaths::writableLocation(location);
    if (base.isEmpty()) base = QDir::homePath();
    return QDir::cleanPath(base + "/" + appFolder);
}

}  // namespace

AppPaths AppPaths::under(const QString& dataDirectory) {
    const QString root = QDir::cleanPath(QDir(dataDirectory).absolutePath());
    AppPaths paths;
    paths.settingsFile_ = root + "/settings.ini";
    paths.documentsDirectory_ = root + "/Documents";
    paths.temporaryDirectory_ = root + "/tmp";
    return paths;
}

AppPaths AppPaths::fromEnvironment() {
    const QString dataDirectory = qEnvironmentVariable("KESTRIN_DATA_DIR");
    if (!dataDirectory.isEmpty()) return under(dataDirectory);
    AppPaths paths;
    paths.settingsFile_ = platformLocation(QStandardPaths::GenericConfigLocation) + "/settings.ini";
    paths.documentsDirectory_ = platformLocation(QStandardPaths::GenericDataLocation);
    paths.temporaryDirectory_ = platformLocation(QStandardPaths::TempLocation);
    return paths;
}

QString AppPaths::manifestFile() const {
    return QFileInfo(settingsFile_).absolutePath() + "/kestrin_local_drawings_manifest.json";
}

QString AppPaths::drawingsDatabase() const {
    return QFileInfo(settingsFile_).absolutePath() + "/kestrin_drawings.sqlite";
}

QString AppPaths::manifestCopyFile() const {
    return QFileInfo(settingsFile_).absolutePath() +
           "/kestrin_local_drawings_manifest.before-database.json";
}

QString AppPaths::blueprintsDirectory() const {
    return documentsDirectory_ + "/KestrinBlueprints";
}

QString AppPaths::thumbnailsDirectory() const {
    return blueprintsDirectory() + "/.thumbnails";
}

}  // namespace kestrin::services
