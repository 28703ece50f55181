// Secrets that older versions kept in the settings file move to the keychain at start-up,
// and the settings file keeps none of them afterwards.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "StorageTestSupport.h"
#include "model/JsonFields.h"
#include "protocol/StorageBlobs.h"
#include "services/storage/SettingsStore.h"

namespace kestrin::services {
namespace {

using testing::await;
using testing::StorageSandbox;

// A settings file as an older version left it: secrets in the clear.
void writeLegacySettings(const StorageSandbox& sandbox) {
    SettingsStore old(sandbox.paths().settingsFile());
    ASSERT_TRUE(old.setText("kestrin_base_url", "https://site.example"));
    ASSERT_TRUE(old.setText("kestrin_saved_email", "ann@site.example"));
    ASSERT_TRUE(old.setText("kestrin_remember_token", "legacy-token-111"));
    ASSERT_TRUE(old.setText("kestrin_saved_password", "legacy-pass-222"));
    ASSERT_TRUE(old.setBytes(
        "kestrin_saved_accounts",
        R"([{"serverUrl":"https://site.example","email":"Ann@Site.example",)"
        R"("password":"legacy-ann-333","userName":"Ann"},)"
        R"({"serverUrl":"https://other.example","email":"bob@x","password":"legacy-bob-444",)"
        R"("userName":"Bob"},)"
        R"({"serverUrl":"https://other.example","email":"cy@x","password":"","userName":"Cy"}])"));
    ASSERT_TRUE(old.setBytes(
        "kestrin_cached_user",
        R"({"id":9,"name":"Ann","email":"ann@site.example","role":"admin","company_id":2,)"
        R"("remember_token":"legacy-user-token-555"})"));
}

const char* const legacySecrets[] = {"legacy-token-111", "legacy-pass-222", "legacy-ann-333",
                                     "legacy-bob-444", "legacy-user-token-555"};

TEST(DeviceStorageMigration, AnOldSettingsFileIsReadOnceAndKeepsNoSecretAfterwards) {
    StorageSandbox sandbox;
    writeLegacySettings(sandbox);
    for (const char* secret : legacySecrets) ASSERT_TRUE(sandbox.anyFileContains(secret));

    auto storage = sandbox.open();
    await(storage->migrateSecrets());

    for (const char* secret : legacySecrets)
        EXPECT_FALSE(sandbox.anyFileContains(secret)) << secret;
    EXPECT_FALSE(storage->settings().contains("kestrin_remember_token"));
    EXPECT_FALSE(storage->settings().contains("kestrin_saved_password"));

    auto restarted = sandbox.open();
    await(restarted->migrateSecrets());  // harmless when repeated
    EXPECT_EQ(await(restarted->rememberToken()), std::optional<QString>("legacy-token-111"));
    EXPECT_EQ(await(restarted->savedPassword()), std::optional<QString>("legacy-pass-222"));
    const std::vector<SavedAccount> expected = {
        {"https://site.example", "Ann@Site.example", "legacy-ann-333", "Ann"},
        {"https://other.example", "bob@x", "legacy-bob-444", "Bob"},
        {"https://other.example", "cy@x", "", "Cy"}};
    EXPECT_TRUE(await(restarted->getSavedAccounts()) == expected);
    const auto user = restarted->getCachedUser();
    ASSERT_TRUE(user.has_value());
    EXPECT_EQ(user->id, 9);
    EXPECT_EQ(user->role, "admin");
    EXPECT_EQ(user->rememberToken, std::nullopt);
    EXPECT_EQ(restarted->baseUrl(), "https://site.example");
    EXPECT_EQ(restarted->savedEmail(), std::optional<QString>("ann@site.example"));
}

TEST(DeviceStorageMigration, SecretsAlreadyInTheKeychainWinOverLegacyCopies) {
    StorageSandbox sandbox;
    writeLegacySettings(sandbox);
    auto storage = sandbox.open();
    await(storage->setRememberToken("current-token"));
    ASSERT_TRUE(await(sandbox.secureStore()->write("saved_password", "current-pass")));

    await(storage->migrateSecrets());
    EXPECT_EQ(await(storage->rememberToken()), std::optional<QString>("current-token"));
    EXPECT_EQ(await(storage->savedPassword()), std::optional<QString>("current-pass"));
    for (const char* secret : legacySecrets)
        EXPECT_FALSE(sandbox.anyFileContains(secret)) << secret;
}

TEST(DeviceStorageMigration, ATokenCachedWithTheUserMovesWhenNoneIsStored) {
    StorageSandbox sandbox;
    {
        SettingsStore old(sandbox.paths().settingsFile());
        ASSERT_TRUE(old.setBytes("kestrin_cached_user", R"({"id":4,"remember_token":"user-tok"})"));
    }
    auto storage = sandbox.open();
    await(storage->migrateSecrets());
    EXPECT_EQ(await(storage->rememberToken()), std::optional<QString>("user-tok"));
    EXPECT_FALSE(sandbox.anyFileContains("user-tok"));
    ASSERT_TRUE(storage->getCachedUser().has_value());
    EXPECT_EQ(storage->getCachedUser()->id, 4);
}

// Older versions kept the manifest under a settings key, written in one line.
TEST(DeviceStorageMigration, AManifestInTheSettingsMovesToItsOwnFile) {
    DrawingRecord drawing;
    drawing.id = 7;
    drawing.localId = "srv_7";
    drawing.name = "Plant room \u00e9";
    drawing.annotationsData = R"({"1":{"texts":[{"text":"old \"note\""}]}})";
    drawing.syncState = StorageSyncState::modifiedOffline;
    const std::string oldBlob = dumpCompact(Json::array({drawing.toJson()}));
    const std::vector<DrawingRecord> expected = {drawing};

    StorageSandbox sandbox;
    {
        SettingsStore old(sandbox.paths().settingsFile());
        ASSERT_TRUE(
            old.setBytes("kestrin_local_drawings_manifest", QByteArray::fromStdString(oldBlob)));
    }
    auto storage = sandbox.open();
    EXPECT_EQ(storage->loadLocalDrawingsManifest(), expected) << "read before it moves";
    await(storage->migrateSecrets());
    EXPECT_FALSE(storage->settings().contains("kestrin_local_drawings_manifest"));
    EXPECT_FALSE(sandbox.settingsFileBytes().contains("Plant room"));
    EXPECT_EQ(sandbox.open()->loadLocalDrawingsManifest(), expected);

    // Killed after the file was written and before the key went: the file is the newer copy.
    {
        SettingsStore old(sandbox.paths().settingsFile());
        ASSERT_TRUE(old.setBytes("kestrin_local_drawings_manifest", "[]"));
    }
    auto restarted = sandbox.open();
    await(restarted->migrateSecrets());
    EXPECT_FALSE(restarted->settings().contains("kestrin_local_drawings_manifest"));
    EXPECT_EQ(restarted->loadLocalDrawingsManifest(), expected);
}

// The versions before the database kept the list as one manifest file: the first start makes
// the database from it and keeps the file, as it was, as a copy under another name.
TEST(DeviceStorageMigration, AManifestFileBecomesTheDatabaseAndStaysAsACopy) {
    DrawingRecord drawing;
    drawing.id = 7;
    drawing.localId = "srv_7";
    drawing.name = "Plant room \u00e9";
    // Characters a text conversion would change, and a document of some size.
    drawing.annotationsData =
        "{\"1\":{\"texts\":[{\"text\":\"\uFFFE\uFFFF " + std::string(100000, 'n') + "\"}]}}";
    drawing.baseServerAnnotationsData = R"({"1":{}})";
    drawing.syncState = StorageSyncState::modifiedOffline;
    DrawingRecord imported;
    imported.localId = "local_1718000001";
    imported.name = "sketch";
    imported.syncState = StorageSyncState::localOnly;
    const std::vector<DrawingRecord> expected = {drawing, imported};
    const QByteArray oldFile = QByteArray::fromStdString(protocol::encodeManifest(expected));

    StorageSandbox sandbox;
    {
        QFile file(sandbox.paths().manifestFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(oldFile);
    }
    EXPECT_EQ(sandbox.open()->loadLocalDrawingsManifest(), expected);
    EXPECT_FALSE(QFileInfo::exists(sandbox.paths().manifestFile()));
    QFile copy(sandbox.paths().manifestCopyFile());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), oldFile);
    copy.close();

    // From then on the database is the list; the copy is left alone.
    auto storage = sandbox.open();
    std::vector<DrawingRecord> list = storage->loadLocalDrawingsManifest();
    EXPECT_EQ(list, expected);
    list.pop_back();
    ASSERT_TRUE(storage->saveLocalDrawingsManifest(list));
    EXPECT_EQ(sandbox.open()->loadLocalDrawingsManifest(), list);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), oldFile);
}

}  // namespace
}  // namespace kestrin::services
