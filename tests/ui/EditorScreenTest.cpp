// The editor screen over a two-page blueprint on the device, opened from the drawing list in
// offline mode: the docked bars show, hide, light and enable their controls as the editor's
// state says and never cover the page's title-block corner, drags on the canvas draw, the
// prompts add and edit texts and set the scale, the keys, the mouse wheel, middle and Space
// drags and a two-finger pinch reach the editor, and the save reaches the view model. Against the
// development server, the cloud save runs while the screen stays usable.
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointingDevice>
#include <QWheelEvent>
#include <cmath>
#include <variant>

#include "DevServerProcess.h"
#include "EditorScreenBase.h"
#include "MarkupBuilders.h"
#include "TestFiles.h"
#include "app/editor/EditorCanvasItem.h"
#include "editor/ActualSize.h"
#include "editor/Gestures.h"
#include "editor/ViewNavigation.h"
#include "editor/ViewTransform.h"
#include "model/AnnotationsEnvelope.h"

namespace kestrin::ui::testing {
namespace {

class EditorScreen : public EditorScreenBase {
protected:
    void SetUp() override {
        DrawingRecord plan = planOnDevice();
        // Page 2 holds a rectangle whose colour string is loosely spelt and not in the palette.
        ShapeAnnotation rect = kestrin::testing::shape("rect", 100, 100, 300, 200);
        rect.color = " 00f ";
        PageMap pages;
        pages[2].shapes.push_back(rect);
        // And a smoke detector far from it.
        pages[2].pins.push_back(kestrin::testing::device("Smoke Detector", "SD 7", 900, 600));
        plan.annotationsData = AnnotationsEnvelope::serialize(pages);
        openOnDeviceOffline(plan);
    }

    editor::SizeValue canvas() {
        QQuickItem* canvasItem = item("editorCanvas");
        return {canvasItem->width(), canvasItem->height()};
    }
    editor::ViewTransform view() {
        return editor::computeViewTransform(editor().state(), canvas());
    }
    // Where the centre of the page is on the canvas, in canvas points.
    editor::CanvasPoint pageCentre() {
        const editor::SizeValue size = editor::pageSize(editor().state());
        return view().toCanvas({size.width / 2, size.height / 2});
    }
    // A page point, in window coordinates.
    QPoint onPage(editor::PagePoint point) {
        const editor::CanvasPoint at = view().toCanvas(point);
        return item("editorCanvas")->mapToScene(QPointF(at.x, at.y)).toPoint();
    }
    // Mouse wheel notches (120 eighths of a degree each) at a point of the window.
    void wheel(QPoint at, int notches, Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(QPointF(at), QPointF(window->mapToGlobal(at)), QPoint(),
                          QPoint(0, notches * 120), Qt::NoButton, modifiers, Qt::NoScrollPhase,
                          false);
        QGuiApplication::sendEvent(window, &event);
    }
};

TEST_F(EditorScreen, ChromeFollowsTheEditorState) {
    EXPECT_EQ(text("drawingNameLabel"), "Level 2 East");
    ASSERT_TRUE(shown("pageNavigation"));
    EXPECT_EQ(text("pageLabel"), "1 / 2");
    EXPECT_FALSE(item("previousPageButton")->property("active").toBool());
    EXPECT_TRUE(item("nextPageButton")->property("active").toBool());
    EXPECT_FALSE(shown("styleControls")) << "pan tool and no selection";
    EXPECT_FALSE(enabled("undoButton"));
    EXPECT_TRUE(item("tool_pan")->property("lit").toBool());
    EXPECT_EQ(item("tool_pen")->property("tip").toString(), "Pen (B)");
    EXPECT_EQ(text("zoomLabel"),
              QString::number(editor::zoomPercent(editor().state(), canvas())) + " %");

    chooseTool("tool_rect");
    EXPECT_TRUE(item("tool_rect")->property("lit").toBool());
    EXPECT_FALSE(item("tool_pan")->property("lit").toBool());
    ASSERT_TRUE(shown("styleControls"));
    EXPECT_TRUE(shown("cloneButton"));
    EXPECT_FALSE(enabled("cloneButton")) << "nothing selected, no shapes";
    EXPECT_FALSE(enabled("deleteButton"));
    EXPECT_FALSE(shown("continuousButton"));
    drag(onCanvas(0.3, 0.3), onCanvas(0.5, 0.5));
    ASSERT_TRUE(editor().hasSelection()) << "the new rectangle";
    EXPECT_FALSE(editor().moveActive()) << "a drag with the rectangle tool draws, not moves";

    chooseTool("tool_line");
    EXPECT_TRUE(shown("continuousButton"));
    EXPECT_FALSE(shown("cloneButton"));
    EXPECT_EQ(text("continuousButton"), "\u2610 Continuous line");

    // Focus mode hides the header; the drawing stays where it is on screen meanwhile.
    // With a rectangle selected and its measures shown the bar is too narrow for all of it:
    // focus mode is in its "⋯" menu.
    const QPoint cornerBefore = onPage({0, 0});
    ASSERT_TRUE(clickControl("focusButton"));
    EXPECT_FALSE(shown("editorHeaderBar"));
    EXPECT_TRUE(editor().focusMode());
    QTest::qWait(50);
    EXPECT_LE((onPage({0, 0}) - cornerBefore).manhattanLength(), 1) << "the page did not jump";
    ASSERT_TRUE(clickControl("focusButton"));
    EXPECT_TRUE(shown("editorHeaderBar"));
    QTest::qWait(50);
    EXPECT_LE((onPage({0, 0}) - cornerBefore).manhattanLength(), 1);

    ASSERT_TRUE(click("nextPageButton"));
    EXPECT_EQ(text("pageLabel"), "2 / 2");
    EXPECT_FALSE(item("nextPageButton")->property("active").toBool());

    // The pin catalogue opens beside the tool bar; its search narrows the list.
    const QVariantList categories = editor().pinCatalog();
    const QVariantMap lastCategory = categories.back().toMap();
    const QString pinName =
        lastCategory.value("items").toList().back().toMap().value("name").toString();
    ASSERT_TRUE(click("pinMenuButton"));
    ASSERT_TRUE(waitFor([&] { return shown("pinSearchField"); }, 3000));
    QQuickItem* catalogue = item("pinCatalogList");
    ASSERT_NE(catalogue, nullptr);
    EXPECT_GT(catalogue->mapToScene(QPointF(0, 0)).x(),
              item("toolRail")->mapToScene(QPointF(item("toolRail")->width(), 0)).x() - 1)
        << "beside the tool bar";
    typeText(pinName.left(6));
    ASSERT_TRUE(waitFor([&] { return shown("pinEntry_" + pinName); }, 3000));
    EXPECT_FALSE(shown("pinEntry_" + categories.front()
                                         .toMap()
                                         .value("items")
                                         .toList()
                                         .front()
                                         .toMap()
                                         .value("name")
                                         .toString()))
        << "the search leaves the other trades out";
    screenshot("editor-pin-catalogue");
    ASSERT_TRUE(click("pinEntry_" + pinName));
    EXPECT_EQ(editor().activeTool(), "pin");
    EXPECT_EQ(editor().selectedPinBaseType(), pinName);
    EXPECT_FALSE(shown("pinSearchField"));
}

// At 1280 x 800 and at 360 x 640, no control covers the page: the corner where drawings keep
// their title block is all canvas, at the fitted view, on the list too.
TEST_F(EditorScreen, NothingCoversTheTitleBlockCorner) {
    for (const QSize size : {QSize(1280, 800), QSize(360, 640)}) {
        SCOPED_TRACE(size.width());
        window->resize(size);
        ASSERT_TRUE(waitFor([&] { return window->contentItem()->width() == size.width(); }));
        chooseTool("tool_select");
        QTest::keyClick(window, Qt::Key_0, Qt::ControlModifier);  // the narrow bar scrolls
        QTest::qWait(50);
        // The page's bottom-right quarter (width) by fifth (height), in window coordinates.
        const editor::SizeValue page = editor::pageSize(editor().state());
        const QPoint topLeft = onPage({page.width * 0.75, page.height * 0.8});
        const QPoint bottomRight = onPage({page.width, page.height});
        const QRect corner(topLeft, bottomRight - QPoint(1, 1));
        QQuickItem* canvasItem = item("editorCanvas");
        const QRect canvasRect =
            canvasItem->mapRectToScene(QRectF(0, 0, canvasItem->width(), canvasItem->height()))
                .toAlignedRect();
        EXPECT_TRUE(canvasRect.contains(corner)) << "the corner shows on the canvas";
        for (const char* name :
             {"editorHeaderBar", "propertyBar", "toolRail", "editorNotice", "editorBusyBar"}) {
            QQuickItem* control = item(name);
            if (!control) continue;
            const QRect rect =
                control->mapRectToScene(QRectF(0, 0, control->width(), control->height()))
                    .toAlignedRect();
            EXPECT_FALSE(rect.intersects(corner)) << name;
        }
        screenshot(QStringLiteral("editor-%1x%2").arg(size.width()).arg(size.height()));
    }
    ASSERT_TRUE(click("backButton"));
    ASSERT_TRUE(waitForScreen("dashboardView"));
    screenshot("list-360x640");
    window->resize(1280, 800);
    QTest::qWait(50);
    screenshot("list-1280x800");
}

// The keys of the editor: one letter a tool, Ctrl+Y redoes, the zoom and page keys, F1 and "?"
// the shortcuts sheet, and Escape closes the sheet, then deselects.
TEST_F(EditorScreen, KeysChooseToolsZoomTurnPagesAndDeselect) {
    struct ToolKey {
        Qt::Key key;
        const char* tool;
    };
    for (const ToolKey& k : std::vector<ToolKey>{{Qt::Key_B, "pen"},
                                                 {Qt::Key_L, "line"},
                                                 {Qt::Key_R, "rect"},
                                                 {Qt::Key_T, "text"},
                                                 {Qt::Key_E, "eraser"},
                                                 {Qt::Key_V, "select"}}) {
        QTest::keyClick(window, k.key);
        EXPECT_EQ(editor().activeTool(), k.tool);
    }
    QTest::keyClick(window, Qt::Key_K);
    EXPECT_TRUE(editor().isCalibratingScale());
    QTest::keyClick(window, Qt::Key_L);

    drag(onCanvas(0.3, 0.4), onCanvas(0.6, 0.4));
    ASSERT_EQ(page().shapes.size(), 1u);
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(page().shapes.empty());
    QTest::keyClick(window, Qt::Key_Y, Qt::ControlModifier);
    ASSERT_EQ(page().shapes.size(), 1u) << "Ctrl+Y redoes";

    const double fitted = view().scale;
    QTest::keyClick(window, Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_NEAR(editor().zoomScale(), editor::kZoomStep, 1e-9);
    QTest::keyClick(window, Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClick(window, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_NEAR(editor().zoomScale(), 1 / editor::kZoomStep, 1e-9);
    QTest::keyClick(window, Qt::Key_1, Qt::ControlModifier);
    // The sheet at its actual size on this screen.
    EXPECT_NEAR(view().scale, editor::actualSizeScale(editor().state()), 1e-9);
    EXPECT_EQ(text("zoomLabel"), "100 %");
    QTest::keyClick(window, Qt::Key_0, Qt::ControlModifier);
    EXPECT_NEAR(view().scale, fitted, 1e-9);

    QTest::keyClick(window, Qt::Key_PageDown);
    EXPECT_EQ(editor().currentPage(), 2);
    QTest::keyClick(window, Qt::Key_PageUp);
    EXPECT_EQ(editor().currentPage(), 1);

    QTest::keyClick(window, Qt::Key_F1);
    ASSERT_TRUE(waitFor([&] { return shown("shortcutSheet") || editor().showShortcutSheet(); }));
    EXPECT_TRUE(editor().showShortcutSheet());
    screenshot("editor-shortcuts");
    QTest::keyClick(window, Qt::Key_B);
    EXPECT_EQ(editor().activeTool(), "line") << "the sheet takes the keys";
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(editor().showShortcutSheet());
    QTest::keyClick(window, Qt::Key_Question);
    EXPECT_TRUE(editor().showShortcutSheet()) << "\"?\" opens it too";
    ASSERT_TRUE(click("closeShortcutsButton"));
    EXPECT_FALSE(editor().showShortcutSheet());

    chooseTool("tool_select");
    tapCanvas(0.45, 0.4);
    ASSERT_TRUE(editor().hasSelection());
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(editor().hasSelection()) << "Escape deselects";
    EXPECT_EQ(page().shapes.size(), 1u);
}

// Enter confirms the text prompt (with the border the style has) and the scale prompt, which
// names its unit and marks Set Scale as what Enter does.
TEST_F(EditorScreen, EnterConfirmsTheTextAndScalePrompts) {
    chooseTool("tool_text");
    tapCanvas(0.5, 0.6);
    ASSERT_TRUE(waitFor([&] { return editor().showTextPrompt(); }, 3000));
    EXPECT_TRUE(item("textWithBorderButton")->property("defaultRole").toBool());
    typeText(QStringLiteral("Riser A"));
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_FALSE(editor().showTextPrompt());
    ASSERT_EQ(page().texts.size(), 1u);
    EXPECT_EQ(page().texts[0].text, "Riser A");
    EXPECT_TRUE(page().texts[0].hasBorder);

    // A click is no calibration line: the editor says so and calibration goes on.
    chooseTool("calibrateButton");
    tapCanvas(0.4, 0.7);
    EXPECT_FALSE(editor().showScalePrompt());
    EXPECT_TRUE(editor().isCalibratingScale());
    EXPECT_TRUE(waitFor(
        [&] {
            return text("editorNoticeText") ==
                   "The calibration line is too short: drag it along a distance you know.";
        },
        3000))
        << text("editorNoticeText").toStdString();

    drag(onCanvas(0.2, 0.7), onCanvas(0.5, 0.7));
    ASSERT_TRUE(waitFor([&] { return editor().showScalePrompt(); }, 3000));
    EXPECT_EQ(text("promptUnit"), "metres");
    EXPECT_TRUE(item("setScaleButton")->property("defaultRole").toBool());
    EXPECT_FALSE(shown("promptError"));
    // What is not a length is refused in words; the prompt stays for another try.
    for (const QString& typed :
         {QStringLiteral("0"), QStringLiteral("-5"), QStringLiteral("abc")}) {
        SCOPED_TRACE(typed.toStdString());
        QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
        typeText(typed);
        QTest::keyClick(window, Qt::Key_Enter);
        EXPECT_TRUE(editor().showScalePrompt());
        EXPECT_EQ(text("promptError"), "Enter a length greater than 0 metres");
        EXPECT_FALSE(editor().scaleRatio().isValid());
    }
    screenshot("editor-scale-refused");
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    typeText(QStringLiteral("3"));
    EXPECT_FALSE(shown("promptError")) << "typing takes the refusal away";
    QTest::keyClick(window, Qt::Key_Enter);
    EXPECT_FALSE(editor().showScalePrompt());
    EXPECT_TRUE(page().scales.unitsPerMetre.has_value()) << "the page calibrated";
    screenshot("editor-after-prompts");
}

TEST_F(EditorScreen, DrawingTextsAndScaleThroughTheScreen) {
    chooseTool("tool_line");
    drag(onCanvas(0.3, 0.4), onCanvas(0.6, 0.4));
    ASSERT_EQ(page().shapes.size(), 1u);
    EXPECT_EQ(page().shapes[0].type, "line");
    EXPECT_TRUE(enabled("undoButton"));

    // Undo and redo from the keyboard.
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(page().shapes.empty());
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(page().shapes.size(), 1u);

    chooseTool("tool_text");
    tapCanvas(0.5, 0.6);
    ASSERT_TRUE(waitFor([&] { return object("textPrompt")->property("visible").toBool(); }, 3000));
    EXPECT_EQ(object("textPrompt")->property("title").toString(), "Add Text Label");
    EXPECT_EQ(text("textWithBorderButton"), "Add (With Border)");
    typeText(QStringLiteral("Riser A"));
    ASSERT_TRUE(click("textWithBorderButton"));
    ASSERT_EQ(page().texts.size(), 1u);
    EXPECT_EQ(page().texts[0].text, "Riser A");
    EXPECT_TRUE(page().texts[0].hasBorder);
    EXPECT_FALSE(object("textPrompt")->property("visible").toBool());
    EXPECT_TRUE(enabled("deleteButton")) << "the new text is selected";

    // Escape cancels the prompt and adds nothing.
    tapCanvas(0.7, 0.8);
    ASSERT_TRUE(waitFor([&] { return editor().showTextPrompt(); }, 3000));
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(editor().showTextPrompt());
    EXPECT_EQ(page().texts.size(), 1u);

    // A long press on the text opens it for editing.
    chooseTool("tool_select");
    const QPoint onText = onCanvas(0.5, 0.6) + QPoint(6, 0);
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, onText);
    ASSERT_TRUE(waitFor([&] { return editor().showTextPrompt(); }, 5000));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, onText);
    EXPECT_EQ(object("textPrompt")->property("title").toString(), "Edit Text Label");
    EXPECT_EQ(text("textPromptField"), "Riser A");
    // The long-pressed text is selected, yet Delete under the prompt leaves it alone, whether
    // the prompt's field has the keys or not.
    ASSERT_TRUE(editor().hasSelection());
    QQuickItem* field = item("textPromptField");
    for (const bool fieldFocused : {true, false}) {
        SCOPED_TRACE(fieldFocused);
        if (!fieldFocused) window->contentItem()->forceActiveFocus();
        QTest::keyClick(window, Qt::Key_Delete);
        EXPECT_EQ(page().texts.size(), 1u);
        EXPECT_TRUE(editor().showTextPrompt());
    }
    field->forceActiveFocus();
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    typeText(QStringLiteral("Riser B"));
    EXPECT_EQ(text("textNoBorderButton"), "Save (No Border)");
    ASSERT_TRUE(click("textNoBorderButton"));
    ASSERT_EQ(page().texts.size(), 1u);
    EXPECT_EQ(page().texts[0].text, "Riser B");

    // Select the line for the screenshot of the editor with markups and a selection.
    tapCanvas(0.45, 0.4);
    EXPECT_TRUE(editor().hasSelection());
    screenshot("editor-selection");

    // Escape cancels the scale prompt: no scale, no ruler, calibration over.
    const std::size_t shapesBefore = page().shapes.size();
    chooseTool("calibrateButton");
    drag(onCanvas(0.2, 0.7), onCanvas(0.5, 0.7));
    ASSERT_TRUE(waitFor([&] { return editor().showScalePrompt(); }, 3000));
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(editor().showScalePrompt());
    EXPECT_FALSE(editor().isCalibratingScale());
    EXPECT_FALSE(editor().scaleRatio().isValid());
    EXPECT_EQ(page().shapes.size(), shapesBefore);

    chooseTool("calibrateButton");
    drag(onCanvas(0.2, 0.7), onCanvas(0.5, 0.7));
    ASSERT_TRUE(waitFor([&] { return object("scalePrompt")->property("visible").toBool(); }, 3000));
    EXPECT_EQ(text("scalePromptField"), editor().scaleMetersInput()) << "the prompt's start value";
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    typeText(QStringLiteral("2.5"));
    EXPECT_EQ(editor().scaleMetersInput(), "2.5");
    ASSERT_TRUE(click("setScaleButton"));
    EXPECT_FALSE(object("scalePrompt")->property("visible").toBool());
    ASSERT_TRUE(page().scales.unitsPerMetre.has_value()) << "the page calibrated";
    EXPECT_GT(*page().scales.unitsPerMetre, 0);

    // Export: the share sheet names the file and hands it on.
    ASSERT_TRUE(click("exportButton"));
    ASSERT_TRUE(waitFor([&] { return shown("shareFileName"); }));
    EXPECT_EQ(text("shareFileName"), "Level 2 East_Annotated.pdf");
    const QString exported = editor().exportedFilePath();
    screenshot("editor-share-sheet");
    ASSERT_TRUE(click("shareCopyPath"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), exported);
    const QString copy = folder.filePath("copy.pdf");
    EXPECT_TRUE(desktop.saveCopy(exported, QUrl::fromLocalFile(copy)).value("saved").toBool());
    EXPECT_EQ(QFileInfo(copy).size(), QFileInfo(exported).size());
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_TRUE(waitFor([&] { return !editor().showShareSheet(); }, 3000));

    ASSERT_TRUE(click("savePhoneButton"));
    EXPECT_TRUE(waitFor(
        [&] {
            return vm->statusBannerMessage().value_or("") ==
                   "Saved on this computer (Offline-ready).";
        },
        5000));
    ASSERT_TRUE(vm->activeDrawing().has_value());
    EXPECT_EQ(vm->activeDrawing()->syncState, StorageSyncState::modifiedOffline);
    EXPECT_TRUE(shown("editorView"));
    EXPECT_EQ(page().texts.size(), 1u) << "the editor keeps its markups after a save";
    EXPECT_TRUE(enabled("undoButton")) << "and its history";
}

TEST_F(EditorScreen, DeleteKeyRemovesTheSelection) {
    chooseTool("tool_line");
    drag(onCanvas(0.3, 0.4), onCanvas(0.6, 0.4));
    ASSERT_EQ(page().shapes.size(), 1u);
    ASSERT_TRUE(editor().hasSelection()) << "a new line is selected";

    QTest::keyClick(window, Qt::Key_Delete);
    EXPECT_TRUE(page().shapes.empty());
    EXPECT_FALSE(editor().hasSelection());
    EXPECT_FALSE(enabled("deleteButton"));

    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(page().shapes.size(), 1u) << "the delete is undone";
    EXPECT_FALSE(editor().hasSelection());
    QTest::keyClick(window, Qt::Key_Delete);
    EXPECT_EQ(page().shapes.size(), 1u) << "nothing selected, nothing deleted";
}

// The swatch shows the colour the canvas paints, also for a colour string the palette does
// not know (named "Colour") and QML could not read.
TEST_F(EditorScreen, ColourSwatchShowsTheColourTheCanvasPaints) {
    ASSERT_TRUE(click("nextPageButton"));
    chooseTool("tool_select");
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, onPage({200, 150}));
    ASSERT_TRUE(editor().hasSelection());
    EXPECT_EQ(text("colorNameLabel"), "Colour \u25BC");
    EXPECT_EQ(item("colorSwatch")->property("color").value<QColor>(), QColor(0, 0, 255));

    ASSERT_TRUE(click("colorMenuButton"));
    ASSERT_TRUE(waitFor([&] { return shown("colorEntry_0"); }, 3000));
    ASSERT_TRUE(click("colorEntry_0"));
    EXPECT_EQ(text("colorNameLabel"), "Red \u25BC");
    EXPECT_EQ(item("colorSwatch")->property("color").value<QColor>(), QColor("#ff3b30"));
    EXPECT_EQ(page().shapes.at(0).color, "#ff3b30");
}

// The layers menu hides a layer: its markups leave the canvas and cannot be picked, and the
// device remembers the choice for this drawing when it is opened again.
TEST_F(EditorScreen, HiddenLayersAreRememberedPerDrawing) {
    ASSERT_TRUE(click("nextPageButton"));
    chooseTool("tool_select");
    ASSERT_TRUE(click("layersButton"));
    ASSERT_TRUE(waitFor([&] { return shown("layerEntry_0"); }, 3000));
    EXPECT_EQ(text("layerEntry_0"), "Shapes");
    ASSERT_TRUE(click("layerEntry_0"));
    EXPECT_FALSE(editor().layerEntries().front().toMap().value("shown").toBool());
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, onPage({200, 150}));
    EXPECT_FALSE(editor().hasSelection()) << "the hidden rectangle is not picked";
    screenshot("editor-shapes-hidden");

    ASSERT_TRUE(click("backButton"));
    ASSERT_TRUE(waitForScreen("dashboardView"));
    openFirstCard();
    EXPECT_FALSE(editor().layerEntries().front().toMap().value("shown").toBool());
    EXPECT_TRUE(editor().layerEntries().at(1).toMap().value("shown").toBool());
}

// The markups panel lists the drawing's markups by trade and device type with their counts;
// clicking the pin's row on page 2 turns to page 2, selects the pin and centres it. A narrow
// window shows the panel as a sheet over the canvas.
TEST_F(EditorScreen, MarkupsPanelFindsAPinOnAnotherPage) {
    ASSERT_TRUE(click("markupsButton"));
    ASSERT_TRUE(waitFor([&] { return shown("markupList"); }, 3000));
    const QVariantList entries = editor().markupEntries();
    int row = -1;
    for (int i = 0; i < entries.size(); ++i) {
        const QVariantMap entry = entries[i].toMap();
        if (entry.value("header").toBool() && entry.value("title") == "Smoke Detector") {
            EXPECT_EQ(entry.value("onPage").toInt(), 0);
            EXPECT_EQ(entry.value("inDrawing").toInt(), 1);
            EXPECT_EQ(entry.value("section").toString(), "Fire Alarm System");
            row = i + 1;
        }
    }
    ASSERT_GT(row, 0);
    EXPECT_EQ(entries[row].toMap().value("label").toString(), "SD 7");
    screenshot("editor-markups-panel");
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("markupRow_%1").arg(row)); }, 3000));
    ASSERT_TRUE(click(QStringLiteral("markupRow_%1").arg(row)));
    EXPECT_EQ(editor().currentPage(), 2);
    ASSERT_TRUE(editor().hasSelection());
    EXPECT_EQ(page().pins.size(), 1u);
    EXPECT_EQ(editor().state().selection.selectedElement,
              (editor::SelectedElementRef{editor::ElementKind::pin, 0}));
    const QPoint pinOnScreen = onPage({900, 600});
    QQuickItem* canvasItem = item("editorCanvas");
    EXPECT_TRUE(canvasItem->mapRectToScene(QRectF(0, 0, canvasItem->width(), canvasItem->height()))
                    .contains(pinOnScreen))
        << "the pin is in sight";

    window->resize(360, 640);
    ASSERT_TRUE(waitFor([&] { return shown("markupSheet") && shown("markupList"); }, 3000));
    screenshot("editor-markups-sheet");
    ASSERT_TRUE(click("closeMarkupsButton"));
    EXPECT_FALSE(editor().showMarkupPanel());
}

// Ctrl+S and Ctrl+E do what "💾 Save" and "📄 PDF" do, and like them are out of reach while
// focus mode hides the header bar.
TEST_F(EditorScreen, SaveAndExportKeysFollowTheHeaderBar) {
    const QString offline = QStringLiteral("Working in Offline Mode (Computer Storage).");
    ASSERT_EQ(vm->statusBannerMessage().value_or(""), offline.toStdString());

    ASSERT_TRUE(click("focusButton"));
    ASSERT_FALSE(shown("editorHeaderBar"));
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(window, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(vm->statusBannerMessage().value_or(""), offline.toStdString());
    EXPECT_EQ(vm->activeDrawing()->syncState, StorageSyncState::downloaded);
    EXPECT_FALSE(editor().busy()) << "no export started";

    ASSERT_TRUE(click("focusButton"));
    ASSERT_TRUE(shown("editorHeaderBar"));
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    // The record is built on a worker and lands a moment later.
    EXPECT_TRUE(waitFor([&] {
        return vm->statusBannerMessage().value_or("") == "Saved on this computer (Offline-ready).";
    }));
    EXPECT_EQ(vm->activeDrawing()->syncState, StorageSyncState::modifiedOffline);

    QTest::keyClick(window, Qt::Key_E, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([&] { return shown("shareFileName"); }));
    EXPECT_EQ(text("shareFileName"), "Level 2 East_Annotated.pdf");
    EXPECT_TRUE(QFileInfo(editor().exportedFilePath()).isFile());
}

// Through the real window: Ctrl + wheel zooms about the pointer, the wheel pans, a middle or
// Space drag pans with the pen, a Pan drag over a markup leaves it where it was, and the
// property bar's buttons fit the page and show it at 100 %.
TEST_F(EditorScreen, NavigationKeepsThePointUnderThePointer) {
    const QPoint pointer = onCanvas(0.25, 0.3);
    QQuickItem* canvasItem = item("editorCanvas");
    const QPointF pointerOnCanvas = canvasItem->mapFromScene(QPointF(pointer));
    const editor::PagePoint target = view().toPage({pointerOnCanvas.x(), pointerOnCanvas.y()});
    for (const int notches : {1, 3, -2, 40}) {
        SCOPED_TRACE(notches);
        wheel(pointer, notches, Qt::ControlModifier);
        const editor::CanvasPoint now = view().toCanvas(target);
        EXPECT_NEAR(now.x, pointerOnCanvas.x(), 1e-6);
        EXPECT_NEAR(now.y, pointerOnCanvas.y(), 1e-6);
    }
    EXPECT_NEAR(editor().zoomScale(), editor::kZoomMax, 1e-9);

    ASSERT_TRUE(click("fitPageButton"));
    EXPECT_EQ(editor().zoomScale(), 1);
    const editor::SizeValue fittedPan = editor().state().view.panOffset;
    wheel(pointer, -1, Qt::NoModifier);
    EXPECT_EQ(editor().zoomScale(), 1) << "the wheel alone pans";
    EXPECT_DOUBLE_EQ(editor().state().view.panOffset.height,
                     fittedPan.height - app::EditorCanvasItem::kWheelNotchPan);
    wheel(pointer, -1, Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(editor().state().view.panOffset.width,
                     fittedPan.width - app::EditorCanvasItem::kWheelNotchPan);

    // A line to pan over, then Pan drags that start on it.
    chooseTool("tool_line");
    drag(onCanvas(0.3, 0.5), onCanvas(0.6, 0.5));
    ASSERT_EQ(page().shapes.size(), 1u);
    const ShapeAnnotation drawn = page().shapes[0];
    chooseTool("tool_pan");
    const editor::SizeValue before = editor().state().view.panOffset;
    drag(onCanvas(0.45, 0.5), onCanvas(0.55, 0.6));
    EXPECT_EQ(page().shapes[0], drawn) << "the line stays where it was";
    EXPECT_GT(editor().state().view.panOffset.width, before.width + 10);

    // Middle and Space drags pan with the pen and draw nothing.
    chooseTool("tool_pen");
    const editor::SizeValue beforeMiddle = editor().state().view.panOffset;
    QTest::mousePress(window, Qt::MiddleButton, Qt::NoModifier, onCanvas(0.5, 0.5));
    QTest::mouseMove(window, onCanvas(0.55, 0.5), 5);
    QTest::mouseMove(window, onCanvas(0.6, 0.5), 5);
    QTest::mouseRelease(window, Qt::MiddleButton, Qt::NoModifier, onCanvas(0.6, 0.5));
    EXPECT_GT(editor().state().view.panOffset.width, beforeMiddle.width + 10);
    QTest::keyPress(window, Qt::Key_Space);
    const editor::SizeValue beforeSpace = editor().state().view.panOffset;
    drag(onCanvas(0.5, 0.5), onCanvas(0.5, 0.4));
    QTest::keyRelease(window, Qt::Key_Space);
    EXPECT_LT(editor().state().view.panOffset.height, beforeSpace.height - 10);
    EXPECT_EQ(page().shapes.size(), 1u) << "the pen drew nothing";

    ASSERT_TRUE(click("actualSizeButton"));
    EXPECT_NEAR(view().scale, editor::actualSizeScale(editor().state()), 1e-9);
    EXPECT_EQ(text("zoomLabel"), "100 %");
}

// Two fingers on the canvas: the zoom follows their spread from where the last pinch left it,
// about the page's centre, not the fingers'; a finger held still does not pan.
TEST_F(EditorScreen, TwoFingerPinchZoomsAboutThePageCentre) {
    static QPointingDevice* touchscreen = QTest::createTouchDevice();
    const QPoint still = onCanvas(0.3, 0.4);
    const editor::CanvasPoint centre = pageCentre();
    const auto pinch = [&](int fromSpread, int toSpread) {
        QTest::touchEvent(window, touchscreen)
            .press(0, still)
            .press(1, still + QPoint(fromSpread, 0));
        for (int i = 1; i <= 8; ++i) {
            const int spread = fromSpread + (toSpread - fromSpread) * i / 8;
            QTest::touchEvent(window, touchscreen).stationary(0).move(1, still + QPoint(spread, 0));
        }
        QTest::touchEvent(window, touchscreen)
            .stationary(0)
            .release(1, still + QPoint(toSpread, 0));
        QTest::touchEvent(window, touchscreen).release(0, still);
    };
    struct Pinch {
        int fromSpread;
        int toSpread;
        double zoom;  // afterwards
    };
    for (const Pinch& p :
         std::vector<Pinch>{{100, 250, 2.5}, {200, 100, 1.25}, {20, 600, editor::kZoomMax}}) {
        SCOPED_TRACE(p.toSpread);
        pinch(p.fromSpread, p.toSpread);
        EXPECT_NEAR(editor().zoomScale(), p.zoom, 1e-9);
        EXPECT_NEAR(editor().state().view.lastZoomScale, p.zoom, 1e-9);
        EXPECT_EQ(editor().state().view.panOffset.width, 0);
        EXPECT_EQ(editor().state().view.panOffset.height, 0);
        EXPECT_NEAR(pageCentre().x, centre.x, 1e-6);
        EXPECT_NEAR(pageCentre().y, centre.y, 1e-6);
    }
    EXPECT_TRUE(page().shapes.empty() && page().pins.empty()) << "the pinch drew nothing";
}

// A signed-in engineer's drawing from the development server.
class CloudEditorScreen : public EditorScreenBase {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.started()) << server.startError().toStdString();
        serverUrl = server.baseUrl();
        signInAndOpenFirstCard(demoEmail, demoPassword);
    }
    // Nothing of the app may outlive the server it talks to.
    void TearDown() override { close(); }

    kestrin::testing::DevServerProcess server{{"--seed", "demo"}};
};

TEST_F(CloudEditorScreen, CloudSaveRunsWhileTheScreenStaysUsable) {
    chooseTool("tool_line");
    drag(onCanvas(0.3, 0.4), onCanvas(0.6, 0.45));
    const std::size_t shapes = page().shapes.size();
    ASSERT_GE(shapes, 1u);
    const std::int64_t drawingId = vm->activeDrawing()->id;

    ASSERT_TRUE(click("saveCloudButton"));
    // The phone copy is written at once; the server's part runs behind the busy bar.
    ASSERT_TRUE(vm->isLoading());
    EXPECT_TRUE(shown("editorBusyBar"));
    EXPECT_EQ(vm->activeDrawing()->syncState, StorageSyncState::modifiedOffline);
    ASSERT_TRUE(click("tool_pen"));
    EXPECT_EQ(editor().activeTool(), "pen") << "the screen answers meanwhile";
    screenshot("editor-cloud-save");

    ASSERT_TRUE(waitFor([&] { return !vm->isLoading(); }));
    EXPECT_EQ(vm->statusBannerMessage().value_or(""),
              "Saved & Synced to 127.0.0.1:" + std::to_string(server.port()) + " Cloud!");
    EXPECT_FALSE(shown("editorBusyBar"));
    EXPECT_TRUE(shown("editorView"));
    ASSERT_TRUE(vm->activeDrawing().has_value());
    EXPECT_EQ(vm->activeDrawing()->syncState, StorageSyncState::downloaded);
    EXPECT_EQ(vm->activeDrawing()->annotationsData, vm->activeDrawing()->baseServerAnnotationsData);

    // The server holds the new line.
    const auto answer = QCoro::waitFor(vm->api().fetchDrawingAnnotationFromServer(drawingId));
    const auto* read = std::get_if<protocol::DrawingAnnotationAnswer>(&answer);
    ASSERT_NE(read, nullptr);
    ASSERT_TRUE(read->annotationsData.has_value());
    const PageMap onServer = AnnotationsEnvelope::parse(std::string_view(*read->annotationsData));
    ASSERT_TRUE(onServer.contains(1));
    EXPECT_EQ(onServer.at(1).shapes.size(), shapes);
}

// The server ends the session (`kestrin-devserver --revoke`) while the engineer draws: the
// cloud save leads to the sign-in form with the e-mail and the server filled in, the line kept
// on the device, and the sign-in's sync uploads it.
TEST_F(CloudEditorScreen, ACloudSaveAfterTheServerEndedTheSessionAsksToSignInAgain) {
    const std::size_t before = page().shapes.size();
    const std::size_t shapes = drawLine(0.5);
    ASSERT_EQ(shapes, before + 1);
    ASSERT_EQ(
        kestrin::testing::DevServerProcess::runCommand(server.dataDir(), {"--revoke", demoEmail})
            .exitCode,
        0);
    ASSERT_TRUE(click("saveCloudButton"));
    ASSERT_TRUE(waitForScreen("loginView"));
    ASSERT_TRUE(waitFor([&] { return object("signInForm")->property("filled").toBool(); }));
    EXPECT_EQ(text("loginStatus"), "Your session has ended: sign in again");
    EXPECT_EQ(text("emailField"), demoEmail);
    EXPECT_EQ(text("serverUrlField"), serverUrl);
    EXPECT_EQ(text("passwordField"), "") << "the one thing to type";
    screenshot("session-ended");
    EXPECT_EQ(vm->drawings().front().syncState, StorageSyncState::modifiedOffline);

    ASSERT_TRUE(click("passwordField"));
    typeText(demoPassword);
    ASSERT_TRUE(click("signInButton"));
    ASSERT_TRUE(waitForScreen("dashboardView"));
    ASSERT_TRUE(waitFor([&] { return !vm->isLoading(); }));
    EXPECT_EQ(text("statusText"),
              "Synced 5 blueprints with 127.0.0.1:" + QString::number(server.port()) +
                  "; uploaded offline edits of 1 drawing");
    openFirstCard();
    EXPECT_EQ(page().shapes.size(), shapes) << "the line drawn before the session ended";
    EXPECT_EQ(text("saveStateLabel"), "Saved and synced");
}

}  // namespace
}  // namespace kestrin::ui::testing
