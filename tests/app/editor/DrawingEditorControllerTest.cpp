// The editor controller's Qt interface on a real blueprint: its properties read the editor's
// values, its controls change the editor and announce it, saves hand over the serialised
// document, and the export writes a real PDF without blocking the caller.
#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>

#include <QDir>
#include <QFile>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "EditorTestDrawings.h"
#include "MarkupBuilders.h"
#include "app/editor/DrawingEditorController.h"
#include "editor/EditorDocument.h"
#include "editor/ViewTransform.h"
#include "services/drawing/PageSource.h"
#include "services/storage/AppPaths.h"

namespace kestrin::app {
namespace {

// The canvas of these tests shows the 1200 x 900 page at scale 1: canvas points are page points.
const QSizeF kCanvas(1200, 900);

// A press and release on one spot: start and current point are equal in both calls, so the gesture
// carries no movement. The tests use it to place texts and pins.
void tap(DrawingEditorController& controller, QPointF at) {
    controller.dragChanged(at, at, kCanvas);
    controller.dragEnded(at, at, kCanvas);
}

// The first call has both points at the start and stands for the press. The second keeps the start
// and jumps to the end in one move, and the third releases there.
void drag(DrawingEditorController& controller, QPointF from, QPointF to) {
    controller.dragChanged(from, from, kCanvas);
    controller.dragChanged(from, to, kCanvas);
    controller.dragEnded(from, to, kCanvas);
}

// Reads the page now active out of the controller's state. The tests call it afresh after each
// action instead of keeping the reference across a change to the document.
const PageAnnotations& page(const DrawingEditorController& controller) {
    return editor::activePageView(controller.state());
}

// Exports go to the temporary folder under a data directory of the test's own.
class ScopedDataDir {
public:
    // The folder member is constructed before this body runs, so its path exists when the variable
    // is set. The variable belongs to the whole process, so an instance must be declared before
    // the export that is to use it.
    ScopedDataDir() { qputenv("KESTRIN_DATA_DIR", dir_.path().toUtf8()); }
    // Clears the variable instead of restoring an earlier value, so two of these must not overlap.
    // The folder itself is removed after this body, when the member is destroyed.
    ~ScopedDataDir() { qunsetenv("KESTRIN_DATA_DIR"); }
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
};

TEST(DrawingEditorControllerTest, LoadsTheBlueprintAndPagesThroughIt) {
    DrawingEditorController controller;
    // Attached before the load, so the counts below run from the start: 1 for the load, 2 once the
    // page image arrives, 3 for the page change.
    QSignalSpy changes(&controller, &DrawingEditorController::editorChanged);
    EXPECT_FALSE(controller.loaded());
    controller.load(testing::planDrawing(), 7);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_TRUE(controller.loaded());
    EXPECT_EQ(controller.drawingName(), "Level 2/East: A");
    EXPECT_EQ(controller.totalPages(), 2);
    EXPECT_EQ(controller.pageLabel(), "1 / 2");
    EXPECT_TRUE(controller.pageNavigationShown());
    EXPECT_FALSE(controller.previousPageEnabled());
    EXPECT_TRUE(controller.nextPageEnabled());
    // The page's size is known at once; its image is made on a worker and arrives later.
    EXPECT_EQ(editor::pageSize(controller.state()), (editor::SizeValue{1200, 900}));
    // Nothing has run the event loop since the load, so the image cannot have been delivered in
    // between.
    EXPECT_TRUE(controller.pageImagePending());
    // The wait runs the event loop, which lets the worker's result reach the controller. It
    // returns as soon as the image is there; the 20 seconds are only an upper limit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller.pageImagePending(); }, 20000));
    EXPECT_EQ(changes.count(), 2);
    ASSERT_NE(controller.state().document.pageImage, nullptr);
    EXPECT_EQ(controller.state().document.pageImage->sizeInPoints(), (render::Size{1200, 900}));
    // Holds its own share of the first page's image. That keeps the object alive while page 2
    // shows, so the pointer comparison at the end cannot be met by a new image at a reused
    // address.
    const auto firstImage = controller.state().document.pageImage;

    controller.nextPage();
    // The change of page is announced at once, before the image of page 2 is there.
    EXPECT_EQ(changes.count(), 3);
    EXPECT_EQ(controller.pageLabel(), "2 / 2");
    EXPECT_TRUE(controller.previousPageEnabled());
    EXPECT_FALSE(controller.nextPageEnabled());
    EXPECT_EQ(controller.currentPage(), 2);

    // Back to a page just shown: its image is kept and shows at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller.pageImagePending(); }, 20000));
    controller.previousPage();
    // Checked without any wait: a page rendered anew would still be pending here.
    EXPECT_FALSE(controller.pageImagePending());
    // Compares pointers, not pixels: it must be the very same image object, not an equal one
    // rendered again.
    EXPECT_EQ(controller.state().document.pageImage, firstImage);
}

// A page change while a page renders shows the new page's image; the old render never lands.
TEST(DrawingEditorControllerTest, APageChangeDuringARenderShowsTheNewPage) {
    DrawingEditorController controller;
    // Kept in a variable because its file path is needed again below, to render page 2 apart from
    // the controller.
    const DrawingRecord plan = testing::planDrawing();
    controller.load(plan, 7);
    // Makes sure that page 1 is still under way when the page changes. Without this the test could
    // pass without meeting the case it is about.
    ASSERT_TRUE(controller.pageImagePending());
    controller.nextPage();
    ASSERT_TRUE(controller.pageImagePending());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller.pageImagePending(); }, 20000));
    // Whatever was under way for page 1 has had its chance to arrive by now.
    QTest::qWait(200);
    EXPECT_EQ(controller.currentPage(), 2);
    const auto* shown =
        dynamic_cast<const services::PageImage*>(controller.state().document.pageImage.get());
    // The state holds the image through a more general type, and the cast gives null for any other
    // kind of image. The test must stop here before the pointer is used.
    ASSERT_NE(shown, nullptr);
    const auto pageTwo = services::PageSource(QString::fromStdString(*plan.localFilePath))
                             .render(2, QtEditorHost::kPageDensity);
    ASSERT_TRUE(pageTwo);
    // Compares the pictures by content. Both must come from the same page at the same density,
    // which is why the reference uses the host's own constant.
    EXPECT_EQ(shown->image(), pageTwo->image());
}

TEST(DrawingEditorControllerTest, EveryControlChangesTheEditorAndAnnouncesIt) {
    DrawingEditorController controller;
    // Loaded before the spy is attached, so the load's own announcement is not counted.
    controller.load(testing::planDrawing(), 7);
    QSignalSpy changes(&controller, &DrawingEditorController::editorChanged);
    EXPECT_FALSE(controller.floatingToolbarShown()) << "pan tool, nothing selected";
    EXPECT_EQ(controller.toolsButtonLabel(), "Tools ▲");

    // One control and what it must leave behind. The check takes the controller as const, so it
    // can read the properties but not disturb the next step.
    struct Step {
        const char* name;
        std::function<void(DrawingEditorController&)> act;
        std::function<void(const DrawingEditorController&)> check;
    };
    using C = DrawingEditorController;
    // The steps share one controller and run in this order, and several rest on the one before:
    // the pin step, for example, shows that choosing a pin closes the palette the previous step
    // opened. Moving or removing a step can change what the later ones prove.
    const std::vector<Step> steps{
        {"line tool", [](C& c) { c.chooseTool("line"); },
         [](const C& c) {
             EXPECT_EQ(c.activeTool(), "line");
             EXPECT_TRUE(c.lineLike());
             EXPECT_TRUE(c.floatingToolbarShown());
             EXPECT_EQ(c.continuousLabel(), "☐ Continuous line");
         }},
        {"continuous line", [](C& c) { c.toggleContinuousLine(); },
         [](const C& c) {
             EXPECT_TRUE(c.continuousLineMode());
             EXPECT_EQ(c.continuousLabel(), "☑ Continuous line");
         }},
        {"colour", [](C& c) { c.chooseColor("#007AFF"); },
         [](const C& c) {
             // One choice is read back in three ways: the colour value, its name, and its place in
             // the palette, where index 1 is the second entry.
             EXPECT_EQ(c.currentColor(), "#007AFF");
             EXPECT_EQ(c.colorName(), "Blue");
             EXPECT_EQ(c.currentPaletteIndex(), 1);
         }},
        {"fill", [](C& c) { c.toggleFill(); },
         [](const C& c) {
             EXPECT_TRUE(c.fillOn());
             EXPECT_EQ(c.fillLabel(), "Fill (On)");
         }},
        {"border", [](C& c) { c.toggleBorder(); },
         [](const C& c) {
             // One toggle turns the border off, so a freshly loaded editor starts with it on,
             // whereas fill starts off.
             EXPECT_FALSE(c.borderOn());
             EXPECT_EQ(c.borderLabel(), "Border (Off)");
         }},
        {"width", [](C& c) { c.chooseWidth(6); },
         [](const C& c) {
             EXPECT_EQ(c.currentWidth(), 6);
             EXPECT_EQ(c.widthButtonLabel(), "6px ▼");
         }},
        {"move", [](C& c) { c.chooseMove(); },
         [](const C& c) {
             // The move control has no tool name of its own: the active tool then reads as
             // "select".
             EXPECT_EQ(c.activeTool(), "select");
             EXPECT_TRUE(c.moveActive());
         }},
        {"open palette", [](C& c) { c.toggleToolsMenu(); },
         [](const C& c) {
             EXPECT_TRUE(c.toolsMenuOpen());
             EXPECT_EQ(c.toolsButtonLabel(), "Tools ▼");
             EXPECT_FALSE(c.floatingToolbarShown());
         }},
        {"pin from the catalogue", [](C& c) { c.choosePin("Smoke Detector"); },
         [](const C& c) {
             EXPECT_EQ(c.activeTool(), "pin");
             EXPECT_EQ(c.selectedPinBaseType(), "Smoke Detector");
             EXPECT_TRUE(c.pinMenuLabel().contains("Smoke Detector ▼"));
             EXPECT_FALSE(c.toolsMenuOpen());
         }},
        {"calibrate",
         [](C& c) {
             // The pin step closed the palette, so it is opened again first. Otherwise the check
             // that calibration closes it would hold even if calibration left the palette alone.
             c.toggleToolsMenu();
             c.startCalibration();
         },
         [](const C& c) {
             EXPECT_TRUE(c.isCalibratingScale());
             EXPECT_EQ(c.activeTool(), "ruler");
             EXPECT_FALSE(c.toolsMenuOpen());
         }},
        {"focus", [](C& c) { c.toggleFocusMode(); },
         [](const C& c) {
             EXPECT_TRUE(c.focusMode());
             EXPECT_EQ(c.focusButtonLabel(), "✕");
         }},
        {"rotate view", [](C& c) { c.rotateView(); },
         [](const C& c) { EXPECT_EQ(c.rotationAngle(), 90); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Counted afresh for each step, so an announcement by an earlier control cannot stand in
        // for one that is absent here.
        const qsizetype before = changes.count();
        step.act(controller);
        // Asks for at least one announcement; a control that changes several things may announce
        // more than once.
        EXPECT_GT(changes.count(), before);
        step.check(controller);
    }
}

TEST(DrawingEditorControllerTest, TextPromptAddsALabelThatUndoAndRedoReverse) {
    DrawingEditorController controller;
    controller.load(testing::planDrawing(), 7);
    controller.chooseTool("text");
    // With the text tool a tap adds nothing yet: it opens the prompt, and the label is made when
    // the prompt is committed.
    tap(controller, {400, 300});
    ASSERT_TRUE(controller.showTextPrompt());
    EXPECT_EQ(controller.textPromptTitle(), "Add Text Label");
    EXPECT_EQ(controller.textPromptWithBorderLabel(), "Add (With Border)");
    EXPECT_EQ(controller.textPromptNoBorderLabel(), "Add (No Border)");

    // The blanks at both ends are there on purpose: the prompt gives the input back as typed, and
    // the commit trims it to "Riser A".
    controller.setTextPromptInput("  Riser A  ");
    EXPECT_EQ(controller.textPromptInput(), "  Riser A  ");
    // The argument says whether the label gets a border; false is the "Add (No Border)" choice.
    controller.commitText(false);
    EXPECT_FALSE(controller.showTextPrompt());
    ASSERT_EQ(page(controller).texts.size(), 1u);
    EXPECT_EQ(page(controller).texts[0].text, "Riser A");
    // The 7 is the number handed to load: a new markup is stamped with the user who opened the
    // drawing.
    EXPECT_EQ(page(controller).texts[0].userId, 7);
    // The new label is selected as it is placed, so the width read below is that label's and not
    // the toolbar's last choice.
    EXPECT_TRUE(controller.hasSelection());
    EXPECT_TRUE(controller.deleteEnabled());
    EXPECT_EQ(controller.currentWidth(), 0) << "a text without a border";
    EXPECT_TRUE(controller.canUndo());

    controller.undo();
    EXPECT_TRUE(page(controller).texts.empty());
    // A single undo empties the history, so adding the label is one step and the load itself left
    // nothing to undo.
    EXPECT_FALSE(controller.canUndo());
    EXPECT_TRUE(controller.canRedo());
    controller.redo();
    EXPECT_EQ(page(controller).texts.size(), 1u);
}

TEST(DrawingEditorControllerTest, LongPressOnATextOpensItForEditing) {
    PageMap pages;
    TextAnnotation text;
    text.x = 500;
    text.y = 400;
    text.text = "Riser B";
    // The map is keyed by page number counting from 1, so this is the page shown after the load.
    pages[1].texts = {text};
    DrawingEditorController controller;
    controller.load(testing::planDrawing(pages), 7);
    controller.chooseTool("select");

    // The text sits at (500, 400). This point is 40 to the right of that and 8 above it, which
    // falls on the words.
    const QPointF onText(540, 392);
    // Only the press is sent, and the release waits until the prompt is open. The long press is
    // recognised while the pointer stays down, and the wait below lets that time pass.
    controller.dragChanged(onText, onText, kCanvas);
    ASSERT_TRUE(controller.hasSelection()) << "the press selects the text";
    EXPECT_TRUE(QTest::qWaitFor([&] { return controller.showTextPrompt(); }, 10000));
    controller.dragEnded(onText, onText, kCanvas);
    // Checked again after the release: ending the gesture must neither close the prompt nor turn
    // the press into an ordinary tap.
    EXPECT_TRUE(controller.showTextPrompt());
    EXPECT_EQ(controller.textPromptTitle(), "Edit Text Label");
    EXPECT_EQ(controller.textPromptWithBorderLabel(), "Save (With Border)");
    EXPECT_EQ(controller.textPromptInput(), "Riser B");
}

TEST(DrawingEditorControllerTest, ScalePromptSetsTheScaleAndPostsTheStatus) {
    DrawingEditorController controller;
    controller.load(testing::planDrawing(), 7);
    QSignalSpy status(&controller, &DrawingEditorController::statusMessagePosted);
    // An invalid value means that the drawing as a whole has no scale.
    EXPECT_FALSE(controller.scaleRatio().isValid());
    controller.startCalibration();
    // The ruler runs from x = 100 to x = 400, so the length to be calibrated is 300 page units.
    drag(controller, {100, 100}, {400, 100});
    ASSERT_TRUE(controller.showScalePrompt());
    EXPECT_TRUE(page(controller).shapes.empty()) << "the calibration ruler is not kept";

    // A drawing of several pages: the page calibrated takes the scale.
    EXPECT_EQ(controller.scaleScopeChoices(), (QStringList{"This page", "Every page"}));
    // A comma is accepted as the decimal sign. With 1.5 m over 300 units, one unit is 1500 / 300 =
    // 5 mm, and a metre is 300 / 1.5 = 200 units, the value the page stores below.
    controller.setScaleMetersInput("1,5");
    EXPECT_EQ(controller.scalePromptReadout(), "1 page unit = 5.00 mm");
    controller.setScale();
    EXPECT_FALSE(controller.showScalePrompt());
    EXPECT_FALSE(controller.isCalibratingScale());
    EXPECT_EQ(page(controller).scales.unitsPerMetre, 200.0);
    // Scaling one page leaves the drawing's own scale unset.
    EXPECT_FALSE(controller.scaleRatio().isValid());
    // Stops the test if no message came, because the next line reads the first one.
    ASSERT_EQ(status.count(), 1);
    EXPECT_EQ(status.at(0).at(0).toString(), "Scale set for page 1: 1 page unit = 5.00 mm");

    // Every page: the drawing's own scale, which old readers see too.
    controller.startCalibration();
    drag(controller, {100, 100}, {400, 100});
    // The index into the scope choices listed above: 0 is "This page", 1 is "Every page".
    controller.chooseScaleScope(1);
    // No length is typed this time. The ruler is again 300 units long and the result again 200 per
    // metre, so the 1.5 entered before is still in force.
    controller.setScale();
    EXPECT_DOUBLE_EQ(controller.scaleRatio().toDouble(), 200.0);
    // The page's own scale is dropped when the whole drawing takes one; left in place, it would
    // still hold a separate value for this page.
    EXPECT_EQ(page(controller).scales.unitsPerMetre, std::nullopt);
    EXPECT_EQ(controller.statusMessage(), "Scale set for every page: 1 page unit = 5.00 mm");
}

TEST(DrawingEditorControllerTest, KnowsItsUnsavedChangesAndTakesANewerRecordIntoThem) {
    PageMap pages;
    // Markup on a page that is not shown. It has to survive the saving and merging below although
    // the test never opens page 2.
    pages[2].shapes = {testing::shape("rect", 10, 10, 90, 90)};
    DrawingEditorController controller;
    controller.load(testing::planDrawing(pages, 50.0), 7);
    EXPECT_FALSE(controller.unsavedChanges());
    EXPECT_EQ(controller.saveStateLabel(), "Saved and synced");
    controller.chooseTool("pin");
    tap(controller, {300, 200});
    ASSERT_EQ(page(controller).pins.size(), 1u);
    EXPECT_TRUE(controller.unsavedChanges());
    EXPECT_EQ(controller.saveStateLabel(), "Unsaved changes");

    QSignalSpy phone(&controller, &DrawingEditorController::saveToPhoneRequested);
    controller.saveToPhone();
    // The controller only asks for the save by signal. It stays unsaved until its holder reports
    // back through markSaved.
    EXPECT_EQ(phone.count(), 1) << "the holder saves";

    // The holder saved the pin on the device.
    DrawingRecord saved =
        testing::planDrawing(controller.state().document.allPagesAnnotations, 50.0);
    // The label follows the record's sync state: with this value it reads "Saved on this
    // computer", and with the state planDrawing gives it reads "Saved and synced".
    saved.syncState = StorageSyncState::modifiedOffline;
    // Takes the pages that were written along with the record. They equal what the editor holds
    // now, so no change is left over.
    controller.markSaved(saved, controller.state().document.allPagesAnnotations);
    EXPECT_FALSE(controller.unsavedChanges());
    EXPECT_EQ(controller.saveStateLabel(), "Saved on this computer");

    // The server's merged result brings a colleague's line on page 2 and keeps the pin.
    PageMap merged = controller.state().document.allPagesAnnotations;
    // The merged map starts as a copy of the editor's pages, so it already has the new pin; the
    // line is the one thing the editor has not seen.
    merged[2].shapes.push_back(testing::line(500, 500, 800, 500));
    DrawingRecord synced = testing::planDrawing(merged, 50.0);
    controller.takeRecord(synced);
    // Compares every page, so it shows both that the line arrived and that the pin and the
    // rectangle were kept.
    EXPECT_EQ(controller.state().document.allPagesAnnotations, merged);
    EXPECT_EQ(controller.saveStateLabel(), "Saved and synced");
}

TEST(DrawingEditorControllerTest, NoticesClearThemselvesUnlessTheyAreErrors) {
    DrawingEditorController controller;
    QSignalSpy notices(&controller, &DrawingEditorController::noticeChanged);
    controller.postNotice("Saved on this computer (Offline-ready).", false);
    EXPECT_EQ(controller.notice(), "Saved on this computer (Offline-ready).");
    // Allows three times a notice's lifetime, which leaves room for a slow machine; the wait ends
    // as soon as the notice is gone.
    EXPECT_TRUE(QTest::qWaitFor([&] { return controller.notice().isEmpty(); },
                                DrawingEditorController::kNoticeMilliseconds * 3));
    controller.postNotice("Download failed: gone", true);
    EXPECT_TRUE(controller.noticeIsError());
    // Waits out a full lifetime and 300 ms more, so a notice that was going to clear itself would
    // be gone by the check.
    QTest::qWait(DrawingEditorController::kNoticeMilliseconds + 300);
    EXPECT_EQ(controller.notice(), "Download failed: gone") << "an error stays";
    controller.dismissTopmost();  // Escape with nothing else open
    EXPECT_TRUE(controller.notice().isEmpty());
}

TEST(DrawingEditorControllerTest, ExportWritesTheAnnotatedPdfInTheBackground) {
    // Declared before the controller, so it is destroyed after it: the folder and the variable
    // outlast everything the controller does with them.
    ScopedDataDir data;
    PageMap pages;
    pages[2].shapes = {testing::shape("rect", 10, 10, 90, 90)};
    DrawingEditorController controller;
    controller.load(testing::planDrawing(pages), 7);
    // The spy must exist before the export starts, since it records only what is emitted after it
    // is attached.
    QSignalSpy finished(&controller, &DrawingEditorController::exportFinished);

    controller.exportPdf();
    // Still busy when the call returns, which shows that the call did not wait for the file to be
    // written.
    EXPECT_TRUE(controller.busy());
    ASSERT_TRUE(finished.wait(120000));
    EXPECT_FALSE(controller.busy());
    // The drawing is named "Level 2/East: A". The slash and the colon cannot stand in a file name
    // on every platform, so each becomes an underscore.
    const QString expected = services::AppPaths::under(data.path()).temporaryDirectory() +
                             "/Level 2_East_ A_Annotated.pdf";
    EXPECT_EQ(finished.at(0).at(0).toString(), expected);
    EXPECT_EQ(controller.exportedFilePath(), expected);
    EXPECT_TRUE(controller.showShareSheet());
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(expected), QPdfDocument::Error::None);
    EXPECT_EQ(pdf.pageCount(), 2);
    // The file's page measures 600 x 450 points, while the editor shows it as 1200 x 900 units.
    // The export must keep the file's size and not take over the editor's.
    EXPECT_EQ(pdf.pagePointSize(0), QSizeF(600, 450)) << "the blueprint's own page, true size";

    controller.closeShareSheet();
    EXPECT_FALSE(controller.showShareSheet());
    EXPECT_EQ(controller.exportedFilePath(), expected) << "the last export is kept";
}

// The export measures rulers with the drawing's scale: in metres once it is calibrated, in
// page pixels before; flattened ("Flatten markups") in the page's text, else in the ruler
// annotation's contents.
TEST(DrawingEditorControllerTest, ExportedRulersReadInTheDrawingsScale) {
    ScopedDataDir data;
    PageMap pages;
    pages[1].shapes = {testing::shape("ruler", 100, 500, 223.9, 500)};  // 123.9 long
    // Each case also names the label of the other one, so a ruler written in both units, or in the
    // wrong one, fails.
    struct Case {
        std::optional<double> scale;
        QString label;
        QString otherLabel;
    };
    for (const bool flattened : {true, false}) {
        SCOPED_TRACE(flattened ? "flattened" : "annotations");
        // At 50 units to the metre, 123.9 units are 2.478 m, rounded to "2.48 m". Without a scale
        // the pixel length is cut off, not rounded: "123 px", not "124 px".
        for (const Case& c :
             {Case{std::nullopt, "123 px", "2.48 m"}, Case{50.0, "2.48 m", "123 px"}}) {
            SCOPED_TRACE(c.label.toStdString());
            // A new controller for each combination, so no scale, export setting or notice carries
            // over from the one before.
            DrawingEditorController controller;
            controller.load(testing::planDrawing(pages, c.scale), 7);
            controller.setExportFlattened(flattened);
            QSignalSpy finished(&controller, &DrawingEditorController::exportFinished);
            controller.exportPdf();
            ASSERT_TRUE(finished.wait(120000));
            const QString file = finished.at(0).at(0).toString();
            QString text;
            // The label ends up in a different place each way. Flattened, it is page content that
            // text extraction finds; otherwise it has to be read from the annotation objects.
            if (flattened) {
                QPdfDocument pdf;
                ASSERT_EQ(pdf.load(file), QPdfDocument::Error::None);
                text = pdf.getAllText(0).text();
            } else {
                QPDF pdf;
                pdf.processFile(file.toLocal8Bit().constData());
                QPDFObjectHandle page = pdf.getAllPages().at(0);
                QPDFObjectHandle annotations = page.getKey("/Annots");
                // Joins the contents of all the page's annotations, so the check does not depend
                // on which of them holds the label or on their order.
                for (QPDFObjectHandle annotation : annotations.aitems()) {
                    text += QString::fromStdString(annotation.getKey("/Contents").getUTF8Value());
                }
            }
            EXPECT_TRUE(text.contains(c.label)) << text.toStdString();
            EXPECT_FALSE(text.contains(c.otherLabel)) << text.toStdString();
        }
    }
}

// The layers hidden in the editor go into the export switched off: a viewer shows what the
// editor showed and can turn them on.
TEST(DrawingEditorControllerTest, ExportKeepsHiddenLayersSwitchedOff) {
    ScopedDataDir data;
    PageMap pages;
    pages[1].shapes = {testing::shape("rect", 10, 10, 90, 90)};
    // The page gets both shapes and texts, so one layer can stay on while the other is hidden.
    pages[1].texts = {testing::label("Riser B", 16, 200, 200)};
    DrawingEditorController controller;
    controller.load(testing::planDrawing(pages), 7);
    controller.setLayerShown(1, false);  // Texts
    QSignalSpy finished(&controller, &DrawingEditorController::exportFinished);
    controller.exportPdf();
    ASSERT_TRUE(finished.wait(120000));

    QPDF pdf;
    pdf.processFile(finished.at(0).at(0).toString().toLocal8Bit().constData());
    // A PDF keeps its layers under the catalogue's optional content properties. The default
    // configuration, "/D", lists which groups a viewer starts with switched on and off.
    QPDFObjectHandle defaults = pdf.getRoot().getKey("/OCProperties").getKey("/D");
    // Gives the layer names in one of those lists. A key that is absent or not an array gives an
    // empty list, so the comparison below fails with a readable message.
    const auto names = [&](const char* key) {
        std::vector<std::string> found;
        QPDFObjectHandle groups = defaults.getKey(key);
        if (!groups.isArray()) return found;
        for (QPDFObjectHandle group : groups.aitems()) {
            found.push_back(group.getKey("/Name").getUTF8Value());
        }
        return found;
    };
    // The lists must match exactly, so this also shows that no further layer, such as one for
    // pins, is listed on a page that has none.
    EXPECT_EQ(names("/ON"), std::vector<std::string>{"Shapes"});
    EXPECT_EQ(names("/OFF"), std::vector<std::string>{"Texts"});
}

// A blueprint whose structure qpdf cannot read (pdf.js's issue15590.pdf: no page tree) is
// exported flattened, and the notice says so instead of the usual "Exported …".
TEST(DrawingEditorControllerTest, AFlattenedExportSaysSo) {
    ScopedDataDir data;
    const QString blueprint = data.path() + "/no-page-tree.pdf";
    ASSERT_TRUE(
        QFile::copy(QString::fromStdString(
                        (testing::corpusDir() / "faults" / "pdfjs__issue15590.pdf").string()),
                    blueprint));
    DrawingRecord drawing = testing::planDrawing();
    // Only the path is replaced; the name and the other fields stay those of the ordinary plan.
    drawing.localFilePath = blueprint.toStdString();
    DrawingEditorController controller;
    controller.load(drawing, 7);
    QSignalSpy finished(&controller, &DrawingEditorController::exportFinished);
    controller.exportPdf();
    ASSERT_TRUE(finished.wait(120000));
    EXPECT_TRUE(controller.showShareSheet());
    EXPECT_EQ(controller.notice(),
              "Exported as flattened images: the blueprint's structure could not be read");
    // The export did succeed, so the notice counts as information and not as an error, even though
    // it replaces the usual wording.
    EXPECT_FALSE(controller.noticeIsError());
}

TEST(DrawingEditorControllerTest, ExportFailuresChangeNothingButSaySo) {
    ScopedDataDir data;
    DrawingEditorController controller;
    // Watches both failures below; the count of 0 at the end covers the drawing without a file as
    // well.
    QSignalSpy finished(&controller, &DrawingEditorController::exportFinished);
    QSignalSpy changes(&controller, &DrawingEditorController::editorChanged);

    DrawingRecord withoutFile = testing::planDrawing();
    withoutFile.localFilePath.reset();
    controller.load(withoutFile, 7);
    // The load announces a change itself, so the count is taken after it and the export is
    // measured against that.
    const qsizetype afterLoad = changes.count();
    controller.exportPdf();
    EXPECT_FALSE(controller.busy());
    EXPECT_EQ(changes.count(), afterLoad) << "a drawing without a file does nothing";

    // The temporary folder cannot be made: a file stands in its place.
    QFile blocker(services::AppPaths::under(data.path()).temporaryDirectory());
    // Opening the file for writing creates it, and closing it leaves it there. With a plain file
    // at that path, no folder of the same name can be made.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    controller.load(testing::planDrawing(), 7);
    controller.exportPdf();
    // Unlike the drawing without a file, this export does start: the folder's failure shows up
    // only once the work is under way.
    EXPECT_TRUE(controller.busy());
    // Waits for the busy state to end and not for the finished signal, which a failed export does
    // not send.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !controller.busy(); }, 120000));
    EXPECT_EQ(finished.count(), 0);
    EXPECT_TRUE(controller.exportedFilePath().isEmpty());
    EXPECT_FALSE(controller.showShareSheet());
    // The notice says why: the folder cannot be written.
    EXPECT_TRUE(
        controller.notice().startsWith("Export failed: cannot write " +
                                       services::AppPaths::under(data.path()).temporaryDirectory()))
        << controller.notice().toStdString();
    EXPECT_TRUE(controller.noticeIsError());
}

}  // namespace
}  // namespace kestrin::app
