// Opening, importing and saving drawings through the application state: what reaches the
// list, the manifest, the blueprints folder, the server and the status line.
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QUrl>
#include <set>

#include "TestFiles.h"
#include "ViewModelFixture.h"
#include "app/SingleInstance.h"
#include "services/drawing/PageSource.h"
#include "state/StatusTexts.h"

namespace kestrin::app::testing {
namespace {

// Starts like a PDF but has no pages. That is enough for download tests, which compare stored
// bytes; the import tests need real files because an import is checked for whether it can be
// shown.
const QByteArray planBytes = "%PDF-1.4 a plan that is only bytes here";

// rfind with position 0 can only match at the very start, so this is a prefix test that does not
// search the rest of the text. An absent text never matches.
bool startsWith(const std::optional<std::string>& text, std::string_view prefix) {
    return text && text->rfind(prefix, 0) == 0;
}

// An unreadable file gives an empty array, the same as an empty file; callers for whom that
// matters check for it.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Starts the app from a manifest holding one drawing that is not yet on this computer. The server
// has only its blueprint scripted, so the drawing in the list comes from the manifest.
class Opening : public ViewModelFixture {
protected:
    void SetUp() override {
        server.on("/files/plan.PDF", ScriptedResponse{200, "OK", {}, planBytes});
        storage().setBaseUrl(server.baseUrl());
        // Must be saved before start(), which is when the app fills its list.
        storage().saveLocalDrawingsManifest({drawing});
        start();
        settle();
    }

    ScriptedHttpServer server;
    DrawingRecord drawing = serverDrawing(7, "files/plan.PDF", documentWithPins({pinAt(10, 10)}));
};

TEST_F(Opening, DownloadsTheBlueprintOnceAndThenOpensTheFileOnThePhone) {
    // Records the banner at every change, so the message shown during the download is seen
    // although it has gone by the end.
    std::vector<std::optional<std::string>> banners;
    QObject::connect(vm.get(), &DrawingsViewModel::statusBannerMessageChanged,
                     [&] { banners.push_back(vm->statusBannerMessage()); });
    run(vm->downloadAndOpenDrawing(drawing));

    ASSERT_TRUE(vm->activeDrawing());
    const DrawingRecord opened = *vm->activeDrawing();
    // The file name is built from the drawing's id and the clock in seconds, 7 and 1800000000,
    // with the extension of plan.PDF in lower case.
    EXPECT_EQ(opened.localFilePath,
              (blueprintsFolder() + "/drawing_7_1800000000.pdf").toStdString());
    EXPECT_EQ(fileBytes(QString::fromStdString(*opened.localFilePath)), planBytes);
    EXPECT_EQ(opened.syncState, StorageSyncState::downloaded);
    // The server's markups at download time become the base that later merges compare both sides
    // with.
    EXPECT_EQ(opened.baseServerAnnotationsData, drawing.annotationsData);
    EXPECT_EQ(vm->drawings(), std::vector<DrawingRecord>{opened});
    EXPECT_EQ(storage().loadLocalDrawingsManifest(), vm->drawings());
    // Exactly two changes: the progress text, then nothing. Success clears the line rather than
    // leaving a message.
    EXPECT_EQ(banners,
              (std::vector<std::optional<std::string>>{"Downloading Plan 7...", std::nullopt}));
    EXPECT_FALSE(vm->isLoading());

    // On the phone now: no request, and the status line is left as it is.
    vm->closeDrawing();
    // A marker text: had opening the local file set or cleared the status line, it would be gone.
    vm->setStatusBannerMessage("kept");
    run(vm->downloadAndOpenDrawing(vm->drawings().front()));
    EXPECT_EQ(vm->activeDrawing(), opened);
    EXPECT_EQ(vm->statusBannerMessage(), "kept");
    // The count covers the whole test, so 1 means the second opening sent no request.
    EXPECT_EQ(server.requestsTo("/files/plan.PDF").size(), 1);

    // A file that has gone is fetched again, under a new name.
    vm->closeDrawing();
    // The record still says downloaded and still has its path; only the file is missing. Opening
    // must therefore look at the disk and not trust the state alone.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(*opened.localFilePath)));
    // Moving the clock on by five seconds makes the new name end in 1800000005, which tells the
    // second download from the first.
    now += 5;
    run(vm->downloadAndOpenDrawing(vm->drawings().front()));
    ASSERT_TRUE(vm->activeDrawing());
    EXPECT_EQ(vm->activeDrawing()->localFilePath,
              (blueprintsFolder() + "/drawing_7_1800000005.pdf").toStdString());
    EXPECT_EQ(server.requestsTo("/files/plan.PDF").size(), 2);
}

TEST_F(Opening, AFailedDownloadLeavesTheListAndTheEditorAlone) {
    // Changes only the copy handed to the call, pointing it at a path the server has no file for.
    // The list's record keeps its own path, so `before` stays a fair comparison.
    drawing.originalPath = "files/gone.pdf";
    const std::vector<DrawingRecord> before = vm->drawings();
    run(vm->downloadAndOpenDrawing(drawing));

    EXPECT_TRUE(startsWith(vm->statusBannerMessage(), "Download of \u201cPlan 7\u201d failed: "))
        << vm->statusBannerMessage().value_or("(none)");
    EXPECT_TRUE(vm->canRetryDownload());
    EXPECT_EQ(vm->activeDrawing(), std::nullopt);
    EXPECT_EQ(vm->drawings(), before);
    EXPECT_EQ(vm->drawings().front().syncState, StorageSyncState::cloudOnly);
    EXPECT_EQ(storage().loadLocalDrawingsManifest(), before);
    // Neither a partial nor an empty file may be left behind by the failure.
    EXPECT_TRUE(QDir(blueprintsFolder()).isEmpty());
    EXPECT_FALSE(vm->isLoading());
}

// Real blueprint files: a two-page PDF and a small PNG.
QByteArray planPdf() {
    return fileBytes(
        QString::fromStdString((kestrin::testing::fixturesDir() / "replay" / "plan.pdf").string()));
}

// The 40 by 30 size matters: the test of a PNG named .pdf expects it back as the page size.
QByteArray pngBytes() {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Runs without a server or a signed-in user, so the app starts on the login screen and every
// drawing in the list comes from an import.
class Importing : public ViewModelFixture {
protected:
    void SetUp() override {
        pickedFile();
        start();
        settle();
    }

    // `bytes` as the file `name` in the folder the engineer picks from.
    QUrl picked(const QString& name, const QByteArray& bytes) {
        // Names such as "L1/plan.pdf" need their subfolder created first, because QFile does not
        // create folders.
        QDir().mkpath(QFileInfo(pickedFolder.filePath(name)).absolutePath());
        QFile file(pickedFolder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The file is closed when the function returns, so its bytes are on disk before an import
        // reads them. Opening for writing truncates, so picking the same name twice gives a file
        // with just the newer bytes.
        file.write(bytes);
        return QUrl::fromLocalFile(file.fileName());
    }
    QUrl pickedFile() { return picked("Level 2.pdf", planPdf()); }

    QStringList blueprintFiles() { return QDir(blueprintsFolder()).entryList(QDir::Files); }

    QTemporaryDir pickedFolder;  // somewhere outside the app's own folders
};

TEST_F(Importing, CopiesThePickedFileIntoTheBlueprintsFolderAndListsItFirst) {
    run(vm->importLocalBlueprint(pickedFile(), 3, "Harbour School"));

    ASSERT_EQ(vm->drawings().size(), 1u);
    const DrawingRecord imported = vm->drawings().front();
    // The copy is named after the local id and the picked file, "local_1800000000" plus "Level
    // 2.pdf". The drawing's own name drops the extension.
    const QString copy = blueprintsFolder() + "/local_1800000000_Level 2.pdf";
    // An id of 0 goes with an import the server does not know; the local id is what tells such
    // drawings apart.
    EXPECT_EQ(imported.id, 0);
    EXPECT_EQ(imported.localId, "local_1800000000");
    EXPECT_EQ(imported.name, "Level 2");
    EXPECT_EQ(imported.projectId, 3);
    EXPECT_EQ(imported.projectName, "Harbour School");
    EXPECT_EQ(imported.originalPath, copy.toStdString());
    EXPECT_EQ(imported.localFilePath, copy.toStdString());
    EXPECT_EQ(imported.syncState, StorageSyncState::localOnly);
    EXPECT_EQ(fileBytes(copy), planPdf());
    EXPECT_EQ(vm->statusBannerMessage(), "Imported \"Level 2\" onto this computer.");
    EXPECT_EQ(vm->activeDrawing(), std::nullopt);  // listed, not opened
    EXPECT_EQ(storage().loadLocalDrawingsManifest(), vm->drawings());

    // The same file again in the same second: two drawings, each with a local id and a file
    // of its own, so saving one never replaces the other.
    run(vm->importLocalBlueprint(pickedFile(), 3, "Harbour School"));
    ASSERT_EQ(vm->drawings().size(), 2u);
    // The clock has not moved, so the plain id is taken and the second import gets the suffix _2,
    // in its file name as well.
    EXPECT_EQ(vm->drawings()[0].localId, "local_1800000000_2");
    EXPECT_EQ(vm->drawings()[0].localFilePath,
              (blueprintsFolder() + "/local_1800000000_2_Level 2.pdf").toStdString());
    // The first import has moved down one place but is otherwise unchanged.
    EXPECT_EQ(vm->drawings()[1], imported);
    EXPECT_EQ(blueprintFiles().size(), 2);
}

// kestrindrawings L1/plan.pdf L2/plan.pdf: two blueprints, one name, one second.
TEST_F(Importing, TwoFilesOfOneNameKeepABlueprintFileEach) {
    // All three differ in content, so a copy that overwrote another would be noticed. The added
    // line is a PDF comment, which changes the bytes but leaves the document readable.
    const std::vector<QByteArray> bytes = {planPdf(), planPdf() + "\n% saved again\n", pngBytes()};
    run(vm->importAndOpen({picked("L1/plan.pdf", bytes[0]), picked("L2/plan.pdf", bytes[1]),
                           picked("L3/plan.pdf", bytes[2])}));

    ASSERT_EQ(vm->drawings().size(), 3u);
    std::set<std::string> files;
    for (std::size_t i = 0; i < 3; ++i) {
        // Runs through the list backwards to match the order of picking: i = 0 looks at index 2, i
        // = 2 at index 0.
        const DrawingRecord& d = vm->drawings()[2 - i];  // the last import is listed first
        EXPECT_EQ(d.name, "plan");
        EXPECT_EQ(fileBytes(QString::fromStdString(*d.localFilePath)), bytes[i]) << i;
        // A set keeps equal paths once, so three entries prove three different files.
        files.insert(*d.localFilePath);
    }
    EXPECT_EQ(files.size(), 3u) << "each drawing has a blueprint file of its own";
    EXPECT_EQ(blueprintFiles().size(), 3);
    EXPECT_EQ(storage().loadLocalDrawingsManifest(), vm->drawings());
}

// What the file holds decides, not its name: a PNG named .pdf is an image drawing, stored
// under a name the renderer reads as an image.
TEST_F(Importing, APngNamedPdfIsImportedAsTheImageItIs) {
    run(vm->importLocalBlueprint(picked("site photo.pdf", pngBytes()), 0, "General"));

    ASSERT_EQ(vm->drawings().size(), 1u);
    const DrawingRecord imported = vm->drawings().front();
    EXPECT_EQ(imported.name, "site photo");
    EXPECT_EQ(imported.localFilePath,
              (blueprintsFolder() + "/local_1800000000_site photo.png").toStdString());
    EXPECT_EQ(vm->statusBannerMessage(), "Imported \"site photo\" onto this computer.");
    // Opens the stored copy with the page reader itself, to show that its .png name and its
    // content now agree.
    const services::PageSource page(QString::fromStdString(*imported.localFilePath));
    EXPECT_FALSE(page.isPdf());
    const auto image = page.render(1, 1);
    ASSERT_TRUE(image);
    // For this image one pixel counts as one point, so the 40 by 30 picture gives a 40 by 30 page.
    EXPECT_EQ(image->pointSize(), QSizeF(40, 30));
}

// A file the editor could not show is refused with its name and the reason; the list, the
// manifest and the blueprints folder stay as they were.
TEST_F(Importing, AFileThatCannotBeShownIsRefusedAndLeavesNoTrace) {
    // One good import comes first, so the refusals are measured against a list, manifest and
    // folder that have something to lose.
    run(vm->importLocalBlueprint(pickedFile(), 3, "Harbour School"));
    const std::vector<DrawingRecord> before = vm->drawings();
    // Taken as raw bytes, so any difference in the manifest's content is caught, not just a
    // different set of drawings.
    const QByteArray manifestBefore = fileBytes(storage().paths().drawingsDatabase());
    const QStringList filesBefore = blueprintFiles();

    const QByteArray pdf = planPdf();
    const QByteArray png = pngBytes();
    const QByteArray emptyPdf = fileBytes(QString::fromStdString(
        (kestrin::testing::corpusDir() / "faults" / "qpdf__empty.pdf").string()));
    // fileBytes also returns nothing for a file that is missing, and an empty array would quietly
    // test something other than a PDF without pages.
    ASSERT_FALSE(emptyPdf.isEmpty());
    struct Case {
        QString name;
        QByteArray bytes;
        std::string reason;
    };
    // The name and the content together decide the reason. Half a PDF keeps its header but loses
    // the tables at its end, and half a PNG keeps its signature but loses picture data, so both
    // are recognised and called damaged. Plain text is refused as neither kind, unless its name
    // claims PDF.
    const std::vector<Case> cases = {
        {"cut short.pdf", pdf.left(pdf.size() / 2), "The PDF is damaged or incomplete."},
        {"no pages.pdf", emptyPdf, "The PDF has no pages."},
        {"notes.txt", "Meeting notes, not a drawing.\n", "The file is neither a PDF nor an image."},
        {"empty.png", "", "The file is neither a PDF nor an image."},
        // Named a PDF, so refused as one (some damaged PDFs lack the header).
        {"notes.pdf", "Meeting notes, not a drawing.\n", "The PDF is damaged or incomplete."},
        {"cut short.png", png.left(png.size() / 2), "The image is damaged or incomplete."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        run(vm->importLocalBlueprint(picked(c.name, c.bytes), 3, "Harbour School"));
        // A refusal quotes the file's full name with its extension, while a successful import
        // names the drawing without it.
        EXPECT_EQ(vm->statusBannerMessage(),
                  "Import of \u201c" + c.name.toStdString() + "\u201d failed: " + c.reason);
        EXPECT_TRUE(vm->statusBannerIsError());
        EXPECT_EQ(vm->drawings(), before);
        EXPECT_EQ(fileBytes(storage().paths().drawingsDatabase()), manifestBefore);
        EXPECT_EQ(blueprintFiles(), filesBefore);
    }

    // A file that cannot be read at all: the file system's reason.
    run(vm->importLocalBlueprint(QUrl::fromLocalFile(pickedFolder.filePath("no such.pdf")), 3,
                                 "H"));
    // Only the start is compared, because the file system's wording differs between systems.
    EXPECT_TRUE(startsWith(vm->statusBannerMessage(), "Import of \u201cno such.pdf\u201d failed: "))
        << vm->statusBannerMessage().value_or("(none)");
    EXPECT_EQ(vm->drawings(), before);
    EXPECT_EQ(blueprintFiles(), filesBefore);
}

// The app started again on the same data (a file manager's "Open with" while it runs) hands
// its files to the app already running there, which imports them as its own command line's,
// and leaves without a window of its own. This test is the running app.
TEST_F(Importing, ASecondStartHandsItsFilesToTheFirstAndLeaves) {
    // Goes past the login screen first, since files handed over before that would not open in the
    // editor yet.
    vm->enterOfflineMode();
    // Given the same data folder as the second process gets below; sharing it is what lets the
    // second start find this one.
    SingleInstance first(folder.path());
    ASSERT_EQ(first.start({}), SingleInstance::Role::first);
    std::vector<QList<QUrl>> handed;
    QObject::connect(&first, &SingleInstance::filesHandedOver, [&](const QList<QUrl>& files) {
        // Every hand-over is recorded, even one without files, so the test can count starts as
        // well as imports.
        handed.push_back(files);
        vm->importAndOpen({files.begin(), files.end()});
    });

    const auto startAgain = [&](const QStringList& arguments) {
        QProcess second;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Points the new process at this test's data folder, and the offscreen platform lets it
        // run without a display.
        environment.insert("KESTRIN_DATA_DIR", folder.path());
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        second.setProcessEnvironment(environment);
        // The arguments are relative paths, so they mean files in the picked folder only when the
        // process starts there.
        second.setWorkingDirectory(pickedFolder.path());
        second.start(QStringLiteral(KESTRIN_APP_PATH), arguments);
        // The first instance answers from this event loop.
        EXPECT_TRUE(spinUntil([&] { return second.state() == QProcess::NotRunning; }, 60000));
        // Reached while still running only if the wait timed out. Killing it keeps waitForFinished
        // from blocking further, and the exit status check then reports the failure.
        if (second.state() != QProcess::NotRunning) second.kill();
        second.waitForFinished();
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    };
    // Only the files are needed here; they are named by relative path on the command line, not by
    // the returned URLs.
    picked("L1/plan.pdf", planPdf());
    picked("L2/plan.pdf", pngBytes());
    startAgain({"L1/plan.pdf", "L2/plan.pdf"});
    settle();
    ASSERT_EQ(handed.size(), 1u);
    // The hand-over carries absolute paths in the order given: the receiving app has its own
    // working directory, where "L1/plan.pdf" would mean something else.
    EXPECT_EQ(handed[0], (QList<QUrl>{QUrl::fromLocalFile(pickedFolder.filePath("L1/plan.pdf")),
                                      QUrl::fromLocalFile(pickedFolder.filePath("L2/plan.pdf"))}));
    ASSERT_EQ(vm->drawings().size(), 2u);
    EXPECT_NE(vm->drawings()[0].localFilePath, vm->drawings()[1].localFilePath);
    // The last file imported is listed first, and it is the one that opens.
    EXPECT_EQ(vm->activeDrawing(), vm->drawings().front());
    EXPECT_EQ(storage().loadLocalDrawingsManifest(), vm->drawings());

    // Started with no file, it only brings the running app to the front.
    startAgain({});
    // The count went from one to two, so the start without files did reach the running app, with
    // an empty list.
    ASSERT_EQ(handed.size(), 2u);
    EXPECT_TRUE(handed[1].isEmpty());
    EXPECT_EQ(vm->drawings().size(), 2u);
}

TEST_F(Importing, FilesTheAppStartsWithGoToGeneralAndTheLastImportedOpens) {
    const QUrl missing = QUrl::fromLocalFile(pickedFolder.filePath("gone.jpg"));
    // The missing file comes last on purpose: its failure is then the message left standing, and
    // the drawing to open has to be the last one that was imported, not the last one named.
    run(vm->importAndOpen({pickedFile(), picked("Roof.png", pngBytes()), missing}));

    ASSERT_EQ(vm->drawings().size(), 2u);
    EXPECT_EQ(vm->drawings()[0].name, "Roof");
    EXPECT_EQ(vm->drawings()[1].name, "Level 2");
    for (const DrawingRecord& d : vm->drawings()) {
        EXPECT_EQ(d.projectId, 0);
        EXPECT_EQ(d.projectName, "General");
        EXPECT_EQ(d.syncState, StorageSyncState::localOnly);
    }
    // The front of the list is "Roof", the second of the three files.
    EXPECT_EQ(vm->activeDrawing(), vm->drawings().front());
    EXPECT_TRUE(startsWith(vm->statusBannerMessage(), "Import of \u201cgone.jpg\u201d failed: "));
    EXPECT_EQ(storage().loadLocalDrawingsManifest(), vm->drawings());
}

TEST_F(Importing, AFileTheAppStartsWithBeforeSigningInOpensOnceTheEngineerIsIn) {
    ASSERT_EQ(vm->rootScreen(), DrawingsViewModel::Screen::login);
    run(vm->importAndOpen({pickedFile()}));
    // The import may not jump past the login screen; the drawing waits for the engineer.
    EXPECT_EQ(vm->rootScreen(), DrawingsViewModel::Screen::login);

    // No run() or settle() follows, so the waiting drawing has to open within this call.
    vm->enterOfflineMode();
    EXPECT_EQ(vm->rootScreen(), DrawingsViewModel::Screen::editor);
    ASSERT_EQ(vm->drawings().size(), 1u);
    EXPECT_EQ(vm->activeDrawing(), vm->drawings().front());
}

TEST_F(Importing, FilesTheAppStartsWithLeaveAnOpenDrawingOpen) {
    run(vm->importLocalBlueprint(pickedFile(), 3, "Harbour School"));
    const DrawingRecord first = vm->drawings().front();
    // The import's file is already on this computer, so this opens it without any server being
    // there.
    run(vm->downloadAndOpenDrawing(first));
    run(vm->importAndOpen({pickedFile()}));
    // The new import is listed, yet the drawing being worked on stays in the editor.
    EXPECT_EQ(vm->drawings().size(), 2u);
    EXPECT_EQ(vm->activeDrawing(), first);

    // None imported: nothing opens.
    vm->closeDrawing();
    run(vm->importAndOpen({QUrl::fromLocalFile(pickedFolder.filePath("gone.pdf"))}));
    EXPECT_EQ(vm->activeDrawing(), std::nullopt);
}

// A signed-in engineer with drawing 7 downloaded; the server's copy of its markups has
// meanwhile gained three pins from a colleague.
class CloudSave : public ViewModelFixture {
protected:
    void SetUp() override {
        server.on("/files/plan.pdf", ScriptedResponse{200, "OK", {}, planBytes});
        // Always lists the drawing as it was first set up; only the answers about its markups
        // follow serverDocument.
        server.onAction("get_project_data", [this](const RecordedRequest&) {
            return projectDataAnswer(sampleUser(), {drawing});
        });
        server.onAction("get_drawing_annotation", [this](const RecordedRequest&) {
            const Json answer = {{"success", true},
                                 {"drawing", {{"annotations_data", serverDocument}}}};
            return ScriptedResponse::json(jsonBytes(answer));
        });
        // Keeps what is saved, so a later fetch returns it, as a real server would. A body without
        // markups changes nothing but is still answered with success.
        server.onAction("save_annotation", [this](const RecordedRequest& request) {
            const std::optional<Json> body = parseJsonText(request.body.toStdString());
            if (body && body->contains("annotations_data")) {
                serverDocument = (*body)["annotations_data"].get<std::string>();
            }
            return ScriptedResponse::json(R"({"success":true})");
        });
        storage().setBaseUrl(server.baseUrl());
        storage().saveCachedUser(sampleUser());
        start();
        settle();
        run(vm->downloadAndOpenDrawing(vm->drawings().front()));
        ASSERT_TRUE(vm->activeDrawing());
        // Set after the download, so the two sides have drifted apart: the base on this computer
        // has the pin at (100, 100), and the server has that pin and three more.
        serverDocument =
            documentWithPins({pinAt(100, 100), pinAt(300, 300), pinAt(600, 600), pinAt(900, 900)});
    }

    // Needs an open drawing, which SetUp has asserted; a test that closes it must not call this.
    DrawingRecord open() const { return *vm->activeDrawing(); }

    ScriptedHttpServer server;
    DrawingRecord drawing = serverDrawing(7, "files/plan.pdf", documentWithPins({pinAt(100, 100)}));
    std::string serverDocument;
    // The engineer kept the base pin and added one.
    PageMap edited = pagesWithPins({pinAt(100, 100), pinAt(1200, 100)});
};

// A three-way merge with its numbers: one pin in the base that both sides kept, one added here and
// three added by colleagues make the five pins sent. The three count as preserved in the status
// line.
TEST_F(CloudSave, KeepsColleaguesMarkupsAndMakesTheMergedDocumentTheNewBase) {
    run(vm->saveAnnotationsToCloud(open(), edited, 25.0));

    EXPECT_EQ(vm->statusBannerMessage(), "Synced to Cloud (+preserved 3 team markup items).");
    const QList<RecordedRequest> saves = server.actions("save_annotation");
    ASSERT_EQ(saves.size(), 1);
    const Json sent = parseJsonText(saves.front().body.toStdString()).value_or(Json());
    EXPECT_EQ(sent.value("drawing_id", 0), 7);
    EXPECT_EQ(sent.value("user_id", 0), 5);
    EXPECT_EQ(sent.value("scale_ratio", 0.0), 25.0);
    const PageMap merged = AnnotationsEnvelope::parse(sent.value("annotations_data", ""));
    ASSERT_EQ(merged.count(1), 1u);
    EXPECT_EQ(merged.at(1).pins.size(), 5u);

    ASSERT_TRUE(vm->activeDrawing());
    const DrawingRecord synced = open();
    EXPECT_EQ(synced.syncState, StorageSyncState::downloaded);
    EXPECT_EQ(synced.annotationsData, sent.value("annotations_data", ""));
    // Had the base stayed at one pin, the next save would take the colleagues' pins for additions
    // made here.
    EXPECT_EQ(synced.baseServerAnnotationsData, synced.annotationsData);
    EXPECT_EQ(synced.scaleRatio, 25.0);
    EXPECT_EQ(vm->drawings(), std::vector<DrawingRecord>{synced});
    EXPECT_EQ(storage().loadLocalDrawingsManifest(), vm->drawings());
    EXPECT_FALSE(vm->isLoading());

    // Nothing changed since: the same document again, nothing kept from the team.
    run(vm->saveAnnotationsToCloud(open(), merged, 25.0));
    // Base, edit and server copy are now the same document, so no team items are counted and the
    // plain message appears.
    EXPECT_EQ(vm->statusBannerMessage(), "Saved & Synced to " + server.hostAndPort() + " Cloud!");
    EXPECT_EQ(open().annotationsData, synced.annotationsData);
}

TEST_F(CloudSave, AColleaguesDeletionIsSentAndTheStatusLineSaysSo) {
    // The colleague deleted the base pin the engineer left alone, and placed three.
    serverDocument = documentWithPins({pinAt(300, 300), pinAt(600, 600), pinAt(900, 900)});
    // The base pin is in the engineer's edit but gone from the server. As the engineer did not
    // change it, the colleague's deletion wins, leaving the new pin and the colleague's three.
    run(vm->saveAnnotationsToCloud(open(), edited, 25.0));

    EXPECT_EQ(vm->statusBannerMessage(),
              "Synced to Cloud (+preserved 3 team markup items); 1 markup removed by colleagues");
    const QList<RecordedRequest> saves = server.actions("save_annotation");
    ASSERT_EQ(saves.size(), 1);
    const Json sent = parseJsonText(saves.front().body.toStdString()).value_or(Json());
    EXPECT_EQ(AnnotationsEnvelope::parse(sent.value("annotations_data", "")),
              pagesWithPins({pinAt(1200, 100), pinAt(300, 300), pinAt(600, 600), pinAt(900, 900)}));
    EXPECT_EQ(open().annotationsData, sent.value("annotations_data", ""));
}

TEST_F(CloudSave, APhoneSaveMarksTheDrawingModifiedOfflineInPlace) {
    // Counts both kinds of model signal: a reset would rebuild the whole list, while a data change
    // touches one row.
    int resets = 0;
    int changedRows = 0;
    QObject::connect(vm->drawingList(), &QAbstractItemModel::modelReset, [&] { ++resets; });
    QObject::connect(vm->drawingList(), &QAbstractItemModel::dataChanged, [&] { ++changedRows; });
    vm->saveAnnotationsToPhone(open(), edited, std::nullopt);
    EXPECT_EQ(resets, 0);  // the list screen keeps its place
    EXPECT_EQ(changedRows, 1);
    EXPECT_EQ(vm->statusBannerMessage(), "Saved on this computer (Offline-ready).");
    // The open drawing is updated along with its row, so editor and list do not show different
    // states.
    EXPECT_EQ(open().syncState, StorageSyncState::modifiedOffline);
    EXPECT_TRUE(open().isSavedOnPhone());
    EXPECT_EQ(open().annotationsData, AnnotationsEnvelope::serialize(edited));
    EXPECT_EQ(vm->drawings(), std::vector<DrawingRecord>{open()});
    EXPECT_FALSE(vm->isLoading());
    // The list and the editor were right straight after the call; only the manifest needs pending
    // work to finish before it is compared.
    settle();
    EXPECT_EQ(storage().loadLocalDrawingsManifest(), vm->drawings());
}

// Without the server's markups there is nothing to merge with, and sending the edit alone would
// overwrite what colleagues added. So each of these answers must keep the work here and send
// nothing.
TEST_F(CloudSave, DoesNotPushWhenTheServersMarkupsCannotBeHad) {
    ScriptedResponse cut = ScriptedResponse::json(R"({"success":true,"drawing":{}})");
    cut.cutAfter = 4;
    struct Case {
        ScriptedResponse answer;
        std::string reason;  // what follows "Cloud sync deferred: "
    };
    // The first case has a well-formed body under status 503, so the status has to be checked
    // before the body is used. The fourth is the reverse, a page of HTML sent where JSON is
    // expected.
    const std::vector<Case> cases = {
        {ScriptedResponse::json(R"({"success":true,"drawing":{"annotations_data":"{}"}})", 503),
         ""},
        {ScriptedResponse::htmlPage(502, "Bad Gateway", "<html>down</html>"), ""},
        {ScriptedResponse::json(R"({"success":false})"),
         "The server did not send the drawing's markups"},
        {ScriptedResponse::json("<html>maintenance</html>"),
         "The server's answer could not be read"},
        {cut, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.body.toStdString());
        server.onAction("get_drawing_annotation", c.answer);
        run(vm->saveAnnotationsToCloud(open(), edited, 25.0));

        // The server's record of requests grows over the whole loop, so being empty here also
        // covers the cases before this one.
        EXPECT_TRUE(server.actions("save_annotation").isEmpty()) << "nothing is sent";
        EXPECT_TRUE(startsWith(vm->statusBannerMessage(),
                               "Saved on this computer. Cloud sync deferred: " + c.reason))
            << vm->statusBannerMessage().value_or("(none)");
        EXPECT_EQ(open().syncState, StorageSyncState::modifiedOffline);
        EXPECT_EQ(open().annotationsData, AnnotationsEnvelope::serialize(edited));
        EXPECT_EQ(storage().loadLocalDrawingsManifest(), vm->drawings());
        EXPECT_FALSE(vm->isLoading());
    }
}

// Here the fetch and merge work and only the final save is refused, so the drawing must not be
// marked as synced.
TEST_F(CloudSave, APushTheServerRefusesLeavesThePhoneCopyForLater) {
    server.onAction("save_annotation", ScriptedResponse::json(R"({"success":false})"));
    run(vm->saveAnnotationsToCloud(open(), edited, std::nullopt));
    EXPECT_EQ(vm->statusBannerMessage(),
              "Saved on this computer. Cloud sync deferred: Failed to save annotations to server");
    EXPECT_EQ(open().syncState, StorageSyncState::modifiedOffline);
    EXPECT_FALSE(vm->isLoading());
}

// The engineer is signed in and the server is reachable, yet a cloud save of an import stays
// local, because the server has no drawing to attach the markups to.
TEST_F(CloudSave, AnImportIsSavedOnThePhoneOnly) {
    QTemporaryDir picked;
    QFile file(picked.filePath("sketch.png"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pngBytes());
    file.close();
    run(vm->importLocalBlueprint(QUrl::fromLocalFile(file.fileName()), 1, "Riverside"));
    const DrawingRecord imported = vm->drawings().front();

    run(vm->saveAnnotationsToCloud(imported, edited, std::nullopt));
    EXPECT_EQ(vm->statusBannerMessage(), "Saved on this computer (Offline / Local blueprint).");
    const DrawingRecord saved = vm->drawings().front();
    // Stays localOnly rather than modifiedOffline, which would mark it as having changes for the
    // server.
    EXPECT_EQ(saved.syncState, StorageSyncState::localOnly);
    EXPECT_EQ(saved.annotationsData, AnnotationsEnvelope::serialize(edited));
    EXPECT_EQ(open().localId, "srv_7") << "saving another drawing does not open it";
    EXPECT_TRUE(server.actions("get_drawing_annotation").isEmpty());
    EXPECT_TRUE(server.actions("save_annotation").isEmpty());
    EXPECT_FALSE(vm->isLoading());
}

TEST_F(CloudSave, TheOfflinePlaceholderNeverPushes) {
    vm->logout();
    // With the cached user gone too, offline mode has nobody to fall back on and uses the
    // placeholder, whose id is 0.
    storage().saveCachedUser(std::nullopt);
    vm->enterOfflineMode();
    ASSERT_EQ(vm->currentUser()->id, 0);
    run(vm->saveAnnotationsToCloud(vm->drawings().front(), edited, std::nullopt));
    EXPECT_EQ(vm->statusBannerMessage(), "Saved on this computer (Offline / Local blueprint).");
    // Unlike an import, drawing 7 exists on the server, so its changes are marked as waiting to be
    // uploaded.
    EXPECT_EQ(vm->drawings().front().syncState, StorageSyncState::modifiedOffline);
    EXPECT_TRUE(server.actions("save_annotation").isEmpty());
}

}  // namespace
}  // namespace kestrin::app::testing
