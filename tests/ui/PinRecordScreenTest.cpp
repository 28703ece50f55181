// Pins as installation records through the real window: a double click opens the pin editor,
// where the engineer sets the label, status and note; Enter opens it on a selected pin; the
// markups panel counts the statuses; and the share sheet writes the markup register and report.
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QPdfDocument>

#include <QProcess>
#include <QTemporaryDir>

#include "DevServerProcess.h"
#include "EditorScreenBase.h"
#include "HttpClient.h"
#include "MarkupBuilders.h"
#include "model/AnnotationsEnvelope.h"
#include "model/PinStatus.h"
#include "services/network/KestrinApiClient.h"
#include "services/storage/SettingsStore.h"

namespace kestrin::ui::testing {
namespace {

class PinRecordScreen : public EditorScreenBase {
protected:
    // Looked up on each call and possibly null, which dialogShown() takes as not shown, so the
    // tests can poll it before the dialog exists.
    QObject* dialog() { return object("pinRecordDialog"); }
    bool dialogShown() { return dialog() && dialog()->property("visible").toBool(); }
};

TEST_F(PinRecordScreen, ADoubleClickOpensThePinEditorAndSavesLabelStatusAndNote) {
    openOnDeviceOffline(planOnDevice());
    QTest::keyClick(window, Qt::Key_P);  // the pin tool
    ASSERT_EQ(editor().activeTool(), "pin");
    tapCanvas(0.5, 0.5);
    ASSERT_EQ(page().pins.size(), 1u);
    EXPECT_EQ(page().pins[0].type, "Standard Pin 1");

    // The pin tool is still active, so this gesture could also place pins. It has to open the pin
    // under the pointer instead, hence the count checked below.
    QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, onCanvas(0.5, 0.5));
    ASSERT_TRUE(waitFor([&] { return dialogShown(); }, 3000));
    EXPECT_EQ(page().pins.size(), 1u) << "the double click placed no second pin";
    EXPECT_EQ(text("pinLabelField"), "Standard Pin 1");
    // The label is selected: typing replaces it.
    typeText("SD-L1-014");
    ASSERT_TRUE(click("pinStatusChoice"));
    // Two steps down from the status of a fresh pin must arrive at installed, so this part depends
    // on the order of the choices in the list.
    QTest::keyClick(window, Qt::Key_Down);
    QTest::keyClick(window, Qt::Key_Down);
    QTest::keyClick(window, Qt::Key_Return);
    // Moves the focus out of the status choice, so that the next typing goes into the note.
    ASSERT_TRUE(click("pinNoteField"));
    typeText("Needs a longer bracket");
    screenshot("editor-pin-record-dialog");
    ASSERT_TRUE(click("pinSaveButton"));
    // The save is judged only after the dialog has gone; the page's pin is then read back from the
    // editor's state and not from the fields.
    ASSERT_TRUE(waitFor([&] { return !dialogShown(); }, 3000));

    ASSERT_EQ(page().pins.size(), 1u);
    EXPECT_EQ(page().pins[0].type, "SD-L1-014");
    EXPECT_EQ(pinStatusOf(page().pins[0]), PinStatus::installed);
    EXPECT_EQ(page().pins[0].note, "Needs a longer bracket");
    screenshot("editor-pin-installed-ring");

    // Enter on the selected pin opens the editor again, with what was saved; Escape closes it.
    QTest::keyClick(window, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return dialogShown(); }, 3000));
    EXPECT_EQ(text("pinLabelField"), "SD-L1-014");
    EXPECT_EQ(text("pinNoteField"), "Needs a longer bracket");
    QTest::keyClick(window, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !dialogShown(); }, 3000));
    EXPECT_EQ(page().pins[0].type, "SD-L1-014");

    // A prefix set for the type numbers its next pins, on this device from now on.
    QTest::keyClick(window, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return dialogShown(); }, 3000));
    ASSERT_TRUE(click("pinPrefixField"));
    // Clears whatever prefix the field already holds, so the stored value is exactly what is typed
    // next.
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    typeText("SD-L1-");
    ASSERT_TRUE(click("pinSaveButton"));
    ASSERT_TRUE(waitFor([&] { return !dialogShown(); }, 3000));
    // The setting is a JSON object from pin type to prefix; its key is "Standard Pin", without the
    // number of the label. A setting not written reads as "" and fails the comparison.
    EXPECT_EQ(vm->api().defaults().settings().text("kestrin_pin_label_prefixes").value_or(""),
              R"({"Standard Pin":"SD-L1-"})");
    tapCanvas(0.3, 0.3);
    ASSERT_EQ(page().pins.size(), 2u);
    // Numbering carries on from the label typed by hand earlier and keeps its three digits:
    // SD-L1-014 is followed by SD-L1-015, not by SD-L1-15 or SD-L1-001.
    EXPECT_EQ(page().pins[1].type, "SD-L1-015");

    // The markups panel counts the statuses and filters by one.
    ASSERT_TRUE(click("markupsButton"));
    ASSERT_TRUE(waitFor([&] { return shown("markupStatusFilter"); }, 3000));
    const QStringList choices = editor().markupStatusChoices();
    // Only the first pin was set to installed. The pin just placed must not add to this count.
    EXPECT_TRUE(choices.contains("Installed (1)")) << choices.join(" | ").toStdString();
    EXPECT_TRUE(choices.contains("Defective (0)"));
    // The filter takes an index into the choices, where the statuses start at 1, so the enum value
    // is shifted by one.
    editor().setMarkupStatus(1 + static_cast<int>(PinStatus::defective));
    EXPECT_TRUE(waitFor([&] { return editor().markupEntries().isEmpty(); }, 3000));
    editor().setMarkupStatus(1 + static_cast<int>(PinStatus::installed));
    // Two entries for one pin: its group's heading and the pin itself. Under defective the list
    // was wholly empty, so a group without matches shows no heading either.
    EXPECT_TRUE(waitFor([&] { return editor().markupEntries().size() == 2; }, 3000))
        << "the installed pin under its group";
    screenshot("editor-markups-status-filter");
}

TEST_F(PinRecordScreen, ThePinToolPlacesAPinInsideARectangle) {
    DrawingRecord plan = planOnDevice();
    PageMap pages;
    // Large enough to lie under the tapped point, so the click hits a shape. With the pin tool it
    // must place a pin there and not pick the rectangle.
    pages[1].shapes.push_back(kestrin::testing::shape("rect", 0, 0, 4000, 4000));
    plan.annotationsData = AnnotationsEnvelope::serialize(pages);
    openOnDeviceOffline(plan);
    QTest::keyClick(window, Qt::Key_P);  // the pin tool
    ASSERT_EQ(editor().activeTool(), "pin");
    tapCanvas(0.45, 0.45);
    ASSERT_EQ(page().pins.size(), 1u);
    // The selection has to be the new pin, index 0 among the pins, and not the rectangle, which
    // was there first.
    EXPECT_EQ(editor().state().selection.selectedElement,
              (editor::SelectedElementRef{editor::ElementKind::pin, 0}));
}

TEST_F(PinRecordScreen, TheShareSheetWritesTheMarkupRegisterAndReport) {
    DrawingRecord plan = planOnDevice();
    PageMap pages;
    // Type, label, position and author's id come back in the register row below, where id 7 is
    // written as "User 7".
    PinAnnotation pin = kestrin::testing::device("Smoke Detector", "SD-L1-014", 300, 250, 7);
    pin.status = "defective";
    // The leading "=" is deliberate: a spreadsheet would take such a cell for a formula. The
    // register must put an apostrophe before it, while the PDF report shows the note as it was
    // written.
    pin.note = "=cracked housing";
    pages[1].pins.push_back(pin);
    plan.annotationsData = AnnotationsEnvelope::serialize(pages);
    openOnDeviceOffline(plan);
    ASSERT_TRUE(click("exportButton"));
    // Waits for the export to finish as well as for the sheet to show, since the buttons below are
    // used straight away.
    ASSERT_TRUE(waitFor([&] { return shown("shareMarkupRegister") && !editor().busy(); }));
    screenshot("editor-share-handover");

    ASSERT_TRUE(click("shareMarkupRegister"));
    QObject* registerDialog = object("saveMarkupRegisterDialog");
    ASSERT_NE(registerDialog, nullptr);
    ASSERT_TRUE(waitFor([&] { return registerDialog->property("visible").toBool(); }, 3000));
    // The register is already written at this path when the dialog appears, so the test can turn
    // the dialog down and still read the file.
    const QString csvPath = registerDialog->property("filePath").toString();
    EXPECT_TRUE(csvPath.endsWith("Level 2 East_Markup_Register.csv")) << csvPath.toStdString();
    QMetaObject::invokeMethod(registerDialog, "reject");
    QFile csv(csvPath);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // Compared byte for byte: the UTF-8 mark at the front, CRLF line ends, and a row with all 16
    // columns. After 300 and 250 come five empty cells, x_real to unit, and then 0 photos.
    EXPECT_EQ(csv.readAll(),
              QByteArray("\xEF\xBB\xBFpage,kind,trade,device_type,label,status,note,author,x,y,"
                         "x_real,y_real,length,area,unit,photos\r\n"
                         "1,pin,Fire Alarm System,Smoke Detector,SD-L1-014,defective,"
                         "'=cracked housing,User 7,300,250,,,,,,0\r\n"));

    ASSERT_TRUE(click("shareMarkupReport"));
    QObject* reportDialog = object("saveMarkupReportDialog");
    ASSERT_NE(reportDialog, nullptr);
    ASSERT_TRUE(waitFor([&] { return reportDialog->property("visible").toBool(); }));
    const QString pdfPath = reportDialog->property("filePath").toString();
    EXPECT_TRUE(pdfPath.endsWith("Level 2 East_Markup_Report.pdf")) << pdfPath.toStdString();
    // As with the register, the dialog is dismissed and the file it offers is read directly.
    QMetaObject::invokeMethod(reportDialog, "reject");
    QPdfDocument report;
    ASSERT_EQ(report.load(pdfPath), QPdfDocument::Error::None);
    // One pin gives two pages: the first names the statuses, the second holds the pin's own entry.
    ASSERT_EQ(report.pageCount(), 2);
    EXPECT_TRUE(report.getAllText(0).text().contains("Defective"));
    const QString entry = report.getAllText(1).text();
    EXPECT_TRUE(entry.contains("SD-L1-014")) << entry.toStdString();
    EXPECT_TRUE(entry.contains("Note: =cracked housing")) << entry.toStdString();
}

// Drags `files` from outside the window and drops them at `at` (window coordinates).
void dropFiles(QQuickWindow* window, const QList<QUrl>& files, QPoint at) {
    // Lives on the stack, which is enough because sendEvent handles each event before it returns.
    // What the app does later must not rely on this object.
    QMimeData mime;
    mime.setUrls(files);
    // Enter, move and drop are sent in the order of a real drag. Qt Quick hands a drop to the
    // items that took the drag when it entered, so a drop sent alone would reach nobody.
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
}

TEST_F(PinRecordScreen, APngDroppedOnTheCanvasBecomesAPhotoMarkerWithItsPicture) {
    openOnDeviceOffline(planOnDevice());
    QImage picture(320, 240, QImage::Format_RGB32);
    picture.fill(QColor("#2f6fdf"));
    // The temporary painter ends with this statement, which frees the image for saving.
    QPainter(&picture).fillRect(QRect(0, 120, 320, 120), QColor("#f2c230"));
    const QString png = folder.filePath("bracket fitted.png");
    ASSERT_TRUE(picture.save(png));
    // Carries a picture's suffix but holds plain text, so the app has to look at the content to
    // turn it down.
    const QString text = folder.filePath("notes.png");
    {
        // The inner scope closes the file, so its bytes are on disk before the drop.
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
    }

    // Both files go in one drop: the bad one must not hold up the good one, and the good one must
    // not hide the message about the other.
    dropFiles(window, {QUrl::fromLocalFile(png), QUrl::fromLocalFile(text)}, onCanvas(0.5, 0.5));
    ASSERT_TRUE(waitFor([&] { return page().photos.size() == 1; }, 3000));
    const PhotoAnnotation photo = page().photos[0];
    // The caption is the file's name without its suffix.
    EXPECT_EQ(photo.caption, "bracket fitted");
    ASSERT_TRUE(photo.localPath);
    const QString copy = QString::fromStdString(*photo.localPath);
    // The marker points to a copy in the app's own folder, so it does not depend on the dropped
    // file staying where it was.
    EXPECT_TRUE(copy.startsWith(services::AppPaths::fromEnvironment().blueprintsDirectory()))
        << copy.toStdString();
    EXPECT_EQ(QImage(copy).size(), QSize(320, 240)) << "the picture copied as it is";
    EXPECT_TRUE(waitFor([&] { return editor().notice().contains("notes.png"); }, 3000))
        << "what is not a picture is said";

    // Hovering the marker shows its picture beside it.
    QTest::mouseMove(window, onCanvas(0.5, 0.5));
    ASSERT_TRUE(waitFor([&] { return shown("photoPreviewImage"); }, 3000));
    QQuickItem* preview = item("photoPreviewImage");
    // Status 1 is Image.Ready in QML. The item can be visible while its picture is still loading,
    // so being shown is not enough.
    EXPECT_TRUE(waitFor([&] { return preview->property("status").toInt() == 1; }, 3000))
        << "the image is ready";
    screenshot("editor-photo-hover");

    // A double click opens it large.
    QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, onCanvas(0.5, 0.5));
    ASSERT_TRUE(waitFor([&] { return shown("largePhotoImage"); }, 3000));
    screenshot("editor-photo-large");
    QTest::keyClick(window, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !shown("largePhotoImage"); }, 3000));

    // The markups panel shows it with its picture small.
    ASSERT_TRUE(click("markupsButton"));
    ASSERT_TRUE(waitFor([&] { return shown("photoThumbnail_0"); }, 3000));
    screenshot("editor-photo-panel");
}

// The photo's way to a colleague: dropped in the real window, cloud-saved, then seen and
// downloaded by a second device (`kestrin session`), and refused to another company.
class PhotoCloudScreen : public PinRecordScreen {
protected:
    // GoogleTest destroys the fixture's members after TearDown, so close() runs while the server
    // is still up.
    void TearDown() override { close(); }
    // Each test gets a fresh server with the demo data, so nothing saved in one test is found by
    // another.
    kestrin::testing::DevServerProcess server{{"--seed", "demo"}};
};

TEST_F(PhotoCloudScreen, ACloudSavedPhotoReachesAColleaguesDeviceAndNoOtherCompany) {
    ASSERT_TRUE(server.started()) << server.startError().toStdString();
    // Has to be set before signing in, as the server's address is known only once it has started.
    serverUrl = server.baseUrl();
    signInAndOpenFirstCard(demoEmail, demoPassword);
    // A failed ASSERT inside a helper leaves only the helper. Without this check the test would go
    // on with no drawing open.
    if (HasFatalFailure()) return;
    const std::string localId = vm->activeDrawing()->localId;

    QImage picture(200, 150, QImage::Format_RGB32);
    picture.fill(QColor("#c0392b"));
    const QString png = folder.filePath("riser valve.png");
    ASSERT_TRUE(picture.save(png));
    // The demo drawing may already have photos, so the drop is judged by the growth of the count,
    // and the new photo is read from the end of the list.
    const std::size_t before = page().photos.size();
    dropFiles(window, {QUrl::fromLocalFile(png)}, onCanvas(0.5, 0.5));
    ASSERT_TRUE(waitFor([&] { return page().photos.size() == before + 1; }, 3000));

    ASSERT_TRUE(click("saveCloudButton"));
    ASSERT_TRUE(waitFor([&] { return !vm->isLoading(); }));
    // The end of loading is not taken as proof of the upload: the url is waited for on its own,
    // because the checks below all use it.
    ASSERT_TRUE(waitFor([&] { return !page().photos.back().url.empty(); }, 5000))
        << "the editor takes the url the upload answered";
    const std::string url = page().photos.back().url;
    EXPECT_TRUE(url.starts_with("files/photo_d")) << url;

    // A colleague's device sees the marker and downloads its picture.
    QTemporaryDir colleague;
    QProcess session;
    // A separate process with its own data folder shares nothing with the window under test, so
    // the picture can reach it only through the server. The commands run in one session: sign in,
    // open the same drawing by its id, list the photos.
    session.start(
        QStringLiteral(KESTRIN_TOOL_PATH),
        {"session", "--data-dir", colleague.path(), "login", serverUrl, "sam@demo.kestrin.example",
         "demo-sam-2026", "open", QString::fromStdString(localId), "photos"});
    ASSERT_TRUE(session.waitForFinished(120000));
    ASSERT_EQ(session.exitCode(), 0) << session.readAllStandardError().toStdString();
    const QList<QByteArray> lines = session.readAllStandardOutput().trimmed().split('\n');
    // The commands before "photos" may print lines of their own, so only the last line is parsed.
    const Json seen = Json::parse(lines.back().toStdString());
    const Json& photos = seen["photos"];
    // Matched by url, as other photos may be on the drawing. The default "" keeps an entry without
    // a url from throwing.
    const auto found = std::find_if(photos.begin(), photos.end(),
                                    [&](const Json& p) { return p.value("url", "") == url; });
    ASSERT_NE(found, photos.end()) << seen.dump();
    EXPECT_EQ(found->value("caption", ""), "riser valve");
    const QString file = QString::fromStdString(found->value("file", ""));
    // The file must lie in the colleague's folder; the first device's path would also open on this
    // machine and prove nothing.
    EXPECT_TRUE(file.startsWith(colleague.path())) << file.toStdString();
    QFile downloaded(file);
    QFile original(png);
    ASSERT_TRUE(downloaded.open(QIODevice::ReadOnly));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(downloaded.readAll(), original.readAll()) << "the picture as it was dropped";

    // Another company's session gets the 404 of a missing file.
    kestrin::testing::HttpClient casey(server.baseUrl());
    // The sign-in has to succeed first, so that the 404 below is the answer to a valid session of
    // another company and not to a missing one.
    ASSERT_EQ(casey.login("casey@northgate.kestrin.example", "demo-casey-2026").status, 200);
    // The stored url is relative ("files/photo_d…"), hence the slash. A 404, unlike a 403, does
    // not tell the other company that the file exists.
    EXPECT_EQ(casey.get("/" + QString::fromStdString(url)).status, 404);
}

}  // namespace
}  // namespace kestrin::ui::testing
