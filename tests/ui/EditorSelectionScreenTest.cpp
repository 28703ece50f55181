// The editor as a desktop program, through the real window: a rubber band with Select takes
// exactly the markups inside it, Shift-click adds and removes, a group move and a group delete
// undo in one step, Ctrl+C on one drawing and Ctrl+V on another carries the markups (pins
// numbered anew), the right-click menu offers a pin's actions with their keys, a double-click
// opens a text, and a dashed line shows dashed on the canvas and in the exported PDF as
// poppler renders it.
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QProcess>

#include "EditorScreenBase.h"
#include "MarkupBuilders.h"
#include "editor/Gestures.h"
#include "editor/MarkupClipboard.h"
#include "editor/Selection.h"
#include "editor/ViewTransform.h"
#include "model/AnnotationsEnvelope.h"

namespace kestrin::ui::testing {
namespace {

using kestrin::testing::device;
using kestrin::testing::label;
using kestrin::testing::line;

class EditorSelectionScreen : public EditorScreenBase {
protected:
    // The plan with two smoke detectors, a line and a text on page 1, and an empty second
    // drawing, both on the device; the plan opens.
    void SetUp() override {
        DrawingRecord plan = planOnDevice();
        PageMap pages;
        pages[1].pins = {device("Smoke Detector", "Smoke Detector 1", 300, 300),
                         device("Smoke Detector", "Smoke Detector 2", 420, 320)};
        pages[1].shapes = {line(280, 400, 460, 400)};
        pages[1].texts = {label("Riser", 16, 900, 900)};
        plan.annotationsData = AnnotationsEnvelope::serialize(pages);
        DrawingRecord other = planOnDevice();
        other.id = 43;
        other.localId = "srv_43";
        other.name = "Level 3 West";
        other.localFilePath = numberedPagesPdf(folder.filePath("west.pdf"), 3).toStdString();
        PageMap west;
        west[2].pins = {device("Camera", "Camera 1", 200, 200),
                        device("Camera", "Camera 2", 300, 200)};
        other.annotationsData = AnnotationsEnvelope::serialize(west);
        storage().saveLocalDrawingsManifest({plan, other});
        launch();
        ASSERT_TRUE(waitForScreen("loginView"));
        ASSERT_TRUE(click("workOfflineButton"));
        openFirstCard();
        ASSERT_EQ(text("drawingNameLabel"), "Level 2 East");
    }

    editor::ViewTransform view() {
        QQuickItem* canvas = item("editorCanvas");
        return editor::computeViewTransform(editor().state(), {canvas->width(), canvas->height()});
    }
    // A page point, in window coordinates.
    QPoint onPage(double x, double y) {
        const editor::CanvasPoint at = view().toCanvas({x, y});
        return item("editorCanvas")->mapToScene(QPointF(at.x, at.y)).toPoint();
    }
    void clickPage(double x, double y, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::mouseClick(window, Qt::LeftButton, modifiers, onPage(x, y));
    }
    std::size_t selectedCount() { return editor::selectedRefs(editor().state()).size(); }
};

TEST_F(EditorSelectionScreen, BandShiftClickAndGroupEditsUndoInOneStep) {
    window->resize(1280, 800);
    ASSERT_TRUE(waitFor([&] { return window->contentItem()->width() == 1280; }, 3000));
    chooseTool("tool_select");
    const PageAnnotations before = page();

    // The band about the two detectors and the line, but not the text far away.
    drag(onPage(240, 240), onPage(500, 440));
    EXPECT_EQ(selectedCount(), 3u);
    EXPECT_FALSE(editor::isSelected(editor().state(), {editor::ElementKind::text, 0}));
    EXPECT_EQ(text("selectionCountLabel"), "3 markups selected");
    screenshot("editor-band-selection");

    // Shift-click takes the line out and the text in.
    clickPage(370, 400, Qt::ShiftModifier);
    EXPECT_EQ(selectedCount(), 2u);
    clickPage(910, 895, Qt::ShiftModifier);
    EXPECT_EQ(selectedCount(), 3u);
    EXPECT_TRUE(editor::isSelected(editor().state(), {editor::ElementKind::text, 0}));

    // A drag on one of them moves all three; one undo puts them back.
    drag(onPage(300, 300), onPage(400, 350));
    const PageAnnotations moved = page();
    EXPECT_GT(moved.pins[0].x, 350);
    EXPECT_GT(moved.pins[1].x, 470);
    EXPECT_GT(moved.texts[0].x, 950);
    EXPECT_EQ(moved.shapes[0], before.shapes[0]);
    ASSERT_TRUE(click("undoButton"));
    EXPECT_EQ(page(), before);
    EXPECT_FALSE(enabled("undoButton"));

    // Delete takes the group; one undo brings every one back.
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(selectedCount(), 4u);
    QTest::keyClick(window, Qt::Key_Delete);
    EXPECT_TRUE(page().pins.empty() && page().shapes.empty() && page().texts.empty());
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(page(), before);

    // Pan still pans from empty space.
    chooseTool("tool_pan");
    const QPoint cornerBefore = onPage(0, 0);
    drag(onPage(700, 200), onPage(760, 260));
    EXPECT_NE(onPage(0, 0), cornerBefore);
}

TEST_F(EditorSelectionScreen, CopyOnOneDrawingPasteOnAnother) {
    chooseTool("tool_select");
    drag(onPage(240, 240), onPage(500, 440));
    ASSERT_EQ(selectedCount(), 3u);
    QTest::keyClick(window, Qt::Key_C, Qt::ControlModifier);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasFormat(QString::fromLatin1(editor::kMarkupsMimeType)));
    EXPECT_EQ(data->text(), "Smoke Detector 1\nSmoke Detector 2\nline\n");

    ASSERT_TRUE(click("backButton"));
    ASSERT_TRUE(waitForScreen("dashboardView"));
    ASSERT_TRUE(click("drawingCard_1"));
    ASSERT_TRUE(waitFor([&] { return text("drawingNameLabel") == "Level 3 West"; }));
    ASSERT_TRUE(waitFor([&] { return editor().loaded() && !editor().pageImagePending(); }));
    ASSERT_TRUE(page().pins.empty());

    // With the pointer over the canvas, the paste lands about it.
    QTest::mouseMove(window, onPage(800, 600));
    QTest::keyClick(window, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(page().pins.size(), 2u);
    ASSERT_EQ(page().shapes.size(), 1u);
    const double centreX = (page().shapes[0].x + page().shapes[0].x2) / 2;
    EXPECT_NEAR(centreX, 800, 20);
    EXPECT_EQ(selectedCount(), 3u) << "the pasted markups are selected";
    // A second paste numbers its pins after the first's.
    QTest::keyClick(window, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(page().pins.size(), 4u);
    EXPECT_EQ(page().pins[2].type, "Smoke Detector 3");
    EXPECT_EQ(page().pins[3].type, "Smoke Detector 4");
    // Ctrl+D duplicates on the spot, numbered on.
    QTest::keyClick(window, Qt::Key_D, Qt::ControlModifier);
    ASSERT_EQ(page().pins.size(), 6u);
    EXPECT_EQ(page().pins[5].type, "Smoke Detector 6");
    screenshot("editor-pasted");
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(page().pins.size(), 2u) << "each paste one undoable step";
}

TEST_F(EditorSelectionScreen, RightClickOnAPinShowsItsActionsWithTheirKeys) {
    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(window, Qt::RightButton, Qt::NoModifier, onPage(420, 320));
    ASSERT_TRUE(waitFor([&] { return shown("contextEntry_0"); }, 3000));
    EXPECT_EQ(editor::selectedRefs(editor().state()),
              (std::vector<editor::SelectedElementRef>{{editor::ElementKind::pin, 1}}));
    QStringList labels;
    for (int i = 0; shown(QStringLiteral("contextEntry_%1").arg(i)); ++i) {
        labels << text(QStringLiteral("contextEntry_%1").arg(i));
    }
    EXPECT_EQ(labels, (QStringList{"Copy", "Cut", "Paste", "Duplicate", "Delete", "Bring to Front",
                                   "Send to Back", "Hide Layer \u201CFire Alarm System\u201D"}));
    const auto keysOf = [&](int i) {
        return item(QStringLiteral("contextEntry_%1").arg(i))
            ->property("modelData")
            .toMap()
            .value("keys")
            .toString();
    };
    EXPECT_EQ(keysOf(0), "Ctrl+C");
    EXPECT_EQ(keysOf(4), "Del");
    EXPECT_FALSE(enabled("contextEntry_2")) << "nothing to paste yet";
    screenshot("editor-context-menu");
    ASSERT_TRUE(click("contextEntry_4"));  // Delete
    ASSERT_EQ(page().pins.size(), 1u);
    EXPECT_EQ(page().pins[0].type, "Smoke Detector 1");
}

TEST_F(EditorSelectionScreen, DoubleClickEditsATextInPlaceOnTwoLines) {
    // The text near the page's foot comes up to the middle of the canvas.
    chooseTool("tool_pan");
    drag(onPage(700, 800), onPage(500, 450));
    chooseTool("tool_select");
    QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, onPage(910, 895));
    ASSERT_TRUE(waitFor([&] { return shown("textInPlaceField"); }, 3000));
    EXPECT_FALSE(object("textPrompt")->property("visible").toBool()) << "no dialog";
    EXPECT_EQ(text("textInPlaceField"), "Riser");
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    typeText(QStringLiteral("Riser A"));
    QTest::keyClick(window, Qt::Key_Return, Qt::ShiftModifier);
    typeText(QStringLiteral("Level 2"));
    screenshot("editor-text-in-place");
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_FALSE(shown("textInPlaceField"));
    ASSERT_EQ(page().texts.size(), 1u);
    EXPECT_EQ(page().texts[0].text, "Riser A\nLevel 2");
    EXPECT_EQ(page().texts[0].color, "#ff3b30") << "its own colour";
    EXPECT_FALSE(page().texts[0].wrapWidth);

    // Enter on the selected text opens it again; the handle drags a wrap width.
    nextFrame();
    QTest::keyClick(window, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return shown("textWrapHandle"); }, 3000));
    nextFrame();
    QQuickItem* handle = item("textWrapHandle");
    const QPoint from = centreOf(handle);
    drag(from, from - QPoint(25, 0));
    EXPECT_GT(editor().textEditWrapWidth(), 0);
    QTest::keyClick(window, Qt::Key_Return);
    ASSERT_TRUE(page().texts[0].wrapWidth.has_value());
    EXPECT_EQ(page().texts[0].text, "Riser A\nLevel 2");
}

// The runs of red pixels along row `y` of `image` from x0 to x1: a solid line is one run.
int redRuns(const QImage& image, int y, int x0, int x1) {
    int runs = 0;
    bool inRun = false;
    for (int x = x0; x <= x1; ++x) {
        const QColor c = image.pixelColor(x, y);
        const bool red = c.red() > 180 && c.green() < 140 && c.blue() < 140;
        if (red && !inRun) ++runs;
        inRun = red;
    }
    return runs;
}

TEST_F(EditorSelectionScreen, DashedAndDottedLinesShowOnTheCanvasAndInTheExportedPdf) {
    window->resize(1280, 800);
    ASSERT_TRUE(waitFor([&] { return window->contentItem()->width() == 1280; }, 3000));
    chooseTool("tool_line");
    ASSERT_TRUE(click("widthMenuButton"));
    ASSERT_TRUE(waitFor([&] { return shown("widthEntry_3"); }, 3000));
    ASSERT_TRUE(click("widthEntry_3"));  // 6 px
    // A dashed line at 600 and a dotted one at 700, page units.
    const std::vector<std::pair<QString, double>> styles{{"Dashed", 600}, {"Dotted", 700}};
    for (std::size_t i = 0; i < styles.size(); ++i) {
        nextFrame();
        ASSERT_TRUE(click("lineStyleButton"));
        const QString entry = QStringLiteral("lineStyleEntry_%1").arg(i + 1);
        ASSERT_TRUE(waitFor([&] { return shown(entry); }, 3000));
        EXPECT_EQ(text(entry), styles[i].first);
        ASSERT_TRUE(click(entry));
        EXPECT_EQ(text("lineStyleButton"), styles[i].first + " \u25BC");
        drag(onPage(200, styles[i].second), onPage(900, styles[i].second));
        QTest::keyClick(window, Qt::Key_Escape);  // else the next style changes this line
    }
    ASSERT_EQ(page().shapes.size(), 3u);
    EXPECT_EQ(page().shapes[1].lineStyle, "dashed");
    EXPECT_EQ(page().shapes[2].lineStyle, "dotted");
    EXPECT_EQ(page().shapes[1].lineWidth, 6);

    // On the canvas: many dashes and dots along each, where the solid line is one run.
    chooseTool("tool_pan");
    QTest::keyClick(window, Qt::Key_Escape);
    nextFrame();
    const QImage frame = window->grabWindow();
    const double ratio = frame.devicePixelRatio();
    const auto runsOnScreen = [&](double y, double x0, double x1) {
        const QPoint from = onPage(x0, y), to = onPage(x1, y);
        return redRuns(frame, from.y() * ratio, from.x() * ratio, to.x() * ratio);
    };
    EXPECT_GE(runsOnScreen(600, 220, 880), 10);
    EXPECT_GE(runsOnScreen(700, 220, 880), 30);
    EXPECT_EQ(runsOnScreen(400, 300, 440), 1);
    screenshot("editor-dashed-line");

    // In the export, as poppler draws it: one page unit a pixel at 144 dpi.
    ASSERT_TRUE(click("exportButton"));
    ASSERT_TRUE(waitFor([&] { return shown("shareFileName"); }));
    const QString exported = editor().exportedFilePath();
    const QString prefix = folder.filePath("rendered");
    QProcess pdftoppm;
    pdftoppm.start("pdftoppm",
                   {"-r", "144", "-f", "1", "-l", "1", "-png", "-singlefile", exported, prefix});
    ASSERT_TRUE(pdftoppm.waitForFinished(60000));
    ASSERT_EQ(pdftoppm.exitCode(), 0) << pdftoppm.readAllStandardError().toStdString();
    const QImage rendered(prefix + ".png");
    ASSERT_FALSE(rendered.isNull());
    EXPECT_GE(redRuns(rendered, 600, 220, 880), 10) << "dashes of 24 with gaps of 15";
    EXPECT_GE(redRuns(rendered, 700, 220, 880), 30) << "dots 12 apart";
    EXPECT_EQ(redRuns(rendered, 400, 300, 440), 1) << "the solid line stays whole";
    rendered.save(QStringLiteral(KESTRIN_TEST_OUTPUT_DIR) + "/screenshots/export-dashed-line.png");
}

TEST_F(EditorSelectionScreen, TheCustomColourPickerTakesASwatchOrATypedColour) {
    chooseTool("tool_select");
    clickPage(370, 400);  // the line
    ASSERT_TRUE(editor().hasSelection());
    nextFrame();
    ASSERT_TRUE(click("colorMenuButton"));
    ASSERT_TRUE(waitFor([&] { return shown("customColorEntry"); }, 3000));
    ASSERT_TRUE(click("customColorEntry"));
    ASSERT_TRUE(waitFor([&] { return shown("customColorField"); }, 3000));
    screenshot("editor-colour-picker");
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    typeText(QStringLiteral("zz"));
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_TRUE(shown("customColorField")) << "no colour: the picker stays";
    EXPECT_EQ(page().shapes[0].color, "#ff3b30");
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    typeText(QStringLiteral("0a7"));
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_EQ(page().shapes[0].color, "#00aa77");
    EXPECT_EQ(text("colorNameLabel"), "Colour \u25BC");
    ASSERT_TRUE(click("colorMenuButton"));
    ASSERT_TRUE(waitFor([&] { return shown("customColorEntry"); }, 3000));
    ASSERT_TRUE(click("customColorEntry"));
    ASSERT_TRUE(waitFor([&] { return shown("customColor_5"); }, 3000));
    ASSERT_TRUE(click("customColor_5"));
    EXPECT_EQ(page().shapes[0].color, editor().customColors().at(5).toStdString());
    EXPECT_FALSE(shown("colorPicker"));
}

// The rotate button turns the page and its markups together: a pin placed on a line of the
// blueprint still stands on it a quarter turn later; the zoom reaches 32 times the fitted page.
TEST_F(EditorSelectionScreen, TheTurnedViewKeepsAPinOnItsDeviceAndTheZoomReaches32) {
    window->resize(1280, 800);
    ASSERT_TRUE(waitFor([&] { return window->contentItem()->width() == 1280; }, 3000));
    nextFrame();
    const auto dark = [](const QImage& image, QPoint at) {
        const double ratio = image.devicePixelRatio();
        const QColor c = image.pixelColor(int(at.x() * ratio), int(at.y() * ratio));
        return c.lightness() < 80;
    };
    // The blueprint's frame: the first dark pixel from the page's left edge, half way down.
    const QImage before = window->grabWindow();
    QPoint onLine = onPage(0, 450);
    while (!dark(before, onLine) && onLine.x() < onPage(600, 450).x()) onLine.rx() += 1;
    ASSERT_TRUE(dark(before, onLine));
    const QPointF inCanvas = item("editorCanvas")->mapFromScene(QPointF(onLine));
    const editor::PagePoint line = view().toPage({inCanvas.x(), inCanvas.y()});

    QTest::keyClick(window, Qt::Key_P);  // the pin tool
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, onPage(line.x, line.y + 60));
    ASSERT_EQ(page().pins.size(), 3u);
    QTest::keyClick(window, Qt::Key_Escape);

    ASSERT_TRUE(click("rotateButton"));
    EXPECT_EQ(editor().rotationAngle(), 90);
    nextFrame();
    const QImage turned = window->grabWindow();
    screenshot("editor-turned-view");
    // The frame's line now runs across the top of the page, where the view puts it ...
    EXPECT_TRUE(dark(turned, onPage(line.x, line.y + 20)));
    EXPECT_TRUE(dark(turned, onPage(line.x, line.y - 100)));
    EXPECT_LT(std::abs(onPage(line.x, line.y - 100).y() - onPage(line.x, line.y + 20).y()), 2)
        << "a vertical line of the sheet shows horizontal";
    // ... and the pin's red caption plate beside the point it stands on.
    const QPoint pinAt = onPage(line.x, line.y + 60);
    int red = 0;
    const double ratio = turned.devicePixelRatio();
    for (int dx = -40; dx <= 40; ++dx) {
        for (int dy = -40; dy <= 40; ++dy) {
            const QColor c =
                turned.pixelColor(int((pinAt.x() + dx) * ratio), int((pinAt.y() + dy) * ratio));
            if (c.red() > 180 && c.green() < 140 && c.blue() < 140) ++red;
        }
    }
    EXPECT_GT(red, 30) << "the pin is drawn where the view puts its point";
    // A click there still finds the pin.
    chooseTool("tool_select");
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, pinAt);
    EXPECT_EQ(editor::selectedRefs(editor().state()),
              (std::vector<editor::SelectedElementRef>{{editor::ElementKind::pin, 2}}));

    for (int i = 0; i < 30; ++i) QTest::keyClick(window, Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(editor().zoomScale(), editor::kZoomMax);
    EXPECT_EQ(editor::kZoomMax, 32);
    screenshot("editor-zoom-32");
}

TEST_F(EditorSelectionScreen, ThePageFieldJumpsToThePageTyped) {
    ASSERT_TRUE(click("backButton"));
    ASSERT_TRUE(waitForScreen("dashboardView"));
    ASSERT_TRUE(click("drawingCard_1"));
    ASSERT_TRUE(waitFor([&] { return text("drawingNameLabel") == "Level 3 West"; }));
    ASSERT_TRUE(waitFor([&] { return editor().loaded() && !editor().pageImagePending(); }));
    EXPECT_EQ(text("pageLabel"), "1 / 3");
    ASSERT_TRUE(click("pageLabel"));
    ASSERT_TRUE(waitFor([&] { return shown("pageField"); }, 3000));
    EXPECT_EQ(text("pageField"), "1");
    typeText(QStringLiteral("9"));
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_EQ(editor().currentPage(), 1) << "no page 9";
    EXPECT_TRUE(shown("pageField"));
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    typeText(QStringLiteral("3"));
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_EQ(editor().currentPage(), 3);
    EXPECT_FALSE(shown("pageField"));
    EXPECT_EQ(text("pageLabel"), "3 / 3");
    ASSERT_TRUE(waitFor([&] { return !editor().pageImagePending(); }));
    screenshot("editor-page-3");

    // The page strip: each page's picture, made off the main thread, and its markups.
    ASSERT_TRUE(click("pagesButton"));
    ASSERT_TRUE(waitFor([&] { return shown("pageStripEntry_3"); }, 3000));
    EXPECT_EQ(text("pageStripCount_1"), "No markups");
    EXPECT_EQ(text("pageStripCount_2"), "2 markups");
    const auto current = [&](int page) {
        return item(QStringLiteral("pageStripEntry_%1").arg(page))
            ->property("modelData")
            .toMap()
            .value("current")
            .toBool();
    };
    EXPECT_TRUE(current(3));
    EXPECT_FALSE(current(1));
    for (int page = 1; page <= 3; ++page) {
        const QString picture = QStringLiteral("pageStripPicture_%1").arg(page);
        EXPECT_TRUE(waitFor([&] { return item(picture)->property("status").toInt() == 1; }))
            << "Image.Ready, page " << page;
    }
    screenshot("editor-page-strip");
    ASSERT_TRUE(click("pageStripEntry_2"));
    EXPECT_EQ(editor().currentPage(), 2);
    EXPECT_TRUE(waitFor([&] { return current(2) && !current(3); }, 3000));
    ASSERT_TRUE(click("pagesButton"));
    EXPECT_FALSE(shown("pageStrip"));
}

// At 800 x 600 every tool and every control of the bars can be reached: shown whole on the
// window, or in its bar's "⋯" menu; each is clicked and does what it says. The list's chips
// wrap instead of running off the window.
TEST_F(EditorSelectionScreen, At800x600EveryToolAndControlCanBeReached) {
    window->resize(800, 600);
    ASSERT_TRUE(waitFor([&] { return window->contentItem()->width() == 800; }, 3000));
    const auto wholeOnWindow = [&](QQuickItem* target) {
        const QRectF r = target->mapRectToScene(QRectF(0, 0, target->width(), target->height()));
        return r.left() >= 0 && r.top() >= 0 && r.right() <= 800 && r.bottom() <= 600;
    };
    std::vector<QString> overflowed;
    // Clicks the control, or its entry in the "⋯" menu of `overflow`.
    const auto reach = [&](const QString& name, const QString& overflow) {
        nextFrame();
        if (QQuickItem* direct = item(name); direct && wholeOnWindow(direct)) return click(name);
        if (!click(overflow)) return false;
        const QString entry = "overflow_" + name;
        if (!waitFor([&] { return shown(entry); }, 3000)) return false;
        nextFrame();  // the menu placed where it fits
        overflowed.push_back(name);
        return click(entry);
    };
    chooseTool("tool_select");
    nextFrame();
    screenshot("editor-800x600");
    ASSERT_TRUE(shown("toolOverflowButton")) << "twelve tools and Calibrate do not fit";
    ASSERT_TRUE(wholeOnWindow(item("toolOverflowButton")));
    ASSERT_TRUE(shown("barOverflowButton"));
    ASSERT_TRUE(wholeOnWindow(item("barOverflowButton")));

    for (const QVariant& entry : editor().dockedTools()) {
        const QString tool = entry.toMap().value("tool").toString();
        SCOPED_TRACE(tool.toStdString());
        if (tool == "pin") {
            ASSERT_TRUE(reach("pinMenuButton", "toolOverflowButton"));
            const QString first = "pinEntry_" + editor()
                                                    .pinCatalog()
                                                    .front()
                                                    .toMap()
                                                    .value("items")
                                                    .toList()
                                                    .front()
                                                    .toMap()
                                                    .value("name")
                                                    .toString();
            ASSERT_TRUE(waitFor([&] { return shown(first); }, 3000));
            ASSERT_TRUE(click(first));
            EXPECT_EQ(editor().activeTool(), "pin");
            continue;
        }
        ASSERT_TRUE(reach("tool_" + tool, "toolOverflowButton"));
        EXPECT_EQ(editor().activeTool(), tool);
    }
    ASSERT_TRUE(reach("calibrateButton", "toolOverflowButton"));
    EXPECT_TRUE(editor().isCalibratingScale());
    chooseTool("tool_select");
    ASSERT_TRUE(reach("sheetScaleButton", "toolOverflowButton"));
    EXPECT_TRUE(waitFor([&] { return editor().showScalePrompt(); }, 3000));
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(editor().showScalePrompt());
    EXPECT_FALSE(overflowed.empty());
    EXPECT_EQ(overflowed.back(), "sheetScaleButton");

    // Something to undo.
    chooseTool("tool_line");
    drag(onPage(200, 500), onPage(500, 500));
    chooseTool("tool_select");
    const QString bar = QStringLiteral("barOverflowButton");
    ASSERT_TRUE(reach("undoButton", bar));
    EXPECT_EQ(page().shapes.size(), 1u);
    ASSERT_TRUE(reach("redoButton", bar));
    EXPECT_EQ(page().shapes.size(), 2u);
    ASSERT_TRUE(reach("pagesButton", bar));
    EXPECT_TRUE(editor().showPageStrip());
    ASSERT_TRUE(reach("pagesButton", bar));
    EXPECT_FALSE(editor().showPageStrip());
    ASSERT_TRUE(reach("markupsButton", bar));
    EXPECT_TRUE(editor().showMarkupPanel());
    ASSERT_TRUE(reach("markupsButton", bar));
    EXPECT_FALSE(editor().showMarkupPanel());
    ASSERT_TRUE(reach("layersButton", bar));
    EXPECT_TRUE(waitFor([&] { return shown("layerEntry_0"); }, 3000));
    QTest::keyClick(window, Qt::Key_Escape);
    const double fitted = editor().zoomScale();
    ASSERT_TRUE(reach("zoomInButton", bar));
    EXPECT_GT(editor().zoomScale(), fitted);
    ASSERT_TRUE(reach("zoomOutButton", bar));
    EXPECT_NEAR(editor().zoomScale(), fitted, 1e-9);
    ASSERT_TRUE(reach("actualSizeButton", bar));
    EXPECT_EQ(editor().zoomLabel(), "100 %");
    ASSERT_TRUE(reach("fitPageButton", bar));
    EXPECT_EQ(editor().zoomScale(), 1);
    ASSERT_TRUE(reach("rotateButton", bar));
    EXPECT_EQ(editor().rotationAngle(), 90);
    ASSERT_TRUE(reach("shortcutsButton", bar));
    EXPECT_TRUE(editor().showShortcutSheet());
    QTest::keyClick(window, Qt::Key_Escape);
    ASSERT_TRUE(reach("focusButton", bar));
    EXPECT_TRUE(editor().focusMode());
    ASSERT_TRUE(reach("focusButton", bar));
    EXPECT_FALSE(editor().focusMode());

    // The header's buttons show whole.
    nextFrame();
    for (const char* name : {"backButton", "pageLabel", "nextPageButton", "savePhoneButton",
                             "saveCloudButton", "exportButton"}) {
        ASSERT_TRUE(shown(name)) << name;
        EXPECT_TRUE(wholeOnWindow(item(name))) << name;
    }
    ASSERT_TRUE(click("nextPageButton"));
    EXPECT_EQ(editor().currentPage(), 2);
    ASSERT_TRUE(click("exportButton"));
    ASSERT_TRUE(waitFor([&] { return shown("shareDone"); }));
    EXPECT_TRUE(wholeOnWindow(item("shareDone")));
    ASSERT_TRUE(click("shareDone"));

    // The list: every chip shows whole, on two lines if need be.
    ASSERT_TRUE(waitFor([&] { return !shown("shareFileName"); }, 3000));
    ASSERT_TRUE(click("backButton"));
    ASSERT_TRUE(waitForScreen("dashboardView"));
    nextFrame();
    for (const char* name : {"searchField", "allFilterChip", "phoneFilterChip", "projectMenuButton",
                             "orderMenuButton"}) {
        ASSERT_TRUE(shown(name)) << name;
        EXPECT_TRUE(wholeOnWindow(item(name))) << name;
    }
    screenshot("list-800x600");
}

}  // namespace
}  // namespace kestrin::ui::testing
