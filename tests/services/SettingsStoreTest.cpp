// The settings file: values survive a restart, every write reports whether it reached the
// disk, and kinds of value are kept apart.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "FileSizeLimit.h"
#include "services/storage/ManifestFile.h"
#include "services/storage/SettingsStore.h"

namespace kestrin::services {
namespace {

TEST(SettingsStore, ValuesSurviveANewStoreOnTheSameFile) {
    QTemporaryDir dir;
    const QString file = dir.filePath("settings.ini");
    const QByteArray blob = QByteArray("[{\"name\":\"\xc3\xa9\\\"x\"}]\n\0tail", 22);
    {
        SettingsStore store(file);
        EXPECT_TRUE(store.setText("kestrin_base_url", "https://h\u00f6st.example"));
        EXPECT_TRUE(store.setBytes("kestrin_local_drawings_manifest", blob));
        EXPECT_TRUE(store.setText("kestrin_saved_email", "a,b=c;d"));
        EXPECT_TRUE(store.setText("gone", "soon"));
        EXPECT_TRUE(store.remove("gone"));
    }
    SettingsStore reopened(file);
    EXPECT_EQ(reopened.text("kestrin_base_url"),
              std::optional<QString>("https://h\u00f6st.example"));
    EXPECT_EQ(reopened.bytes("kestrin_local_drawings_manifest"), std::optional<QByteArray>(blob));
    EXPECT_EQ(reopened.text("kestrin_saved_email"), std::optional<QString>("a,b=c;d"));
    EXPECT_FALSE(reopened.contains("gone"));
    EXPECT_EQ(reopened.text("gone"), std::nullopt);
    EXPECT_EQ(reopened.bytes("gone"), std::nullopt);
    // A blob is not text; text reads as its UTF-8 bytes.
    EXPECT_EQ(reopened.text("kestrin_local_drawings_manifest"), std::nullopt);
    EXPECT_EQ(reopened.bytes("kestrin_base_url"),
              std::optional<QByteArray>(QString("https://h\u00f6st.example").toUtf8()));
}

TEST(SettingsStore, AWriteThatCannotReachTheFileReportsFalse) {
    QTemporaryDir dir;
    // A folder where the file should be: no write can replace it, whatever the permissions.
    const QString file = dir.filePath("settings.ini");
    ASSERT_TRUE(QDir().mkpath(file));
    SettingsStore store(file);
    EXPECT_FALSE(store.setText("kestrin_base_url", "https://a"));
    EXPECT_FALSE(store.setBytes("kestrin_cached_user", "{}"));

    // Once the obstacle is gone, writes succeed again.
    ASSERT_TRUE(QDir(file).removeRecursively());
    EXPECT_TRUE(store.setText("kestrin_base_url", "https://b"));
    EXPECT_EQ(SettingsStore(file).text("kestrin_base_url"), std::optional<QString>("https://b"));
}

// A manifest that cannot reach the disk whole (here a file size limit, as on a full disk) is
// reported and leaves the previous list in place, whether it fits the file's write buffer or
// not.
TEST(ManifestFile, AWriteCutShortLeavesTheEarlierManifest) {
    QTemporaryDir dir;
    ManifestFile manifest(dir.filePath("drawings.json"));
    const QByteArray earlier(100, 'e');
    ASSERT_TRUE(manifest.write(earlier));
    for (const qsizetype size : {4000, 400000}) {
        SCOPED_TRACE(size);
        {
            testing::FileSizeLimit tooSmall(2000);
            EXPECT_FALSE(manifest.write(QByteArray(size, 'n')));
        }
        EXPECT_EQ(manifest.read(), std::optional<QByteArray>(earlier));
    }
}

TEST(SettingsStore, CreatesTheFileAndItsMissingFolders) {
    QTemporaryDir dir;
    const QString file = dir.filePath("nested/deeper/settings.ini");
    SettingsStore store(file);
    EXPECT_TRUE(store.setText("kestrin_saved_email", "a@b"));
    EXPECT_TRUE(QFile::exists(file));
}

}  // namespace
}  // namespace kestrin::services
