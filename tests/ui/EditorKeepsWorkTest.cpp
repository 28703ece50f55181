// The engineer's work is kept without asking, through the real window: a change is on the
// device within the autosave delay, also while drawing goes on, "← Back", closing the window
// and SIGTERM keep what is not saved yet, a save overtaken by a newer record is built again
// from it, a cloud save's result comes into an editor that changed meanwhile without losing
// either side, the header says where the markups are, outcomes show over the canvas, and
// signing out with changes the server does not have asks first.
#include <signal.h>

#include <QCoreApplication>
#include <QTimer>

#include "EditorScreenBase.h"
#include "MarkupBuilders.h"
#include "ScriptedHttpServer.h"
#include "TestFiles.h"
#include "model/AnnotationsEnvelope.h"
#include "model/JsonFields.h"

namespace kestrin::ui::testing {
namespace {

using kestrin::testing::RecordedRequest;
using kestrin::testing::ScriptedHttpServer;
using kestrin::testing::ScriptedResponse;

QByteArray bytes(const std::string& text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

class KeptWorkScreen : public EditorScreenBase {
protected:
    void SetUp() override {
        storage().saveLocalDrawingsManifest({planOnDevice()});
        launch();
        ASSERT_TRUE(waitForScreen("loginView"));
        ASSERT_TRUE(click("workOfflineButton"));
        openFirstCard();
    }

    // Page 1's shapes in the first drawing of `listed`.
    static std::size_t shapesIn(const std::vector<DrawingRecord>& listed) {
        if (listed.empty()) return 0;
        const PageMap pages = AnnotationsEnvelope::parse(listed.front().annotationsData);
        return pages.contains(1) ? pages.at(1).shapes.size() : 0;
    }
    // As the device keeps them: the manifest file read anew, as a restarted (or killed and
    // restarted) app would read it.
    std::size_t shapesOnDisk() { return shapesIn(storage().loadLocalDrawingsManifest()); }
    // Runs the app's event loop as main() does until something quits it (or a safety limit).
    void runEventLoopUntilQuit(const std::function<void()>& whileRunning) {
        QTimer::singleShot(0, whileRunning);
        QTimer::singleShot(20000, [] { QCoreApplication::exit(3); });
        EXPECT_EQ(QCoreApplication::exec(), 0);
    }
};

TEST_F(KeptWorkScreen, BackKeepsTheEditsAndTheHeaderSaysWhereTheyAre) {
    session->setAutosaveDelay(std::chrono::hours(1));  // only closing saves here
    EXPECT_EQ(text("saveStateLabel"), "Saved and synced");
    ASSERT_EQ(drawLine(0.4), 1u);
    EXPECT_EQ(text("saveStateLabel"), "Unsaved changes");
    screenshot("editor-unsaved-changes");

    ASSERT_TRUE(click("backButton"));
    ASSERT_TRUE(waitForScreen("dashboardView"));
    EXPECT_EQ(text("cardStorage"), "💾 Modified Offline");
    EXPECT_EQ(vm->drawings().front().syncState, StorageSyncState::modifiedOffline);
    screenshot("list-modified-offline");

    openFirstCard();
    EXPECT_EQ(page().shapes.size(), 1u);
    EXPECT_EQ(text("saveStateLabel"), "Saved on this computer");
    settle();
    EXPECT_EQ(shapesOnDisk(), 1u);
}

TEST_F(KeptWorkScreen, AChangeIsOnTheDeviceSoonAfterWithoutAnyButton) {
    ASSERT_EQ(drawLine(0.4), 1u);
    // What a kill leaves is what is on disk: the change gets there with the editor still open.
    ASSERT_TRUE(waitFor([&] { return shapesOnDisk() == 1; }, 10000));
    EXPECT_TRUE(shown("editorView"));
    EXPECT_EQ(text("saveStateLabel"), "Saved on this computer");
    EXPECT_EQ(vm->activeDrawing()->syncState, StorageSyncState::modifiedOffline);
    EXPECT_FALSE(shown("editorNoticeText")) << "an automatic save says nothing";
}

TEST_F(KeptWorkScreen, SteadyDrawingIsSavedWhileItGoesOn) {
    // A line every 150 ms for 3 s, by a timer on the app's own event loop: a save timer that
    // each change pushed back would not fire before the last line.
    session->setAutosaveDelay(std::chrono::milliseconds(500));
    chooseTool("tool_line");
    const QSizeF canvas = item("editorCanvas")->size();
    constexpr std::size_t kLines = 20;
    std::size_t drawn = 0;
    QTimer hand;
    hand.setInterval(150);
    QObject::connect(&hand, &QTimer::timeout, [&] {
        const double y = canvas.height() * (0.1 + 0.04 * static_cast<double>(drawn));
        const QPointF from(canvas.width() * 0.3, y);
        const QPointF to(canvas.width() * 0.6, y);
        editor().dragChanged(from, from, canvas);
        editor().dragChanged(from, to, canvas);
        editor().dragEnded(from, to, canvas);
        if (++drawn == kLines) hand.stop();
    });
    // What the first save handed to the device holds, whenever its worker finished: the lines
    // drawn when it was built.
    std::optional<std::size_t> firstSaved;
    QObject::connect(vm.get(), &app::DrawingsViewModel::drawingsChanged, &hand, [&] {
        const std::size_t listed = shapesIn(vm->drawings());
        if (listed > 0 && !firstSaved) firstSaved = listed;
    });
    hand.start();
    ASSERT_TRUE(waitFor([&] { return drawn == kLines && shapesIn(vm->drawings()) == kLines; }));
    ASSERT_TRUE(firstSaved.has_value());
    EXPECT_LT(*firstSaved, kLines) << "nothing was saved until the drawing stopped";
    settle();
    EXPECT_EQ(shapesOnDisk(), kLines);
}

TEST_F(KeptWorkScreen, APhoneSaveOvertakenByANewerRecordIsBuiltAgainFromIt) {
    session->setAutosaveDelay(std::chrono::hours(1));
    ASSERT_EQ(drawLine(0.4), 1u);
    // A colleague's pin, as a sync or a cloud save's result brings it to the list and the open
    // drawing: the server's document is the new merge base.
    PageMap colleagues;
    colleagues[1].pins.push_back(kestrin::testing::pin(900, 700, "Camera"));
    DrawingRecord newer = planOnDevice();
    newer.annotationsData = AnnotationsEnvelope::serialize(colleagues);
    newer.baseServerAnnotationsData = newer.annotationsData;
    int announced = 0;
    const QObject counting;
    QObject::connect(vm.get(), &app::DrawingsViewModel::outcomeReported, &counting,
                     [&] { ++announced; });
    editor().saveToPhone();           // built on a worker from the record the editor has,
    vm->keepPhoneSave(newer, false);  // which is replaced before the worker's result lands
    ASSERT_TRUE(waitFor([&] { return announced > 0; }));
    settle();

    const DrawingRecord listed = vm->drawings().front();
    EXPECT_EQ(listed.baseServerAnnotationsData, newer.annotationsData);
    const PageMap kept = AnnotationsEnvelope::parse(listed.annotationsData);
    ASSERT_TRUE(kept.contains(1));
    EXPECT_EQ(kept.at(1).shapes.size(), 1u) << "the engineer's line";
    EXPECT_EQ(kept.at(1).pins.size(), 1u) << "the colleague's pin";
    EXPECT_FALSE(editor().unsavedChanges());
    EXPECT_EQ(storage().loadLocalDrawingsManifest(), vm->drawings());
}

TEST_F(KeptWorkScreen, ClosingTheWindowKeepsTheEdits) {
    session->setAutosaveDelay(std::chrono::hours(1));
    session->saveWhenTheAppQuits(*QCoreApplication::instance());
    ASSERT_EQ(drawLine(0.4), 1u);
    runEventLoopUntilQuit([this] { window->close(); });
    settle();
    EXPECT_EQ(shapesOnDisk(), 1u);
}

TEST_F(KeptWorkScreen, SigtermKeepsTheEdits) {
    session->setAutosaveDelay(std::chrono::hours(1));
    session->saveWhenTheAppQuits(*QCoreApplication::instance());
    ASSERT_EQ(drawLine(0.4), 1u);
    runEventLoopUntilQuit([] { ::kill(::getpid(), SIGTERM); });
    settle();
    EXPECT_EQ(shapesOnDisk(), 1u);
}

TEST_F(KeptWorkScreen, OutcomesShowOverTheCanvasAndFade) {
    QTest::keySequence(window, QKeySequence::Save);
    ASSERT_TRUE(waitFor([&] { return shown("editorNoticeText"); }));
    EXPECT_EQ(text("editorNoticeText"), "Saved on this computer (Offline-ready).");
    screenshot("editor-notice");
    ASSERT_TRUE(waitFor([&] { return !shown("editorNoticeText"); }, 10000)) << "it fades";
}

// A signed-in engineer against a scripted server whose saves answer slowly, and where a
// colleague has added a pin since the drawing was downloaded.
class CloudKeptWorkScreen : public EditorScreenBase {
protected:
    void SetUp() override {
        server.onAction("get_project_data", [](const RecordedRequest&) {
            Json drawing = planOnDevice().toJson();
            drawing.erase("localFilePath");
            drawing.erase("syncState");
            drawing.erase("baseServerAnnotationsData");
            const Json answer = {{"success", true},
                                 {"data",
                                  {{"user", {{"id", 5}, {"name", "Robin"}, {"company_id", 1}}},
                                   {"projects", Json::array()},
                                   {"drawings", Json::array({drawing})}}}};
            return ScriptedResponse::json(bytes(dumpCompact(answer)));
        });
        server.onAction("get_drawing_annotation", [this](const RecordedRequest&) {
            const Json answer = {{"success", true}, {"drawing", {{"annotations_data", onServer}}}};
            return ScriptedResponse::json(bytes(dumpCompact(answer)));
        });
        server.onAction("save_annotation", [this](const RecordedRequest& request) {
            const Json body = parseJsonText(request.body.toStdString()).value_or(Json());
            if (refuseSaves) return ScriptedResponse::json(R"({"success":false})");
            onServer = body.value("annotations_data", "");
            ScriptedResponse slow = ScriptedResponse::json(R"({"success":true})");
            slow.delayMs = 800;
            return slow;
        });
        serverUrl = server.baseUrl();
        storage().saveLocalDrawingsManifest({planOnDevice()});
        User user;
        user.id = 5;
        user.name = "Robin";
        user.companyId = 1;
        storage().saveCachedUser(user);
        launch();
        ASSERT_TRUE(waitForScreen("dashboardView"));
        ASSERT_TRUE(waitFor([&] { return !vm->isLoading(); }));
        openFirstCard();
        PageMap colleagues;
        colleagues[1].pins.push_back(kestrin::testing::pin(900, 700, "Camera"));
        onServer = AnnotationsEnvelope::serialize(colleagues);
    }
    void TearDown() override { close(); }

    ScriptedHttpServer server;
    std::string onServer = "{}";
    bool refuseSaves = false;
};

TEST_F(CloudKeptWorkScreen, AChangeMadeDuringACloudSaveSurvivesItAndTheTeamsPinComesIn) {
    ASSERT_EQ(drawLine(0.3), 1u);
    ASSERT_TRUE(click("saveCloudButton"));
    ASSERT_TRUE(waitFor([&] { return !server.actions("save_annotation").isEmpty(); }));
    ASSERT_TRUE(vm->isLoading());
    ASSERT_EQ(drawLine(0.6), 2u);  // while the server takes its time

    ASSERT_TRUE(waitFor([&] { return !vm->isLoading(); }));
    EXPECT_EQ(text("editorNoticeText"), "Synced to Cloud (+preserved 1 team markup items).");
    EXPECT_EQ(page().shapes.size(), 2u) << "the line drawn meanwhile stays";
    EXPECT_EQ(page().pins.size(), 1u) << "the colleague's pin comes into the editor";
    // The server has the first line and the pin; the second line is the editor's own still.
    const PageMap sent = AnnotationsEnvelope::parse(onServer);
    EXPECT_EQ(sent.at(1).shapes.size(), 1u);
    EXPECT_EQ(sent.at(1).pins.size(), 1u);
    ASSERT_TRUE(waitFor([&] {
        const DrawingRecord listed = vm->drawings().front();
        const PageMap kept = AnnotationsEnvelope::parse(listed.annotationsData);
        return kept.contains(1) && kept.at(1).shapes.size() == 2 && kept.at(1).pins.size() == 1;
    }));
    const DrawingRecord listed = vm->drawings().front();
    EXPECT_EQ(listed.syncState, StorageSyncState::modifiedOffline);
    EXPECT_EQ(listed.baseServerAnnotationsData, onServer);
    EXPECT_EQ(text("saveStateLabel"), "Saved on this computer");
}

TEST_F(CloudKeptWorkScreen, AFailedCloudSaveStaysShownUntilDismissed) {
    refuseSaves = true;
    ASSERT_TRUE(click("saveCloudButton"));
    ASSERT_TRUE(waitFor([&] { return !vm->isLoading() && shown("editorNoticeText"); }));
    EXPECT_EQ(text("editorNoticeText"),
              "Saved on this computer. Cloud sync deferred: Failed to save annotations to server");
    screenshot("editor-error-notice");
    QTest::qWait(session->editor().kNoticeMilliseconds + 500);
    EXPECT_TRUE(shown("editorNoticeText")) << "an error stays";
    ASSERT_TRUE(click("editorNoticeClose"));
    ASSERT_TRUE(waitFor([&] { return !shown("editorNoticeText"); }));
}

TEST_F(CloudKeptWorkScreen, SigningOutWithChangesNotOnTheServerAsksFirst) {
    refuseSaves = true;
    ASSERT_EQ(drawLine(0.3), 1u);
    ASSERT_TRUE(click("backButton"));
    ASSERT_TRUE(waitForScreen("dashboardView"));
    ASSERT_EQ(vm->unsyncedDrawingCount(), 1);

    ASSERT_TRUE(click("signOutButton"));
    ASSERT_TRUE(waitForScreen("signOutCancelButton"));
    EXPECT_EQ(text("signOutConfirmDialogMessage"),
              "1 drawing has changes that are not on the server yet");
    screenshot("sign-out-question");
    ASSERT_TRUE(click("signOutCancelButton"));
    ASSERT_TRUE(waitFor([&] { return !shown("signOutCancelButton"); }));
    EXPECT_TRUE(shown("dashboardView"));

    // "Sync and Sign Out" tries the upload; the refused drawing stays on the device.
    ASSERT_TRUE(click("signOutButton"));
    ASSERT_TRUE(waitForScreen("syncAndSignOutButton"));
    ASSERT_TRUE(click("syncAndSignOutButton"));
    ASSERT_TRUE(waitForScreen("loginView"));
    ASSERT_TRUE(waitFor([&] { return !vm->isLoading(); }));
    EXPECT_EQ(server.actions("save_annotation").size(), 1);
    EXPECT_EQ(vm->drawings().front().syncState, StorageSyncState::modifiedOffline);
    settle();
    EXPECT_EQ(storage().loadLocalDrawingsManifest(), vm->drawings());
}

}  // namespace
}  // namespace kestrin::ui::testing
