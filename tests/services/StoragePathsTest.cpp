// Where the app's data lands: one data folder for everything when KESTRIN_DATA_DIR names one,
// else the platform's locations under the app's own folder name.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "services/storage/AppPaths.h"

namespace kestrin::services {
namespace {

// Replaces the variable for one scope and puts the earlier state back on destruction, so one
// test's value does not reach the next.
class ScopedDataDir {
public:
    // Both members take the earlier state in the initialiser list, before the body overwrites it.
    // qgetenv gives an empty array for unset and for empty alike, so had_ tells them apart.
    explicit ScopedDataDir(const QByteArray& value)
        : had_(qEnvironmentVariableIsSet("KESTRIN_DATA_DIR")), old_(qgetenv("KESTRIN_DATA_DIR")) {
        qputenv("KESTRIN_DATA_DIR", value);
    }
    ~ScopedDataDir() {
        if (had_) {
            qputenv("KESTRIN_DATA_DIR", old_);
        } else {
            qunsetenv("KESTRIN_DATA_DIR");
        }
    }

private:
    bool had_;
    QByteArray old_;
};

TEST(StoragePaths, ADataFolderHoldsSettingsDocumentsAndTemporaryFiles) {
    QTemporaryDir dir;
    // The "/./" and the trailing slash must be cleaned away: "<dir>/./data/" has to give paths
    // under "<dir>/data".
    const ScopedDataDir scoped(dir.path().toUtf8() + "/./data/");
    const AppPaths paths = AppPaths::fromEnvironment();
    const QString root = dir.path() + "/data";
    EXPECT_EQ(paths.settingsFile(), root + "/settings.ini");
    EXPECT_EQ(paths.documentsDirectory(), root + "/Documents");
    EXPECT_EQ(paths.blueprintsDirectory(), root + "/Documents/KestrinBlueprints");
    EXPECT_EQ(paths.temporaryDirectory(), root + "/tmp");
}

TEST(StoragePaths, WithoutADataFolderThePlatformLocationsAreUsed) {
    // Set but empty, which must count as naming no folder.
    const ScopedDataDir scoped("");
    const AppPaths paths = AppPaths::fromEnvironment();
    // The exact locations differ by platform and user, so only their common properties are
    // checked.
    for (const QString& path :
         {paths.settingsFile(), paths.documentsDirectory(), paths.temporaryDirectory()}) {
        EXPECT_TRUE(QDir::isAbsolutePath(path)) << path.toStdString();
        EXPECT_TRUE(path.contains("/KestrinDrawings")) << path.toStdString();
    }
    EXPECT_TRUE(paths.settingsFile().endsWith("/settings.ini"));
    EXPECT_NE(paths.documentsDirectory(), paths.temporaryDirectory());
}

}  // namespace
}  // namespace kestrin::services
