// Operations overlapping a slow server: the event loop and the list stay live while a sync
// waits, a save made meanwhile is part of the sync's merge, and a sign-out made meanwhile is
// not undone by the answer.
#include "ViewModelFixture.h"

namespace kestrin::app::testing {
namespace {

class SlowSync : public ViewModelFixture {
protected:
    void SetUp() override {
        const QString file = blueprintsFolder() + "/drawing_7_1.pdf";
        QFile blueprint(file);
        ASSERT_TRUE(blueprint.open(QIODevice::WriteOnly));
        blueprint.write("%PDF-1.4");
        blueprint.close();
        onPhone.localFilePath = file.toStdString();
        onPhone.syncState = StorageSyncState::downloaded;
        onPhone.baseServerAnnotationsData = onPhone.annotationsData;

        DrawingRecord onServer = onPhone;
        onServer.localFilePath.reset();
        onServer.baseServerAnnotationsData.reset();
        onServer.syncState = StorageSyncState::cloudOnly;
        onServer.annotationsData = documentWithPins({pinAt(100, 100), pinAt(600, 600)});
        ScriptedResponse slow = projectDataAnswer(sampleUser(), {onServer});
        slow.delayMs = 600;
        server.onAction("get_project_data", slow);

        storage().setBaseUrl(server.baseUrl());
        storage().saveCachedUser(sampleUser());
        storage().saveLocalDrawingsManifest({onPhone});
    }

    // Starts the app and runs the loop until the server has the sync's request in hand.
    void startAndWaitForTheSyncRequest() {
        start();
        ASSERT_TRUE(spinUntil([this] { return !server.actions("get_project_data").isEmpty(); }));
        ASSERT_TRUE(vm->isLoading());
    }

    ScriptedHttpServer server;
    DrawingRecord onPhone = serverDrawing(7, "files/plan.pdf", documentWithPins({pinAt(100, 100)}));
};

TEST_F(SlowSync, TheLoopAndTheListStayLiveAndASaveMadeMeanwhileIsMergedAndUploaded) {
    std::string stored = documentWithPins({pinAt(100, 100), pinAt(600, 600)});
    server.onAction("get_drawing_annotation", [&](const RecordedRequest&) {
        return ScriptedResponse::json(
            jsonBytes(Json{{"success", true}, {"drawing", {{"annotations_data", stored}}}}));
    });
    server.onAction("save_annotation", [&](const RecordedRequest& request) {
        stored = parseJsonText(request.body.toStdString())->value("annotations_data", "");
        return ScriptedResponse::json(R"({"success":true})");
    });
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);
    startAndWaitForTheSyncRequest();

    // The engineer keeps working while the server is slow.
    ASSERT_EQ(vm->drawingList()->rowCount(), 1);
    vm->saveAnnotationsToPhone(vm->drawings().front(),
                               pagesWithPins({pinAt(100, 100), pinAt(1200, 100)}), std::nullopt);
    EXPECT_TRUE(vm->isLoading());
    settle();
    EXPECT_GT(ticks, 0);

    EXPECT_EQ(vm->statusBannerMessage(), "Synced 1 blueprints with " + server.hostAndPort() +
                                             "; uploaded offline edits of 1 drawing");
    ASSERT_EQ(vm->drawings().size(), 1u);
    const DrawingRecord& merged = vm->drawings().front();
    EXPECT_EQ(merged.syncState, StorageSyncState::downloaded);
    EXPECT_EQ(merged.localFilePath, onPhone.localFilePath);
    EXPECT_EQ(merged.annotationsData, stored);
    const PageMap pages = AnnotationsEnvelope::parse(merged.annotationsData);
    ASSERT_EQ(pages.count(1), 1u);
    EXPECT_EQ(pages.at(1).pins.size(), 3u);  // the phone's two and the colleague's one
    EXPECT_EQ(storage().loadLocalDrawingsManifest(), vm->drawings());
    EXPECT_FALSE(vm->isLoading());
}

TEST_F(SlowSync, ASignOutMadeMeanwhileIsNotUndoneByTheAnswer) {
    startAndWaitForTheSyncRequest();
    vm->logout();
    settle();
    EXPECT_EQ(vm->currentUser(), std::nullopt);
    EXPECT_EQ(storage().getCachedUser(), std::nullopt);
    EXPECT_EQ(vm->drawings(), std::vector<DrawingRecord>{onPhone});
    EXPECT_FALSE(vm->isLoading());
}

}  // namespace
}  // namespace kestrin::app::testing
