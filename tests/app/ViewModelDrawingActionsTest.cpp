// The list's actions on one drawing through the application state, against the scripted
// server: adding an import to a project when the server is old, cuts the upload off, takes
// the blueprint but not the markups, or the engineer cancels; renaming and deleting imports;
// removing a downloaded drawing from the computer.
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include "TestFiles.h"
#include "ViewModelFixture.h"
#include "model/StoredMarkups.h"
#include "state/DrawingActionTexts.h"

namespace kestrin::app::testing {
namespace {

// Gives an empty array for a file that cannot be opened as well as for an empty one, so a
// blueprint that has gone compares unequal to the plan's bytes.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray planPdf() {
    return fileBytes(
        QString::fromStdString((kestrin::testing::fixturesDir() / "replay" / "plan.pdf").string()));
}

User manager() {
    User user = sampleUser();
    user.role = "manager";
    return user;
}

// The record upload_drawing answers for drawing 31 of project 1.
ScriptedResponse addedAnswer() {
    // The answer carries neither markups nor a scale, so whatever the added record shows of them
    // must have come from the import.
    const Json drawing = {{"id", 31},
                          {"project_id", 1},
                          {"project_name", "Riverside"},
                          {"name", "Level 2"},
                          {"original_path", "files/level-2-0a1b.pdf"},
                          {"revision", 0},
                          {"updated_by", 5},
                          {"updated_by_name", "Robin Field"}};
    return ScriptedResponse::json(jsonBytes({{"success", true}, {"drawing", drawing}}));
}

// Starts each test with one import, "Level 2" in General, carrying two pins and a scale of 42, in
// an app signed in as a manager whose server lists no drawings.
class DrawingActions : public ViewModelFixture {
protected:
    void SetUp() override {
        // An empty drawing list from the server makes the import the only record, which the size
        // checks and front() rely on.
        server.onAction("get_project_data", projectDataAnswer(manager(), {}));
        server.onAction("get_users", ScriptedResponse::json(R"({"success":true,"data":[]})"));
        // The address and the user are stored before start(), so the app comes up signed in and
        // its first sync already goes to the scripted server.
        storage().setBaseUrl(server.baseUrl());
        storage().saveCachedUser(manager());
        start();
        settle();
        QFile picked(pickedFolder.filePath("Level 2.pdf"));
        ASSERT_TRUE(picked.open(QIODevice::WriteOnly));
        picked.write(planPdf());
        // Closed before the import so that all bytes are on disk when the app reads the file.
        picked.close();
        run(vm->importLocalBlueprint(QUrl::fromLocalFile(picked.fileName()), 0, "General"));
        ASSERT_EQ(vm->drawings().size(), 1u);
        vm->saveAnnotationsToPhone(vm->drawings().front(), markups, 42.0);
        // The save has to finish before the copy is taken: `import` is the snapshot, with markups
        // and scale, that later checks compare against.
        settle();
        import = vm->drawings().front();
        // Saving markups on an import leaves it localOnly; modifiedOffline is for drawings the
        // server knows.
        ASSERT_EQ(import.syncState, StorageSyncState::localOnly);
    }

    // Reads the path from the snapshot, so it still names the file after the record has become the
    // server's drawing or has been deleted. The snapshot must have a path.
    QString importFile() const { return QString::fromStdString(*import.localFilePath); }

    // The import is listed and kept as it was, its file with it.
    void expectImportKept() {
        // The list is compared with the snapshot and the manifest with the list, so a change in
        // memory or on disk fails. The upload and loading flags must be down again after a failure
        // or a cancel too.
        EXPECT_EQ(vm->drawings(), std::vector<DrawingRecord>{import});
        EXPECT_EQ(storage().loadLocalDrawingsManifest(), vm->drawings());
        EXPECT_EQ(fileBytes(importFile()), planPdf());
        EXPECT_FALSE(vm->isUploading(import.localId));
        EXPECT_FALSE(vm->isLoading());
    }

    ScriptedHttpServer server;
    QTemporaryDir pickedFolder;
    PageMap markups = pagesWithPins({pinAt(120, 80), pinAt(300, 40)});
    DrawingRecord import;
};

TEST_F(DrawingActions, AServerWithoutTheActionIsNamedAndTheImportStaysAsItWas) {
    // What an older server answers for any action it does not know.
    server.onAction("upload_drawing",
                    ScriptedResponse::json(R"({"success":false,"error":"Unknown action"})", 400));
    // The server's own words, "Unknown action", do not reach the status line; the engineer reads
    // that this server does not take drawings from the app.
    run(vm->addToProject(import.localId, 1));

    EXPECT_EQ(vm->statusBannerMessage(),
              "Adding “Level 2” to Riverside failed: This server does not accept drawings from "
              "the app. It stays on this computer as it was.");
    EXPECT_TRUE(vm->statusBannerIsError());
    expectImportKept();
    // The request: the file as the body, the project and the name in the query.
    const auto sent = server.actions("upload_drawing");
    // Exactly one request: a refusal is not tried again by itself.
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.front().method, "POST");
    EXPECT_EQ(sent.front().queryValue("project_id"), "1");
    // queryValue leaves percent-encoding in place, so the space in "Level 2" is seen as %20, just
    // as it was sent.
    EXPECT_EQ(sent.front().queryValue("name"), "Level%202");
    EXPECT_EQ(sent.front().body, planPdf());
    // Markups are sent only for a drawing the server has accepted, so none may follow the refusal.
    EXPECT_TRUE(server.actions("save_annotation").isEmpty());
}

// The answer begins as a success, but a part of it must not count as one: the import may not turn
// into drawing 31.
TEST_F(DrawingActions, AnAnswerCutOffMidwayIsAFailureAndTheImportStaysAsItWas) {
    ScriptedResponse cut = addedAnswer();
    cut.cutAfter = 12;
    server.onAction("upload_drawing", cut);
    run(vm->addToProject(import.localId, 1));

    // A missing banner becomes an empty text, which fails the prefix check below instead of
    // dereferencing nothing. The reason after the prefix comes from the broken connection, so it
    // is not compared word for word.
    const std::string status = vm->statusBannerMessage().value_or("");
    EXPECT_TRUE(status.starts_with("Adding “Level 2” to Riverside failed: ")) << status;
    EXPECT_TRUE(vm->statusBannerIsError());
    expectImportKept();
}

// Adding to a project has two steps, the blueprint and then its markups. Here the first succeeds
// and the second fails while fetching the server's markups, so the drawing must stay added and its
// markups must wait for a sync.
TEST_F(DrawingActions, MarkupsThatDoNotGoUpAreKeptAndTheNextSyncUploadsThem) {
    server.onAction("upload_drawing", addedAnswer());
    server.onAction("get_drawing_annotation",
                    ScriptedResponse::htmlPage(502, "Bad Gateway", "<html>down</html>"));
    run(vm->addToProject(import.localId, 1));

    const std::string status = vm->statusBannerMessage().value_or("");
    EXPECT_TRUE(
        status.starts_with("Added “Level 2” to Riverside, but its markups are still only "
                           "on this computer ("))
        << status;
    // Still shown as an error although the drawing was added, because part of the work is left.
    EXPECT_TRUE(vm->statusBannerIsError());
    // The import is now the server's drawing 31, with the import's file, markups and scale.
    ASSERT_EQ(vm->drawings().size(), 1u);
    // A copy, not a reference: the sync further down changes the list, while `added` is still
    // needed to build the server's version.
    const DrawingRecord added = vm->drawings().front();
    EXPECT_EQ(added.id, 31);
    // The local id is now made from the server's id, 31 giving "srv_31", so the import's own local
    // id no longer finds this record.
    EXPECT_EQ(added.localId, "srv_31");
    EXPECT_EQ(added.projectName, "Riverside");
    EXPECT_EQ(added.originalPath, "files/level-2-0a1b.pdf");
    EXPECT_EQ(added.localFilePath, import.localFilePath);
    // Compared as pages of markups rather than as stored text.
    EXPECT_EQ(storedMarkups(added.annotationsData), markups);
    EXPECT_EQ(added.scaleRatio, 42.0);
    // This state marks the record as having changes to upload; the sync below relies on it.
    EXPECT_EQ(added.syncState, StorageSyncState::modifiedOffline);
    EXPECT_EQ(storage().loadLocalDrawingsManifest(), vm->drawings());
    EXPECT_EQ(fileBytes(importFile()), planPdf());

    // The server lists it from now on; the next sync sends the markups.
    DrawingRecord listed = added;
    // Strips what only this computer has, so a file path or markups found after the sync can only
    // have survived from the local record.
    listed.localFilePath.reset();
    listed.annotationsData.reset();
    listed.scaleRatio.reset();
    listed.syncState = StorageSyncState::cloudOnly;
    server.onAction("get_project_data", projectDataAnswer(manager(), {listed}));
    // The drawing exists on the server but has no markups yet. That is a usable answer, unlike the
    // 502 before, so the upload can go ahead.
    server.onAction("get_drawing_annotation",
                    ScriptedResponse::json(R"({"success":true,"drawing":{"revision":0}})"));
    server.onAction("save_annotation", ScriptedResponse::json(R"({"success":true})"));
    run(vm->syncWithServer());
    // One save in total: the failed first attempt sent none and the sync sent one.
    ASSERT_EQ(server.actions("save_annotation").size(), 1);
    const Json saved = *parseJsonText(server.actions("save_annotation").front().body.toStdString());
    EXPECT_EQ(saved.at("drawing_id"), 31);
    EXPECT_EQ(storedMarkups(saved.at("annotations_data").get<std::string>()), markups);
    ASSERT_EQ(vm->drawings().size(), 1u);
    EXPECT_EQ(vm->drawings().front().syncState, StorageSyncState::downloaded);
    // The server's record names no local file, so the merge has to carry the path over or the
    // blueprint would be downloaded again.
    EXPECT_EQ(vm->drawings().front().localFilePath, import.localFilePath);
}

TEST_F(DrawingActions, CancellingTheUploadKeepsTheImport) {
    // The server holds its answer back, so the upload is still running when it is cancelled.
    ScriptedResponse late = addedAnswer();
    // Ten minutes in milliseconds, far longer than the test should take, so only the cancel can
    // end the upload in time.
    late.delayMs = 600'000;
    server.onAction("upload_drawing", late);
    std::vector<std::int64_t> shares;
    QObject::connect(vm.get(), &DrawingsViewModel::uploadsChanged, [&] {
        // The signal can also arrive when this import has no upload running, and then there is no
        // progress to record.
        if (!vm->isUploading(import.localId)) return;
        const auto [sent, total] = vm->uploadProgress(import.localId);
        // A whole percentage, rounded down: 512 of 2048 bytes gives 51200 / 2048 = 25, so 100
        // appears only when everything has been sent. An unknown total is recorded as -1 and
        // avoids dividing by zero.
        shares.push_back(total > 0 ? sent * 100 / total : -1);
        // Cancels at the latest moment, with the whole file sent and only the answer outstanding.
        // Even then the import must not be turned into a server drawing.
        if (sent == total && total > 0) vm->cancelUpload(import.localId);
    });
    run(vm->addToProject(import.localId, 1));

    EXPECT_EQ(vm->statusBannerMessage(), "Adding “Level 2” to Riverside cancelled.");
    // A cancel is the engineer's own choice, so it is reported without the error look.
    EXPECT_FALSE(vm->statusBannerIsError());
    expectImportKept();
    // The progress started from the file's size and reached all of it.
    ASSERT_GE(shares.size(), 2u);
    // Guarded by the size check above, since front() and back() need a recorded value.
    EXPECT_EQ(shares.front(), 0);
    EXPECT_EQ(shares.back(), 100);
}

TEST_F(DrawingActions, AnImportIsRenamedAndDeletedWithItsFile) {
    // The spaces in front and the tab behind are trimmed before the name is stored and quoted.
    vm->renameImport(import.localId, "  Level 2 west\t");
    EXPECT_EQ(vm->statusBannerMessage(), "Renamed “Level 2” to “Level 2 west”.");
    ASSERT_EQ(vm->drawings().size(), 1u);
    EXPECT_EQ(vm->drawings().front().name, "Level 2 west");
    // A blank name changes nothing.
    vm->renameImport(import.localId, "   ");
    EXPECT_EQ(vm->drawings().front().name, "Level 2 west");
    // The rename shows in the list at once, while the manifest is only compared after pending work
    // has run.
    settle();
    EXPECT_EQ(storage().loadLocalDrawingsManifest(), vm->drawings());

    run(vm->deleteImport(import.localId));
    EXPECT_EQ(vm->statusBannerMessage(), "Deleted “Level 2 west” from this computer.");
    EXPECT_TRUE(vm->drawings().empty());
    EXPECT_TRUE(storage().loadLocalDrawingsManifest().empty());
    EXPECT_FALSE(QFileInfo::exists(importFile()));
}

// Starts each test with the server's drawing 7 downloaded, unchanged and closed again, so that
// removal is tried on a drawing the editor does not hold.
class RemovingFromDevice : public ViewModelFixture {
protected:
    void SetUp() override {
        server.on("/files/plan.pdf", ScriptedResponse{200, "OK", {}, planPdf()});
        server.onAction("get_project_data", projectDataAnswer(manager(), {drawing}));
        server.onAction("get_users", ScriptedResponse::json(R"({"success":true,"data":[]})"));
        storage().setBaseUrl(server.baseUrl());
        storage().saveCachedUser(manager());
        start();
        settle();
        run(vm->downloadAndOpenDrawing(drawing));
        ASSERT_TRUE(vm->activeDrawing());
        vm->closeDrawing();
        // Taken from the list because only that record has the local file's path; `drawing` stays
        // as the server's version with its single pin.
        downloaded = vm->drawings().front();
        ASSERT_EQ(downloaded.syncState, StorageSyncState::downloaded);
    }

    QString file() const { return QString::fromStdString(*downloaded.localFilePath); }

    ScriptedHttpServer server;
    DrawingRecord drawing = serverDrawing(7, "files/plan.pdf", documentWithPins({pinAt(10, 10)}));
    DrawingRecord downloaded;
};

TEST_F(RemovingFromDevice, AnUnchangedDrawingGoesBackToTheCloud) {
    // The second argument asks for local changes to be uploaded first. There are none here, so
    // false loses nothing.
    run(vm->removeFromDevice(downloaded.localId, false));
    EXPECT_EQ(vm->statusBannerMessage(),
              "Removed “Plan 7” from this computer; it stays on the server.");
    EXPECT_FALSE(QFileInfo::exists(file()));
    ASSERT_EQ(vm->drawings().size(), 1u);
    const DrawingRecord removed = vm->drawings().front();
    EXPECT_EQ(removed.syncState, StorageSyncState::cloudOnly);
    EXPECT_EQ(removed.localFilePath, std::nullopt);
    // Only the file goes; the markups stay on the listed record.
    EXPECT_EQ(removed.annotationsData, drawing.annotationsData);
    EXPECT_EQ(storage().loadLocalDrawingsManifest(), vm->drawings());
}

TEST_F(RemovingFromDevice, ChangesThatCannotGoUpKeepTheDrawingUnlessTheyAreDiscarded) {
    const PageMap changed = pagesWithPins({pinAt(10, 10), pinAt(50, 50)});
    vm->saveAnnotationsToPhone(downloaded, changed, std::nullopt);
    settle();
    const DrawingRecord modified = vm->drawings().front();
    ASSERT_EQ(modified.syncState, StorageSyncState::modifiedOffline);

    // Upload first, and the server cannot take them: nothing is removed.
    server.onAction("get_drawing_annotation",
                    ScriptedResponse::htmlPage(503, "Unavailable", "<html>busy</html>"));
    // With upload first, a failed upload must stop the removal before the file is deleted, or the
    // second pin would be lost.
    run(vm->removeFromDevice(modified.localId, true));
    EXPECT_TRUE(vm->statusBannerIsError());
    EXPECT_TRUE(vm->statusBannerMessage().value_or("").starts_with(
        "“Plan 7” could not be removed from this computer: "));
    // The record is still modifiedOffline with both pins, so the removal or a sync can be tried
    // again.
    EXPECT_EQ(vm->drawings(), std::vector<DrawingRecord>{modified});
    EXPECT_EQ(fileBytes(file()), planPdf());

    // Discarded on purpose: back to what the server had.
    run(vm->removeFromDevice(modified.localId, false));
    EXPECT_FALSE(QFileInfo::exists(file()));
    EXPECT_EQ(vm->drawings().front().syncState, StorageSyncState::cloudOnly);
    // Back from two pins to the one the server had: the discarded pin may not linger in a record
    // that now counts as unchanged.
    EXPECT_EQ(vm->drawings().front().annotationsData, drawing.annotationsData);
}

TEST_F(RemovingFromDevice, ChangesGoUpFirstWhenAsked) {
    const PageMap changed = pagesWithPins({pinAt(10, 10), pinAt(50, 50)});
    vm->saveAnnotationsToPhone(downloaded, changed, std::nullopt);
    settle();
    // The server still holds the markups the download started from, so the merge has nothing of a
    // colleague's to add and exactly the two local pins are sent.
    server.onAction(
        "get_drawing_annotation",
        ScriptedResponse::json(jsonBytes(
            {{"success", true},
             {"drawing", {{"annotations_data", *drawing.annotationsData}, {"revision", 0}}}})));
    server.onAction("save_annotation", ScriptedResponse::json(R"({"success":true})"));
    run(vm->removeFromDevice(downloaded.localId, true));

    ASSERT_EQ(server.actions("save_annotation").size(), 1);
    const Json saved = *parseJsonText(server.actions("save_annotation").front().body.toStdString());
    EXPECT_EQ(storedMarkups(saved.at("annotations_data").get<std::string>()), changed);
    EXPECT_FALSE(QFileInfo::exists(file()));
    EXPECT_EQ(vm->drawings().front().syncState, StorageSyncState::cloudOnly);
    // After a successful upload the cloud-only record keeps the uploaded markups, not the older
    // ones from the download.
    EXPECT_EQ(storedMarkups(vm->drawings().front().annotationsData), changed);
}

}  // namespace
}  // namespace kestrin::app::testing
