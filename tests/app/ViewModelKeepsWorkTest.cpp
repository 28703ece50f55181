// Nothing the engineer did is dropped by the application state: a sync uploads every drawing
// edited offline (and says which could not go), a save the server refuses as based on an old
// revision is merged again and resent, and a download that finishes after the engineer opened
// another drawing only updates the list.
#include <QDir>

#include "ViewModelFixture.h"
#include "state/StatusTexts.h"

namespace kestrin::app::testing {
namespace {

// A file that stands for a blueprint already on the phone.
std::string blueprintOnPhone(const QString& folder, const QString& name) {
    QDir().mkpath(folder);
    QFile file(folder + "/" + name);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4");
    return file.fileName().toStdString();
}

// The record as the phone keeps it after an offline save of `pins` over a downloaded `server`.
DrawingRecord editedOffline(DrawingRecord server, const std::string& file,
                            const std::vector<PinAnnotation>& pins) {
    server.localFilePath = file;
    server.baseServerAnnotationsData = server.annotationsData;
    server.annotationsData = documentWithPins(pins);
    server.syncState = StorageSyncState::modifiedOffline;
    return server;
}

class KeptWork : public ViewModelFixture {
protected:
    void SetUp() override {
        server.onAction("get_project_data", [this](const RecordedRequest&) {
            return projectDataAnswer(sampleUser(), {plan7, plan8});
        });
        server.onAction("get_drawing_annotation", [this](const RecordedRequest& request) {
            const std::string id = request.queryValue("drawing_id").toStdString();
            const Json answer = {
                {"success", true},
                {"drawing", {{"annotations_data", documents[id]}, {"revision", revisions[id]}}}};
            return ScriptedResponse::json(jsonBytes(answer));
        });
        server.onAction("save_annotation", [this](const RecordedRequest& request) {
            const Json body = parseJsonText(request.body.toStdString()).value_or(Json());
            const std::string id = std::to_string(body.value("drawing_id", 0));
            if (id == refusedDrawing) return ScriptedResponse::json(R"({"success":false})");
            if (conflictsLeft > 0) {
                --conflictsLeft;
                // A colleague's save lands between this phone's fetch and its save.
                documents[id] = documentWithPins({pinAt(100, 100), pinAt(700, 700)});
                ++revisions[id];
                return ScriptedResponse::json(
                    R"({"success":false,"conflict":true,"error":"changed meanwhile"})", 409);
            }
            documents[id] = body.value("annotations_data", "");
            ++revisions[id];
            return ScriptedResponse::json(R"({"success":true})");
        });
        storage().setBaseUrl(server.baseUrl());
        storage().saveCachedUser(sampleUser());
        documents = {{"7", *plan7.annotationsData}, {"8", *plan8.annotationsData}};
        revisions = {{"7", 3}, {"8", 1}};
    }

    ScriptedHttpServer server;
    DrawingRecord plan7 = serverDrawing(7, "files/7.pdf", documentWithPins({pinAt(100, 100)}));
    DrawingRecord plan8 = serverDrawing(8, "files/8.pdf", documentWithPins({pinAt(200, 200)}));
    std::map<std::string, std::string> documents;  // the server's, by drawing id
    std::map<std::string, int> revisions;
    std::string refusedDrawing;
    int conflictsLeft = 0;
};

TEST_F(KeptWork, ASyncUploadsEveryDrawingEditedOfflineAndSaysWhichCouldNotGo) {
    const QString folder = storage().blueprintsDirectory();
    storage().saveLocalDrawingsManifest(
        {editedOffline(plan7, blueprintOnPhone(folder, "drawing_7_1.pdf"),
                       {pinAt(100, 100), pinAt(400, 400)}),
         editedOffline(plan8, blueprintOnPhone(folder, "drawing_8_1.pdf"),
                       {pinAt(200, 200), pinAt(500, 500)})});
    refusedDrawing = "8";
    start();  // the launch's sync
    settle();

    EXPECT_EQ(vm->statusBannerMessage(),
              "Synced 2 blueprints with " + server.hostAndPort() +
                  "; uploaded offline edits of 1 drawing; 1 could not be uploaded: Failed to save "
                  "annotations to server");
    EXPECT_TRUE(vm->statusBannerIsError());
    const DrawingRecord uploaded = vm->drawings()[0];
    EXPECT_EQ(uploaded.syncState, StorageSyncState::downloaded);
    EXPECT_EQ(uploaded.annotationsData, documents["7"]);
    EXPECT_EQ(uploaded.baseServerAnnotationsData, uploaded.annotationsData);
    EXPECT_EQ(AnnotationsEnvelope::parse(documents["7"]),
              pagesWithPins({pinAt(100, 100), pinAt(400, 400)}));
    // Each save names the revision its merge was based on.
    const QList<RecordedRequest> saves = server.actions("save_annotation");
    ASSERT_EQ(saves.size(), 2);
    EXPECT_EQ(parseJsonText(saves[0].body.toStdString())->value("base_revision", -1), 3);

    const DrawingRecord kept = vm->drawings()[1];
    EXPECT_EQ(kept.syncState, StorageSyncState::modifiedOffline);
    EXPECT_EQ(AnnotationsEnvelope::parse(kept.annotationsData),
              pagesWithPins({pinAt(200, 200), pinAt(500, 500)}));
    EXPECT_EQ(vm->unsyncedDrawingCount(), 1);
    EXPECT_EQ(storage().loadLocalDrawingsManifest(), vm->drawings());

    // The next sync tries the one left again, and nothing else.
    refusedDrawing.clear();
    run(vm->syncWithServer());
    EXPECT_EQ(vm->statusBannerMessage(), "Synced 2 blueprints with " + server.hostAndPort() +
                                             "; uploaded offline edits of 1 drawing");
    EXPECT_FALSE(vm->statusBannerIsError());
    EXPECT_EQ(server.actions("save_annotation").size(), 3);
    EXPECT_EQ(vm->unsyncedDrawingCount(), 0);
}

TEST_F(KeptWork, ASaveRefusedAsStaleIsMergedWithTheNewerDocumentAndSentAgain) {
    const std::string file = blueprintOnPhone(storage().blueprintsDirectory(), "drawing_7_1.pdf");
    DrawingRecord onPhone = plan7;
    onPhone.localFilePath = file;
    onPhone.syncState = StorageSyncState::downloaded;
    onPhone.baseServerAnnotationsData = onPhone.annotationsData;
    storage().saveLocalDrawingsManifest({onPhone});
    start();
    settle();
    run(vm->downloadAndOpenDrawing(vm->drawings()[0]));

    conflictsLeft = 1;
    run(vm->saveAnnotationsToCloud(
        *vm->activeDrawing(), pagesWithPins({pinAt(100, 100), pinAt(900, 100)}), std::nullopt));
    EXPECT_EQ(vm->statusBannerMessage(), "Synced to Cloud (+preserved 1 team markup items).");
    // Both the engineer's pin and the colleague's that raced it are on the server.
    EXPECT_EQ(AnnotationsEnvelope::parse(documents["7"]),
              pagesWithPins({pinAt(100, 100), pinAt(900, 100), pinAt(700, 700)}));
    const QList<RecordedRequest> saves = server.actions("save_annotation");
    ASSERT_EQ(saves.size(), 2);
    EXPECT_EQ(parseJsonText(saves[0].body.toStdString())->value("base_revision", -1), 3);
    EXPECT_EQ(parseJsonText(saves[1].body.toStdString())->value("base_revision", -1), 4);
    EXPECT_EQ(vm->activeDrawing()->syncState, StorageSyncState::downloaded);

    // A server that keeps changing: the drawing stays on the phone, and the status says why.
    conflictsLeft = 100;
    run(vm->saveAnnotationsToCloud(*vm->activeDrawing(), pagesWithPins({pinAt(5, 5)}),
                                   std::nullopt));
    EXPECT_EQ(vm->statusBannerMessage(), "Saved on this computer. Cloud sync deferred: " +
                                             std::string(state::status::keptChangingOnServer));
    EXPECT_EQ(vm->activeDrawing()->syncState, StorageSyncState::modifiedOffline);
    EXPECT_EQ(server.actions("save_annotation").size(), 6);
}

TEST_F(KeptWork, ADownloadThatFinishesAfterAnotherDrawingWasOpenedOnlyUpdatesTheList) {
    ScriptedResponse slow{200, "OK", {}, "%PDF-1.4 the plan"};
    slow.delayMs = 700;
    server.on("/files/8.pdf", slow);
    const std::string file = blueprintOnPhone(storage().blueprintsDirectory(), "drawing_7_1.pdf");
    DrawingRecord onPhone = plan7;
    onPhone.localFilePath = file;
    onPhone.syncState = StorageSyncState::downloaded;
    storage().saveLocalDrawingsManifest({onPhone, plan8});
    start();
    settle();

    std::vector<std::optional<std::string>> opened;
    QObject::connect(vm.get(), &DrawingsViewModel::activeDrawingChanged, [&] {
        opened.push_back(vm->activeDrawing() ? std::optional(vm->activeDrawing()->localId)
                                             : std::nullopt);
    });
    vm->downloadAndOpenDrawing(vm->drawings()[1]);  // plan 8: downloading
    ASSERT_TRUE(spinUntil([&] { return !server.requestsTo("/files/8.pdf").isEmpty(); }));
    run(vm->downloadAndOpenDrawing(vm->drawings()[0]));  // plan 7 from the phone, at once

    EXPECT_EQ(opened, (std::vector<std::optional<std::string>>{"srv_7"}));
    EXPECT_EQ(vm->activeDrawing()->localId, "srv_7");
    EXPECT_EQ(vm->drawings()[1].syncState, StorageSyncState::downloaded);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(*vm->drawings()[1].localFilePath)));
}

}  // namespace
}  // namespace kestrin::app::testing
