// The session side of the application state: launch with and without a cached user, sign-in
// against the development server, offline mode, sign-out and the update banner.
#include <QUrl>

#include "DevServerProcess.h"
#include "ViewModelFixture.h"
#include "model/StoredMarkups.h"
#include "state/DrawingList.h"

namespace kestrin::app::testing {
namespace {

using kestrin::testing::DevServerProcess;
using Screen = DrawingsViewModel::Screen;

const QString alexEmail = QStringLiteral("alex@demo.kestrin.example");
const QString alexPassword = QStringLiteral("demo-alex-2026");

DrawingRecord phoneImport(std::string localId) {
    DrawingRecord r;
    r.localId = std::move(localId);
    r.name = "Sketch " + r.localId;
    r.originalPath = "/files/" + r.localId + ".png";
    r.localFilePath = r.originalPath;
    r.syncState = StorageSyncState::localOnly;
    return r;
}

bool startsWith(const std::optional<std::string>& text, std::string_view prefix) {
    return text && text->rfind(prefix, 0) == 0;
}

class ViewModelWithDevServer : public ViewModelFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(devServer.started()) << devServer.startError().toStdString();
    }

    void signIn() { run(vm->login(devServer.baseUrl(), alexEmail, alexPassword)); }

    DevServerProcess devServer;
};

TEST_F(ViewModelWithDevServer, SignInLandsOnTheListOnlyAfterTheFirstSync) {
    start();
    settle();
    std::vector<bool> loading;
    QObject::connect(vm.get(), &DrawingsViewModel::isLoadingChanged,
                     [&] { loading.push_back(vm->isLoading()); });
    // Typed the way people type: a trailing slash on the server, a space after the address.
    run(vm->login(devServer.baseUrl() + "/", alexEmail + " ", alexPassword));

    ASSERT_TRUE(vm->currentUser());
    EXPECT_EQ(vm->currentUser()->email, alexEmail.toStdString());
    EXPECT_EQ(vm->currentUser()->rememberToken, std::nullopt);  // never handed to the screens
    EXPECT_EQ(vm->rootScreen(), Screen::dashboard);
    EXPECT_EQ(vm->drawings().size(), 5u);
    EXPECT_EQ(vm->drawingList()->rowCount(), 5);
    EXPECT_EQ(vm->projects().size(), 2u);
    EXPECT_GE(vm->teamUsers().size(), 2u);
    // Named after the server signed in to, not the service's configured host name.
    EXPECT_EQ(vm->statusBannerMessage(),
              "Synced 5 blueprints with 127.0.0.1:" + std::to_string(devServer.port()));
    EXPECT_FALSE(vm->statusBannerIsError());
    EXPECT_EQ(vm->signInMessage(), std::nullopt) << "the list's news is not the sign-in screen's";
    EXPECT_EQ(loading, (std::vector<bool>{true, false}));

    EXPECT_EQ(storage().baseUrl(), devServer.baseUrl());
    EXPECT_EQ(storage().savedEmail(), alexEmail);
    EXPECT_EQ(QCoro::waitFor(storage().savedPassword()), alexPassword);
    EXPECT_EQ(storage().loadLocalDrawingsManifest(), vm->drawings());
    ASSERT_TRUE(storage().getCachedUser());
    EXPECT_EQ(storage().getCachedUser()->id, vm->currentUser()->id);
}

TEST_F(ViewModelWithDevServer, ARefusedSignInShowsTheServersTextAndStaysSignedOut) {
    start();
    run(vm->login(devServer.baseUrl(), alexEmail, "not-the-password"));

    EXPECT_EQ(vm->currentUser(), std::nullopt);
    EXPECT_EQ(vm->rootScreen(), Screen::login);
    EXPECT_EQ(vm->statusBannerMessage(), "Invalid email or password");
    EXPECT_EQ(vm->signInMessage(), "Invalid email or password");
    EXPECT_TRUE(vm->statusBannerIsError());
    EXPECT_FALSE(vm->isLoading());
    EXPECT_EQ(storage().getCachedUser(), std::nullopt);
    EXPECT_EQ(storage().savedEmail(), std::nullopt);
    EXPECT_EQ(storage().baseUrl(), devServer.baseUrl());  // the one thing a failure stores
}

TEST_F(ViewModelWithDevServer, SignOutWhileEditingReturnsToSignInAndTheNextSignInToTheList) {
    start();
    signIn();
    run(vm->downloadAndOpenDrawing(vm->drawings().front()));
    ASSERT_EQ(vm->rootScreen(), Screen::editor);
    const std::vector<DrawingRecord> listBefore = vm->drawings();

    vm->logout();
    EXPECT_EQ(vm->rootScreen(), Screen::login);
    EXPECT_EQ(vm->currentUser(), std::nullopt);
    EXPECT_EQ(vm->activeDrawing(), std::nullopt);
    EXPECT_EQ(vm->drawings(), listBefore);

    // Signing in again at once: what the sign-out forgets must not take the new sign-in along.
    signIn();
    EXPECT_EQ(vm->rootScreen(), Screen::dashboard);
    EXPECT_TRUE(storage().getCachedUser());
    EXPECT_TRUE(QCoro::waitFor(storage().rememberToken()));
    // The drawing downloaded before stays on the phone through the sign-out and the sync.
    EXPECT_EQ(vm->drawings().front().syncState, StorageSyncState::downloaded);

    vm->logout();
    settle();
    EXPECT_EQ(storage().getCachedUser(), std::nullopt);
    EXPECT_EQ(QCoro::waitFor(storage().rememberToken()), std::nullopt);
    EXPECT_EQ(storage().savedEmail(), alexEmail);  // the saved account stays for the next time
}

// `kestrin-devserver --revoke` ends every session of the account while the app holds it. The
// next sync or cloud save learns it and asks to sign in again, the e-mail kept for the form;
// nothing on the device is lost, and the sign-in's sync uploads what waited. A launch whose
// sync is refused asks the same.
TEST_F(ViewModelWithDevServer, ARevokedSessionAsksToSignInAgainThenUploadsWhatWaited) {
    start();
    signIn();
    // On the device, with the server's markups, as the editor has it.
    run(vm->downloadAndOpenDrawing(vm->drawings().front()));
    vm->closeDrawing();
    const DrawingRecord drawing = vm->drawings().front();
    enum class Refused { bySync, byCloudSave };
    int pins = 0;
    for (const Refused refused : {Refused::bySync, Refused::byCloudSave}) {
        SCOPED_TRACE(refused == Refused::bySync ? "a sync" : "a cloud save");
        const auto row = state::positionInList(vm->drawings(), drawing);
        ASSERT_TRUE(row);
        PageMap pages = storedMarkups(vm->drawings()[*row].annotationsData);
        pages[1].pins.push_back(pinAt(100 + 10 * ++pins, 200));
        ASSERT_EQ(
            DevServerProcess::runCommand(devServer.dataDir(), {"--revoke", alexEmail}).exitCode, 0);
        if (refused == Refused::bySync) {
            vm->saveAnnotationsToPhone(vm->drawings()[*row], pages, std::nullopt);
            run(vm->syncWithServer());
        } else {
            run(vm->saveAnnotationsToCloud(vm->drawings()[*row], pages, std::nullopt));
        }

        EXPECT_EQ(vm->rootScreen(), Screen::login);
        EXPECT_EQ(vm->currentUser(), std::nullopt);
        EXPECT_EQ(vm->signInMessage(), "Your session has ended: sign in again");
        EXPECT_TRUE(vm->statusBannerIsError());
        EXPECT_EQ(vm->endedSessionEmail(), alexEmail.toStdString());
        // Everything stays on the device, the edit waiting for the server, and who made it:
        // working offline goes on as that engineer.
        ASSERT_TRUE(storage().getCachedUser());
        EXPECT_EQ(storage().getCachedUser()->email, alexEmail.toStdString());
        EXPECT_EQ(vm->drawings().size(), 5u);
        EXPECT_EQ(storage().loadLocalDrawingsManifest(), vm->drawings());
        const DrawingRecord kept = vm->drawings()[*state::positionInList(vm->drawings(), drawing)];
        EXPECT_EQ(kept.syncState, StorageSyncState::modifiedOffline);
        EXPECT_EQ(storedMarkups(kept.annotationsData)[1].pins.size(), pages[1].pins.size());

        signIn();
        EXPECT_EQ(vm->rootScreen(), Screen::dashboard);
        EXPECT_EQ(vm->endedSessionEmail(), std::nullopt);
        EXPECT_EQ(vm->statusBannerMessage(),
                  "Synced 5 blueprints with 127.0.0.1:" + std::to_string(devServer.port()) +
                      "; uploaded offline edits of 1 drawing");
        const auto onServer = QCoro::waitFor(client->fetchDrawingAnnotationFromServer(drawing.id));
        ASSERT_TRUE(std::holds_alternative<protocol::DrawingAnnotationAnswer>(onServer));
        const auto& answer = std::get<protocol::DrawingAnnotationAnswer>(onServer);
        EXPECT_EQ(storedMarkups(answer.annotationsData)[1].pins.size(), pages[1].pins.size());
        EXPECT_NE(vm->drawings()[*state::positionInList(vm->drawings(), drawing)].syncState,
                  StorageSyncState::modifiedOffline);
    }
    // Ended, then relaunched: the cached engineer's list at once, then the same question; and
    // working offline is that engineer's.
    ASSERT_EQ(DevServerProcess::runCommand(devServer.dataDir(), {"--revoke", alexEmail}).exitCode,
              0);
    restart();
    EXPECT_EQ(vm->rootScreen(), Screen::dashboard);
    settle();
    EXPECT_EQ(vm->rootScreen(), Screen::login);
    EXPECT_EQ(vm->signInMessage(), "Your session has ended: sign in again");
    vm->enterOfflineMode();
    ASSERT_TRUE(vm->currentUser());
    EXPECT_EQ(vm->currentUser()->email, alexEmail.toStdString());
    // A sync from there asks again.
    run(vm->syncWithServer());
    EXPECT_EQ(vm->rootScreen(), Screen::login);
    EXPECT_EQ(vm->signInMessage(), "Your session has ended: sign in again");
    // A sign-out forgets the ended session's e-mail.
    vm->logout();
    EXPECT_EQ(vm->endedSessionEmail(), std::nullopt);
}

TEST_F(ViewModelFixture, AnUnreachableServerFailsTheSignInWithTheNetworksText) {
    start();
    run(vm->login(unreachableServer, "robin@site.test", "secret"));
    EXPECT_EQ(vm->currentUser(), std::nullopt);
    EXPECT_EQ(vm->statusBannerMessage(), "Connection refused");
    EXPECT_FALSE(vm->isLoading());
}

TEST_F(ViewModelFixture, ASignInWhoseSyncFailsStillLandsOnTheListFromThePhone) {
    ScriptedHttpServer server;
    const Json accepted = {{"success", true}, {"user", sampleUser().toJson()}, {"token", "t-1"}};
    server.onAction("login", ScriptedResponse::json(jsonBytes(accepted)));
    server.onAction("get_project_data",
                    ScriptedResponse::htmlPage(502, "Bad Gateway", "<html>down</html>"));
    storage().saveLocalDrawingsManifest({phoneImport("local_1")});
    start();
    run(vm->login(server.baseUrl(), "robin@site.test", "secret"));

    EXPECT_EQ(vm->currentUser(), sampleUser());
    EXPECT_EQ(vm->rootScreen(), Screen::dashboard);
    EXPECT_EQ(vm->statusBannerMessage(), "Offline / Sync note: Failed to load project data");
    EXPECT_EQ(vm->drawings(), std::vector<DrawingRecord>{phoneImport("local_1")});
    EXPECT_FALSE(vm->isLoading());
    // The remembered token went with the sync.
    ASSERT_EQ(server.actions("token_login").size(), 1);
    EXPECT_TRUE(server.actions("token_login").front().body.startsWith(R"({"token":"t-1",)"));
}

TEST_F(ViewModelFixture, LaunchWithACachedUserShowsThePhonesListAtOnceThenNotesTheFailedSync) {
    const std::vector<DrawingRecord> manifest = {
        serverDrawing(7, "files/a.pdf", documentWithPins({pinAt(1, 2)})), phoneImport("local_1")};
    storage().saveCachedUser(sampleUser());
    storage().saveLocalDrawingsManifest(manifest);

    start();
    // Before anything has answered: the list, the user, and the sync on its way.
    EXPECT_EQ(vm->rootScreen(), Screen::dashboard);
    EXPECT_EQ(vm->drawings(), manifest);
    EXPECT_TRUE(vm->isLoading());

    settle();
    EXPECT_TRUE(startsWith(vm->statusBannerMessage(), "Offline / Sync note: "))
        << vm->statusBannerMessage().value_or("(none)");
    EXPECT_EQ(vm->drawings(), manifest);
    EXPECT_EQ(storage().loadLocalDrawingsManifest(), manifest);
    EXPECT_EQ(vm->currentUser(), sampleUser());
    EXPECT_FALSE(vm->isLoading());
    EXPECT_EQ(vm->availableUpdateVersion(), std::nullopt);
    EXPECT_EQ(vm->availableUpdateUrl(), std::nullopt);
    EXPECT_EQ(vm->installedVersionName(), "1.0.0");
}

// The signed-in user as the server last described it is what the next launch shows: a sync
// keeps the answer's user in the cache, and an answer without one leaves the cache alone.
TEST_F(ViewModelFixture, ASyncCachesTheServersUserForTheNextLaunch) {
    ScriptedHttpServer server;
    storage().setBaseUrl(server.baseUrl());
    User renamed = sampleUser();
    renamed.name = "Robin Field-Marsh";
    renamed.role = "admin";
    struct Case {
        const char* name;
        std::optional<User> answered;
        User expected;
    };
    const Case cases[] = {
        {"the server's user changed", renamed, renamed},
        {"an answer without a user", std::nullopt, sampleUser()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json data = {{"projects", Json::array()}, {"drawings", Json::array()}};
        if (c.answered) data["user"] = c.answered->toJson();
        server.onAction("get_project_data",
                        ScriptedResponse::json(jsonBytes(Json{{"success", true}, {"data", data}})));
        stop();
        storage().saveCachedUser(sampleUser());
        start();
        settle();
        EXPECT_EQ(vm->currentUser(), c.expected);

        // Read before the relaunch's own sync has answered: the cache as the last sync left it.
        restart();
        EXPECT_EQ(vm->currentUser(), c.expected);
        EXPECT_EQ(storage().getCachedUser(), c.expected);
    }
}

TEST_F(ViewModelFixture, LaunchWithoutACachedUserAsksForASignInOverTheLoadedList) {
    storage().saveLocalDrawingsManifest({phoneImport("local_1")});
    start();
    EXPECT_EQ(vm->rootScreen(), Screen::login);
    EXPECT_EQ(vm->drawings().size(), 1u);
    EXPECT_FALSE(vm->isLoading());  // no sync without a user; the update check shows nothing
}

TEST_F(ViewModelFixture, OfflineModeWithoutACachedUserUsesAPlaceholderThatIsNeverCached) {
    ScriptedHttpServer server;
    storage().setBaseUrl(server.baseUrl());
    storage().saveLocalDrawingsManifest({phoneImport("local_1")});
    start();
    settle();

    vm->enterOfflineMode();
    ASSERT_TRUE(vm->currentUser());
    EXPECT_EQ(vm->currentUser()->id, 0);
    EXPECT_EQ(vm->currentUser()->name, "Offline Engineer");
    EXPECT_EQ(vm->currentUser()->email, offlineEmail.toStdString());
    EXPECT_EQ(vm->currentUser()->role, "engineer");
    EXPECT_EQ(vm->rootScreen(), Screen::dashboard);
    EXPECT_EQ(vm->statusBannerMessage(), "Working in Offline Mode (Computer Storage).");
    EXPECT_EQ(vm->drawings().size(), 1u);
    EXPECT_EQ(storage().getCachedUser(), std::nullopt);

    // The placeholder never talks to the server.
    run(vm->syncWithServer());
    EXPECT_TRUE(server.actions("get_project_data").isEmpty());
    EXPECT_EQ(vm->statusBannerMessage(), "Working in Offline Mode (Computer Storage).");
    EXPECT_FALSE(vm->isLoading());

    restart();
    EXPECT_EQ(vm->rootScreen(), Screen::login);
}

TEST_F(ViewModelFixture, OfflineModeKeepsTheCachedUser) {
    storage().saveCachedUser(sampleUser());
    start();
    settle();
    vm->enterOfflineMode();
    EXPECT_EQ(vm->currentUser(), sampleUser());
}

TEST_F(ViewModelFixture, OfflineModeShowsTheManifestAsItIsNowEvenWhenEmpty) {
    storage().saveLocalDrawingsManifest({phoneImport("local_1"), phoneImport("local_2")});
    start();
    settle();
    ASSERT_EQ(vm->drawings().size(), 2u);
    storage().saveLocalDrawingsManifest({});

    vm->enterOfflineMode();
    EXPECT_TRUE(vm->drawings().empty());
    EXPECT_EQ(vm->drawingList()->rowCount(), 0);
}

TEST_F(ViewModelFixture, TheUpdateBannerFollowsThePublishedVersion) {
    ScriptedHttpServer server;
    std::optional<std::string> published = "1.4.0";
    server.onAction("check_app_version", [&](const RecordedRequest&) {
        if (!published) return ScriptedResponse::htmlPage(500, "Server Error", "<html/>");
        const Json answer = {{"success", true}, {"version_name", *published}};
        return ScriptedResponse::json(jsonBytes(answer));
    });
    storage().setBaseUrl(server.baseUrl());
    start();  // the launch asks by itself
    settle();
    EXPECT_EQ(vm->availableUpdateVersion(), "1.4.0");
    EXPECT_EQ(vm->availableUpdateUrl(),
              (server.baseUrl() + "/KestrinDrawings.ipa?v=1.4.0").toStdString());

    published.reset();  // no usable answer changes nothing
    run(vm->checkForAppUpdate());
    EXPECT_EQ(vm->availableUpdateVersion(), "1.4.0");

    published = "1.0.0";  // the running version: the banner goes
    run(vm->checkForAppUpdate());
    EXPECT_EQ(vm->availableUpdateVersion(), std::nullopt);
    EXPECT_EQ(vm->availableUpdateUrl(), std::nullopt);
}

}  // namespace
}  // namespace kestrin::app::testing
