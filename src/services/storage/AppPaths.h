// Where the app keeps its data: the settings file (INI) with the drawings manifest's file
// beside it, the private documents directory with the blueprints folder, and the temporary
// directory for exports. Defaults come from
// QStandardPaths; a data directory (KESTRIN_DATA_DIR, or a tool's --data-dir) puts all of them
// under one folder, for tests, demos and portable use.
#pragma once

#include <QString>

namespace kestrin::services {

class AppPaths {
public:
    // All locations under `dataDirectory`: settings.ini, Documents/, tmp/.
    static AppPaths under(const QString& dataDirectory);
    // Under KESTRIN_DATA_DIR when it is set and not empty, else the platform's locations.
    static AppPaths fromEnvironment();

    QString settingsFile() const { return settingsFile_; }
    // In the settings file's folder: "kestrin_local_drawings_manifest.json".
    QString manifestFile() const;
    // In the settings file's folder: "kestrin_drawings.sqlite", the drawing list's database.
    QString drawingsDatabase() const;
    // In the settings file's folder: the manifest as it was when the database took its place,
    // "kestrin_local_drawings_manifest.before-database.json".
    QString manifestCopyFile() const;
    QString documentsDirectory() const { return documentsDirectory_; }
    // documentsDirectory() + "/KestrinBlueprints"; not created here.
    QString blueprintsDirectory() const;
    // blueprintsDirectory() + "/.thumbnails": the list's card pictures; not created here.
    QString thumbnailsDirectory() const;
    QString temporaryDirectory() const { return temporaryDirectory_; }

private:
    QString settingsFile_;
    QString documentsDirectory_;
    QString temporaryDirectory_;
};

}  // namespace kestrin::services
