// With no reachable credential service (this executable runs with a session bus address that
// leads nowhere) secrets stay unset, nothing secret reaches the settings file, and the legacy
// copies an older version left stay where they are until a keychain can take them.
#include <gtest/gtest.h>

#include "StorageTestSupport.h"
#include "services/storage/KeychainSecureStore.h"
#include "services/storage/SettingsStore.h"

namespace kestrin::services {
namespace {

using testing::await;
using testing::StorageSandbox;

TEST(KeychainUnavailable, ReadsGiveNothingAndWritesReportFailure) {
    KeychainSecureStore store;
    EXPECT_FALSE(await(store.write("saved_password", "pw")));
    EXPECT_EQ(await(store.read("saved_password")), std::nullopt);
    EXPECT_FALSE(await(store.remove("saved_password")));
}

TEST(KeychainUnavailable, ASignInLeavesSecretsUnsetAndNoneInTheSettingsFile) {
    StorageSandbox sandbox;
    auto storage = sandbox.open();
    await(storage->saveAccountCredentials("site.example", "ann@x", "Pa55-unkept", "Ann"));
    await(storage->setRememberToken("tok-unkept"));

    auto restarted = sandbox.open();
    EXPECT_EQ(await(restarted->savedPassword()), std::nullopt);
    EXPECT_EQ(await(restarted->rememberToken()), std::nullopt);
    const std::vector<SavedAccount> expected = {{"https://site.example", "ann@x", "", "Ann"}};
    EXPECT_TRUE(await(restarted->getSavedAccounts()) == expected);
    EXPECT_EQ(restarted->savedEmail(), std::optional<QString>("ann@x"));
    EXPECT_FALSE(sandbox.anyFileContains("Pa55-unkept"));
    EXPECT_FALSE(sandbox.anyFileContains("tok-unkept"));
}

TEST(KeychainUnavailable, LegacySecretsStayForALaterMigrationRatherThanBeingLost) {
    StorageSandbox sandbox;
    const QByteArray accounts =
        R"([{"serverUrl":"https://s","email":"a@x","password":"old-a","userName":"A"}])";
    const QByteArray user = R"({"id":3,"remember_token":"old-user-tok"})";
    {
        SettingsStore old(sandbox.paths().settingsFile());
        ASSERT_TRUE(old.setText("kestrin_remember_token", "old-tok"));
        ASSERT_TRUE(old.setText("kestrin_saved_password", "old-pw"));
        ASSERT_TRUE(old.setBytes("kestrin_saved_accounts", accounts));
        ASSERT_TRUE(old.setBytes("kestrin_cached_user", user));
    }
    auto storage = sandbox.open();
    await(storage->migrateSecrets());

    SettingsStore after(sandbox.paths().settingsFile());
    EXPECT_EQ(after.text("kestrin_remember_token"), std::optional<QString>("old-tok"));
    EXPECT_EQ(after.text("kestrin_saved_password"), std::optional<QString>("old-pw"));
    EXPECT_EQ(after.bytes("kestrin_saved_accounts"), std::optional<QByteArray>(accounts));
    EXPECT_EQ(after.bytes("kestrin_cached_user"), std::optional<QByteArray>(user));

    // A new sign-in puts none of its own secrets there, and keeps the old account's.
    await(storage->saveAccountCredentials("https://t", "b@x", "new-pw", "B"));
    EXPECT_FALSE(sandbox.anyFileContains("new-pw"));
    EXPECT_TRUE(sandbox.anyFileContains("old-a"));

    // Sign-out removes the legacy token with the rest of the session.
    await(storage->removeRememberToken());
    EXPECT_FALSE(sandbox.anyFileContains("old-tok"));
}

}  // namespace
}  // namespace kestrin::services
