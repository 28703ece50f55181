// Everything the app keeps between launches, through DeviceStorage over a real settings file
// and the real keychain: server URL and e-mail, remembered sign-ins and their passwords, the
// cached user, the drawings manifest, the blueprints folder and the remember token.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

#include "StorageTestSupport.h"
#include "model/JsonFields.h"
#include "protocol/BaseUrl.h"
#include "services/storage/SettingsStore.h"

namespace kestrin {

void PrintTo(const SavedAccount& a, std::ostream* os) {
    *os << dumpCompact(a.toJson());
}

namespace services {
namespace {

using testing::await;
using testing::StorageSandbox;

struct SignIn {
    QString server;
    QString email;
    QString password;
    QString userName;
};

void signIn(DeviceStorage& storage, const SignIn& s) {
    await(storage.saveAccountCredentials(s.server, s.email, s.password, s.userName));
}

std::vector<std::string> emailsOf(const std::vector<SavedAccount>& accounts) {
    std::vector<std::string> emails;
    for (const auto& a : accounts) emails.push_back(a.email);
    return emails;
}

using Emails = std::vector<std::string>;

TEST(DeviceStorage, BaseUrlFallsBackToTheDefaultAndIsStoredNormalised) {
    StorageSandbox sandbox;
    auto storage = sandbox.open();
    EXPECT_EQ(storage->baseUrl(), "https://default.kestrin.test");

    storage->setBaseUrl("  drawings.example.com/ ");
    EXPECT_EQ(storage->baseUrl(), "https://drawings.example.com");
    storage->setBaseUrl("https://drawings.example.com///");
    EXPECT_EQ(sandbox.open()->baseUrl(), "https://drawings.example.com");
    storage->setBaseUrl("");
    EXPECT_EQ(sandbox.open()->baseUrl(), "https://");
}

TEST(DeviceStorage, SavedEmailIsTrimmed) {
    StorageSandbox sandbox;
    auto storage = sandbox.open();
    EXPECT_EQ(storage->savedEmail(), std::nullopt);
    storage->setSavedEmail(" \t ann@site.example\r\n");
    EXPECT_EQ(sandbox.open()->savedEmail(), std::optional<QString>("ann@site.example"));
}

TEST(DeviceStorage, ASignInIsRememberedWithItsPasswordOnlyInTheKeychain) {
    StorageSandbox sandbox;
    auto storage = sandbox.open();
    signIn(*storage, {" site.example/ ", "  Ann@Site.example\n", "Secret-Pa55 ", "Ann"});

    auto restarted = sandbox.open();
    EXPECT_EQ(restarted->baseUrl(), "https://site.example");
    EXPECT_EQ(restarted->savedEmail(), std::optional<QString>("Ann@Site.example"));
    // As typed: the password is not trimmed.
    EXPECT_EQ(await(restarted->savedPassword()), std::optional<QString>("Secret-Pa55 "));
    const auto accounts = await(restarted->getSavedAccounts());
    const std::vector<SavedAccount> expected = {
        {"https://site.example", "Ann@Site.example", "Secret-Pa55 ", "Ann"}};
    EXPECT_EQ(accounts, expected);

    EXPECT_FALSE(sandbox.anyFileContains("Secret-Pa55"));
    const auto blob = restarted->settings().bytes("kestrin_saved_accounts");
    ASSERT_TRUE(blob.has_value());
    const auto json = parseJsonText(std::string_view(blob->constData(), blob->size()));
    ASSERT_TRUE(json.has_value());
    EXPECT_EQ((*json)[0]["password"], "");
}

TEST(DeviceStorage, TheSavedAccountsListFollowsEverySignIn) {
    struct Case {
        const char* name;
        std::vector<SignIn> signIns;
        Emails expected;
    };
    const std::vector<Case> cases = {
        {"same address in another case on the same server",
         {{"https://s", "ann@x", "one", "A1"}, {"https://s", "ANN@X", "two", "A2"}},
         {"ANN@X"}},
        {"same address on two servers",
         {{"https://one", "ann@x", "one", "A"}, {"https://two", "ann@x", "two", "A"}},
         {"ann@x", "ann@x"}},
        {"a sixth distinct sign-in drops the oldest",
         {{"https://s", "e1", "p1", "U"},
          {"https://s", "e2", "p2", "U"},
          {"https://s", "e3", "p3", "U"},
          {"https://s", "e4", "p4", "U"},
          {"https://s", "e5", "p5", "U"},
          {"https://s", "e6", "p6", "U"}},
         {"e6", "e5", "e4", "e3", "e2"}},
        {"signing in again moves the account to the front",
         {{"https://s", "e1", "p1", "U"}, {"https://s", "e2", "p2", "U"}, {"s/", "e1", "p1b", "U"}},
         {"e1", "e2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StorageSandbox sandbox;
        auto storage = sandbox.open();
        for (const auto& s : c.signIns) signIn(*storage, s);
        const auto accounts = await(sandbox.open()->getSavedAccounts());
        EXPECT_EQ(emailsOf(accounts), c.expected);
        // Every remembered account comes back with the password of its latest sign-in.
        for (const auto& account : accounts) {
            const auto latest =
                std::find_if(c.signIns.rbegin(), c.signIns.rend(), [&](const SignIn& s) {
                    return s.email.toStdString() == account.email &&
                           protocol::normalizeBaseUrl(s.server.toStdString()) == account.serverUrl;
                });
            ASSERT_NE(latest, c.signIns.rend());
            EXPECT_EQ(account.password, latest->password.toStdString()) << account.identity();
        }
    }
}

TEST(DeviceStorage, ADroppedAccountTakesItsPasswordAlongButARepeatedSignInKeepsIt) {
    StorageSandbox sandbox;
    auto storage = sandbox.open();
    for (int i = 1; i <= 5; ++i) {
        signIn(*storage, {"https://s", QString("e%1@x").arg(i), QString("p%1").arg(i), "U"});
    }
    // Same identity as the existing row: its password item is now the new password.
    signIn(*storage, {"https://s", "e3@x", "p3-new", "U"});
    auto& keychain = *sandbox.secureStore();
    EXPECT_EQ(await(keychain.read("account_password:https://s|e3@x")),
              std::optional<QString>("p3-new"));

    signIn(*storage, {"https://s", "e6@x", "p6", "U"});
    EXPECT_EQ(emailsOf(await(storage->getSavedAccounts())),
              (Emails{"e6@x", "e3@x", "e5@x", "e4@x", "e2@x"}));
    EXPECT_EQ(await(keychain.read("account_password:https://s|e1@x")), std::nullopt);
    EXPECT_EQ(await(keychain.read("account_password:https://s|e2@x")),
              std::optional<QString>("p2"));
}

TEST(DeviceStorage, AnUnreadableAccountsListReadsAsEmptyAndTheNextSignInStartsANewOne) {
    StorageSandbox sandbox;
    auto storage = sandbox.open();
    ASSERT_TRUE(storage->settings().setBytes(
        "kestrin_saved_accounts",
        R"([{"serverUrl":"https://s","email":"a@x","password":"","userName":"A"},)"
        R"({"serverUrl":"https://s","email":"b@x","password":""}])"));
    EXPECT_TRUE(await(storage->getSavedAccounts()).empty());

    signIn(*storage, {"https://s", "c@x", "pc", "C"});
    EXPECT_EQ(emailsOf(await(storage->getSavedAccounts())), (Emails{"c@x"}));
}

TEST(DeviceStorage, TheCachedUserIsKeptWithoutItsToken) {
    StorageSandbox sandbox;
    auto storage = sandbox.open();
    EXPECT_EQ(storage->getCachedUser(), std::nullopt);

    User user;
    user.id = 7;
    user.name = "Ann";
    user.email = "ann@x";
    user.companyId = 3;
    user.rememberToken = "tok-ABC-123";
    storage->saveCachedUser(user);
    EXPECT_FALSE(sandbox.anyFileContains("tok-ABC-123"));

    const auto cached = sandbox.open()->getCachedUser();
    ASSERT_TRUE(cached.has_value());
    User expected = user;
    expected.rememberToken.reset();
    EXPECT_TRUE(*cached == expected);

    storage->saveCachedUser(std::nullopt);
    EXPECT_FALSE(sandbox.open()->settings().contains("kestrin_cached_user"));

    ASSERT_TRUE(storage->settings().setBytes("kestrin_cached_user", "[1,2]"));
    EXPECT_EQ(storage->getCachedUser(), std::nullopt);
}

TEST(DeviceStorage, TheListIsReplacedWholeAndAnUnreadableOneGivesAnEmptyList) {
    StorageSandbox sandbox;
    auto storage = sandbox.open();
    EXPECT_TRUE(storage->loadLocalDrawingsManifest().empty());

    DrawingRecord drawing;
    drawing.id = 42;
    drawing.localId = "srv_42";
    drawing.name = "Level 2 \u00e9";
    drawing.annotationsData = R"({"pages":{"1":{"texts":[{"text":"a\"b"}]}}})";
    drawing.localFilePath = "/somewhere/KestrinBlueprints/drawing_42_1718000000.pdf";
    drawing.syncState = StorageSyncState::downloaded;
    DrawingRecord imported;
    imported.localId = "local_1718000001";
    imported.syncState = StorageSyncState::localOnly;
    ASSERT_TRUE(storage->saveLocalDrawingsManifest({drawing, imported}));
    EXPECT_EQ(sandbox.open()->loadLocalDrawingsManifest(),
              (std::vector<DrawingRecord>{drawing, imported}));

    ASSERT_TRUE(storage->saveLocalDrawingsManifest({imported}));
    EXPECT_EQ(sandbox.open()->loadLocalDrawingsManifest(), (std::vector<DrawingRecord>{imported}));

    // The sync's mark is kept with the list, and goes with it.
    const state::SyncMark mark{"https://drawings.example", 5, 12, {}, {}};
    storage->saveSyncMark(mark);
    EXPECT_EQ(sandbox.open()->syncMark(), mark);
    QFile file(sandbox.paths().drawingsDatabase());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray(4096, 'x'));
    file.close();
    EXPECT_TRUE(sandbox.open()->loadLocalDrawingsManifest().empty());
    EXPECT_EQ(sandbox.open()->syncMark(), std::nullopt) << "an empty list asks for everything";
}

DrawingRecord phoneImport(const std::string& localId, const std::string& name) {
    DrawingRecord r;
    r.localId = localId;
    r.name = name;
    r.syncState = StorageSyncState::localOnly;
    return r;
}

std::vector<std::string> namesIn(const std::vector<DrawingRecord>& drawings) {
    std::vector<std::string> names;
    for (const DrawingRecord& d : drawings) names.push_back(d.localId + ":" + d.name);
    return names;
}

// Two processes on one data folder, each holding its own list: every write merges what that
// process changed into the file as the other left it, so neither loses the other's records.
TEST(DeviceStorage, TwoWritersOnOneListKeepEachOthersRecords) {
    StorageSandbox sandbox;
    auto app = sandbox.open();
    auto tool = sandbox.open();
    std::vector<DrawingRecord> appList = app->loadLocalDrawingsManifest();
    std::vector<DrawingRecord> toolList = tool->loadLocalDrawingsManifest();

    appList.insert(appList.begin(), phoneImport("local_1", "app's first"));
    ASSERT_TRUE(app->saveLocalDrawingsManifest(appList));
    toolList.insert(toolList.begin(), phoneImport("local_2", "tool's first"));
    ASSERT_TRUE(tool->saveLocalDrawingsManifest(toolList));
    EXPECT_EQ(namesIn(sandbox.open()->loadLocalDrawingsManifest()),
              (std::vector<std::string>{"local_1:app's first", "local_2:tool's first"}));

    // The app renames its drawing and adds one; the tool's drawing, which the app never saw,
    // stays.
    appList.front().name = "app's first, renamed";
    appList.insert(appList.begin(), phoneImport("local_3", "app's second"));
    ASSERT_TRUE(app->saveLocalDrawingsManifest(appList));
    EXPECT_EQ(namesIn(sandbox.open()->loadLocalDrawingsManifest()),
              (std::vector<std::string>{"local_2:tool's first", "local_3:app's second",
                                        "local_1:app's first, renamed"}));

    // The tool drops its own drawing and writes again, its copy of the app's older: the app's
    // rename stands, nothing of the app's goes.
    toolList.clear();
    ASSERT_TRUE(tool->saveLocalDrawingsManifest(toolList));
    EXPECT_EQ(namesIn(sandbox.open()->loadLocalDrawingsManifest()),
              (std::vector<std::string>{"local_3:app's second", "local_1:app's first, renamed"}));

    // A writer alone still replaces the list whole, removals included.
    appList.pop_back();
    ASSERT_TRUE(app->saveLocalDrawingsManifest(appList));
    ASSERT_TRUE(app->saveLocalDrawingsManifest(appList));
    EXPECT_EQ(namesIn(sandbox.open()->loadLocalDrawingsManifest()),
              (std::vector<std::string>{"local_3:app's second"}));

    // A database that cannot be read is no list to merge with: the next write replaces it.
    QFile file(sandbox.paths().drawingsDatabase());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray(4096, 'x'));
    file.close();
    ASSERT_TRUE(tool->saveLocalDrawingsManifest({phoneImport("local_4", "tool's second")}));
    EXPECT_EQ(namesIn(sandbox.open()->loadLocalDrawingsManifest()),
              (std::vector<std::string>{"local_4:tool's second"}));
}

// A save writes the records that changed and moves the others to their places: a row it has
// no reason to write keeps what the database holds, even where that is not what this
// process last wrote.
TEST(DeviceStorage, ASaveWritesOnlyTheRecordsThatChanged) {
    StorageSandbox sandbox;
    auto storage = sandbox.open();
    std::vector<DrawingRecord> list{phoneImport("local_1", "first"),
                                    phoneImport("local_2", "second")};
    ASSERT_TRUE(storage->saveLocalDrawingsManifest(list));
    {
        // The second row's fields changed behind the store's back, its fingerprint not.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "behind");
        db.setDatabaseName(sandbox.paths().drawingsDatabase());
        ASSERT_TRUE(db.open());
        QSqlQuery touch(db);
        ASSERT_TRUE(touch.prepare("UPDATE drawings SET record = ? WHERE local_id = ?"));
        touch.addBindValue(QByteArray(
            R"({"id":0,"local_id":"local_2","name":"untouched","syncState":"LOCAL_ONLY"})"));
        touch.addBindValue(QByteArray("local_2"));
        ASSERT_TRUE(touch.exec());
        db.close();
    }
    QSqlDatabase::removeDatabase("behind");

    list[0].name = "first, renamed";
    std::swap(list[0], list[1]);
    ASSERT_TRUE(storage->saveLocalDrawingsManifest(list));
    EXPECT_EQ(namesIn(sandbox.open()->loadLocalDrawingsManifest()),
              (std::vector<std::string>{"local_2:untouched", "local_1:first, renamed"}));
}

TEST(DeviceStorage, TheBlueprintsFolderIsCreatedOnEveryAccess) {
    StorageSandbox sandbox;
    auto storage = sandbox.open();
    const QString folder = storage->blueprintsDirectory();
    EXPECT_EQ(folder, sandbox.paths().documentsDirectory() + "/KestrinBlueprints");
    EXPECT_TRUE(QFileInfo(folder).isDir());

    ASSERT_TRUE(QDir(sandbox.paths().documentsDirectory()).removeRecursively());
    EXPECT_EQ(storage->blueprintsDirectory(), folder);
    EXPECT_TRUE(QFileInfo(folder).isDir());

    // A file where the documents folder belongs: the folder cannot be made, and that is no
    // failure of the access itself.
    ASSERT_TRUE(QDir(sandbox.paths().documentsDirectory()).removeRecursively());
    QFile blocker(sandbox.paths().documentsDirectory());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(storage->blueprintsDirectory(), folder);
    EXPECT_FALSE(QFileInfo(folder).isDir());
}

TEST(DeviceStorage, TheRememberTokenLivesInTheKeychainUntilSignOut) {
    StorageSandbox sandbox;
    auto storage = sandbox.open();
    EXPECT_EQ(await(storage->rememberToken()), std::nullopt);
    await(storage->setRememberToken("tok-XYZ-789"));
    EXPECT_EQ(await(sandbox.open()->rememberToken()), std::optional<QString>("tok-XYZ-789"));
    EXPECT_FALSE(sandbox.anyFileContains("tok-XYZ-789"));

    await(storage->removeRememberToken());
    EXPECT_EQ(await(sandbox.open()->rememberToken()), std::nullopt);
}

TEST(DeviceStorage, AfterSignOutAndRestartTheSignInScreenIsPrefilled) {
    StorageSandbox sandbox;
    {
        auto storage = sandbox.open();
        signIn(*storage, {"site.example", "ann@site.example", "pw-1", "Ann"});
        await(storage->setRememberToken("tok-1"));
        User user;
        user.id = 5;
        storage->saveCachedUser(user);
        DrawingRecord drawing;
        drawing.id = 1;
        drawing.localId = "srv_1";
        ASSERT_TRUE(storage->saveLocalDrawingsManifest({drawing}));
        const QString folder = storage->blueprintsDirectory();
        QFile file(folder + "/drawing_1_1718000000.pdf");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4");
        file.close();

        // Sign-out.
        storage->saveCachedUser(std::nullopt);
        await(storage->removeRememberToken());
    }
    auto restarted = sandbox.open();
    await(restarted->migrateSecrets());
    EXPECT_EQ(restarted->getCachedUser(), std::nullopt);
    EXPECT_EQ(await(restarted->rememberToken()), std::nullopt);
    EXPECT_EQ(restarted->baseUrl(), "https://site.example");
    EXPECT_EQ(restarted->savedEmail(), std::optional<QString>("ann@site.example"));
    EXPECT_EQ(await(restarted->savedPassword()), std::optional<QString>("pw-1"));
    EXPECT_EQ(restarted->loadLocalDrawingsManifest().size(), 1u);
    EXPECT_TRUE(QFile::exists(restarted->blueprintsDirectory() + "/drawing_1_1718000000.pdf"));
}

}  // namespace
}  // namespace services
}  // namespace kestrin
