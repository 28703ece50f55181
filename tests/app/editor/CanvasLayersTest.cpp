// The layered canvas shows what a full frame shows, and draws again only what changed.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "MarkupBuilders.h"
#include "app/editor/LayeredCanvasPainter.h"
#include "canvas/CanvasRenderer.h"
#include "editor/EditorDocument.h"
#include "services/drawing/PageImage.h"
#include "services/drawing/QtGraphicsContext.h"

namespace kestrin::app {
namespace {

// Compares two ways of drawing the same editor state: one full frame from canvas::drawCanvas, and
// a frame composed by LayeredCanvasPainter from cached pictures of runs of markups. Each test
// changes a state, paints it through the same painter object so the cache carries over, then
// checks the pixels against the full frame, the number of runs drawn, or both. The pixel check
// catches stale pictures and the run count catches needless drawing, so neither is enough alone.
// The count belongs to the latest paint and has to be read before the next one. With a callback,
// runs may be drawn on a worker, and waitForBackground makes the outcome predictable.
constexpr editor::SizeValue kCanvas{400, 300};

// The markups are crowded on purpose, so that a run composed in the wrong order shows up as wrong
// pixels. Texts and pins sit on top of the row of shapes.
editor::EditorState overlappingMarkups() {
    editor::EditorState state = editor::makeEditorState(DrawingRecord{});
    QImage plan(800, 600, QImage::Format_RGB32);
    plan.fill(QColor("#f4f1e8"));
    {
        QPainter painter(&plan);
        painter.setPen(QPen(Qt::darkGray, 6));
        painter.drawRect(40, 40, 720, 520);
        painter.drawLine(400, 40, 400, 560);
    }
    state.document.pageImage = std::make_shared<services::PageImage>(plan, QSizeF(800, 600));
    PageAnnotations page;
    for (int i = 0; i < 6; ++i) {
        // Each shape is 160 wide and starts 60 after the one before, so it overlaps its next two
        // neighbours: shape 0 spans 100 to 260, shape 1 starts at 160 and shape 2 at 220.
        ShapeAnnotation s =
            testing::shape(i % 2 ? "rect" : "circle", 100 + 60 * i, 120, 260 + 60 * i, 330);
        s.color = i % 3 ? "#ff3b30" : "#007aff";
        s.fill = true;
        s.lineWidth = 5;
        page.shapes.push_back(s);
    }
    for (int i = 0; i < 3; ++i) {
        TextAnnotation text;
        text.x = 180 + 140 * i;
        text.y = 220;
        text.text = "Riser " + std::to_string(i + 1);
        text.bgColor = "#ffffff";
        text.hasBorder = true;
        text.fontSize = 24;
        page.texts.push_back(text);
    }
    for (int i = 0; i < 3; ++i) {
        PinAnnotation pin;
        pin.x = 200 + 150 * i;
        pin.y = 260;
        pin.baseType = "Smoke Detector";
        pin.type = "SD " + std::to_string(i + 1);
        pin.scale = 2;
        page.pins.push_back(pin);
    }
    editor::storePage(state, std::move(page));
    return state;
}

// A finer picture of part of the page, as the page's tiles come when the view magnifies it:
// it shows detail the page image lacks, so a frame without it looks plainly different.
void addPageTile(editor::EditorState& state) {
    QImage detail(320, 200, QImage::Format_RGB32);
    detail.fill(QColor("#f4f1e8"));
    {
        QPainter painter(&detail);
        painter.fillRect(20, 20, 280, 160, QColor("#1b5e20"));
    }
    state.document.pageTiles.push_back(editor::PageTile{
        {420, 360, 160, 100}, std::make_shared<services::PageImage>(detail, QSizeF(160, 100))});
}

// Both ways of drawing start from the same white pixels. A new QImage is uninitialised, so without
// the fill the comparison could fail on pixels that nothing painted.
QImage blankCanvas() {
    QImage image(static_cast<int>(kCanvas.width), static_cast<int>(kCanvas.height),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

// The reference picture: it uses no cache, so it depends on the given state alone.
QImage fullFrame(const editor::EditorState& state) {
    QImage image = blankCanvas();
    QPainter painter(&image);
    services::QtGraphicsContext cg(painter);
    canvas::drawCanvas(cg, state, kCanvas);
    return image;
}

// Paints one frame onto a new image, while the cached pictures live on in the caller's painter.
// That makes a second call with the same painter a test of what the first one left behind.
QImage layeredFrame(LayeredCanvasPainter& layers, const editor::EditorState& state,
                    bool viewInMotion = false) {
    QImage image = blankCanvas();
    QPainter painter(&image);
    layers.paint(painter, state, kCanvas, 1.0, viewInMotion);
    return image;
}

// Largest difference of one colour channel; composing cached pictures rounds antialiased
// edges a little differently from drawing straight onto the canvas.
int largestChannelDifference(const QImage& a, const QImage& b) {
    // Takes the worst pixel rather than an average, so one small misplaced markup is enough to
    // fail. Red 255 against 250 with the other channels equal gives 5, above the limit of 3 used
    // by the tests. Alpha is not compared, and b has to be at least as large as a.
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)),
                                std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

// Runs drawn on the painting thread, or on the worker with the frame after it shown.
class CanvasLayersBothWays : public ::testing::TestWithParam<bool> {
protected:
    bool inBackground() const { return GetParam(); }
    // The callback captures the fixture, which outlives the painter because the painter is a local
    // of the test body. Without a callback the painter draws its runs on the calling thread.
    LayeredCanvasPainter makeLayers() {
        if (!inBackground()) return LayeredCanvasPainter();
        return LayeredCanvasPainter([this] { ++ready_; });
    }
    // The frame once whatever it lacked has been drawn.
    QImage settledFrame(LayeredCanvasPainter& layers, const editor::EditorState& state) {
        layeredFrame(layers, state);
        layers.waitForBackground();
        return layeredFrame(layers, state);
    }
    // Atomic because the callback that raises it may run on another thread than the one that reads
    // it.
    std::atomic<int> ready_{0};
};

TEST_P(CanvasLayersBothWays, EveryStepLooksLikeAFullFrame) {
    editor::EditorState state = overlappingMarkups();
    LayeredCanvasPainter layers = makeLayers();
    struct Step {
        const char* what;
        std::function<void(editor::EditorState&)> change;
    };
    const auto moveShape = [](editor::EditorState& s, double dx) {
        PageAnnotations page = editor::activePageView(s);
        page.shapes[2].x += dx;
        page.shapes[2].x2 += dx;
        editor::storePage(s, std::move(page));
    };
    const Step steps[] = {
        {"nothing selected", [](editor::EditorState&) {}},
        {"a shape under others selected",
         [](editor::EditorState& s) {
             s.selection.selectedElement =
                 editor::SelectedElementRef{editor::ElementKind::shape, 2};
         }},
        {"the selected shape moved", [&](editor::EditorState& s) { moveShape(s, 35); }},
        {"moved again", [&](editor::EditorState& s) { moveShape(s, -70); }},
        {"a text selected",
         [](editor::EditorState& s) {
             s.selection.selectedElement = editor::SelectedElementRef{editor::ElementKind::text, 1};
         }},
        {"a pin selected",
         [](editor::EditorState& s) {
             s.selection.selectedElement = editor::SelectedElementRef{editor::ElementKind::pin, 0};
         }},
        {"an unselected shape changed",
         [](editor::EditorState& s) {
             PageAnnotations page = editor::activePageView(s);
             page.shapes[4].color = "#34c759";
             editor::storePage(s, std::move(page));
         }},
        {"a line drawn with nothing selected",
         [](editor::EditorState& s) {
             s.selection.selectedElement.reset();
             s.style.activeTool = DrawingTool::line;
             s.gesture.dragStartCanvasPt = editor::PagePoint{120, 420};
             s.gesture.dragCurrentCanvasPt = editor::PagePoint{640, 180};
         }},
        {"the line committed",
         [](editor::EditorState& s) {
             s.gesture.dragStartCanvasPt.reset();
             s.gesture.dragCurrentCanvasPt.reset();
             PageAnnotations page = editor::activePageView(s);
             page.shapes.push_back(testing::shape("line", 120, 420, 640, 180));
             editor::storePage(s, std::move(page));
         }},
        {"zoomed in",
         [](editor::EditorState& s) { s.view.zoomScale = s.view.lastZoomScale = 1.7; }},
        {"a finer tile of the page arrived", [](editor::EditorState& s) { addPageTile(s); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change(state);
        const QImage expected = fullFrame(state);
        EXPECT_LE(largestChannelDifference(settledFrame(layers, state), expected), 3);
        EXPECT_FALSE(layers.drawingInBackground());
    }
    if (inBackground()) EXPECT_GT(ready_, 0) << "some runs were drawn on the worker";
}

// Bool() runs the test with false and with true, and the names tell the two apart in the test
// output.
INSTANTIATE_TEST_SUITE_P(Layers, CanvasLayersBothWays, ::testing::Bool(), [](const auto& info) {
    return info.param ? "OnTheWorker" : "OnThePaintingThread";
});

// A zoom or a change of selection leaves every markup where it is: the frame shows the
// pictures at hand at once, and the frame after the worker's call shows them drawn again.
// An edit is drawn at once: a picture would still show the markup where it was.
TEST(CanvasLayers, OnlyPicturesOfTheMarkupsAsTheyAreStandInWhileTheWorkerDraws) {
    editor::EditorState state = overlappingMarkups();
    // Declared before the painter whose callback refers to it, so it is destroyed after the
    // painter.
    std::atomic<int> ready{0};
    LayeredCanvasPainter layers([&] { ++ready; });
    layeredFrame(layers, state);
    EXPECT_EQ(layers.runsDrawnLastFrame(), 1u) << "nothing to stand in at first";

    state.view.zoomScale = state.view.lastZoomScale = 1.4;
    layeredFrame(layers, state);
    EXPECT_EQ(layers.runsDrawnLastFrame(), 0u);
    // The worker may finish before this line is reached, so either a drawing still under way or a
    // callback already made proves that it was started.
    EXPECT_TRUE(layers.drawingInBackground() || ready > 0);
    layers.waitForBackground();
    // One call for the one run that the zoom made out of date.
    EXPECT_EQ(ready, 1);
    EXPECT_LE(largestChannelDifference(layeredFrame(layers, state), fullFrame(state)), 3);
    EXPECT_EQ(layers.runsDrawnLastFrame(), 0u) << "the worker's runs are shown as they are";

    // Selecting a pin splits the single run into the markups before it and those after it.
    state.selection.selectedElement = editor::SelectedElementRef{editor::ElementKind::pin, 1};
    layeredFrame(layers, state);
    EXPECT_EQ(layers.runsDrawnLastFrame(), 0u);
    layers.waitForBackground();
    // The count rises from 1 to 2: the worker announces both new runs with one call.
    EXPECT_EQ(ready, 2);

    // The selected pin moved: the runs around it are the worker's, so nothing is drawn again.
    PageAnnotations page = editor::activePageView(state);
    // The page is stored as a copy, so this local one keeps the moved pin and can be changed again
    // below.
    page.pins[1].x += 30;
    editor::storePage(state, page);
    EXPECT_LE(largestChannelDifference(layeredFrame(layers, state), fullFrame(state)), 3);
    EXPECT_EQ(layers.runsDrawnLastFrame(), 0u);

    // An unselected shape changed colour: drawn at once, as it is now.
    page.shapes[1].color = "#34c759";
    editor::storePage(state, page);
    // Shape 1 belongs to the run before the pin. The run after the pin holds pin 2 alone and is
    // unchanged, so one run is drawn and not two.
    EXPECT_LE(largestChannelDifference(layeredFrame(layers, state), fullFrame(state)), 3);
    EXPECT_EQ(layers.runsDrawnLastFrame(), 1u) << "the run under the selected pin";
    EXPECT_FALSE(layers.drawingInBackground());
}

// Dragging has to stay cheap: the selected markup is drawn on its own between two cached runs, and
// moving it leaves both pictures valid.
TEST(CanvasLayers, DraggingTheSelectionRedrawsNoCachedRun) {
    editor::EditorState state = overlappingMarkups();
    state.selection.selectedElement = editor::SelectedElementRef{editor::ElementKind::text, 1};
    LayeredCanvasPainter layers;
    layeredFrame(layers, state);
    EXPECT_EQ(layers.runsDrawnLastFrame(), 2u) << "before and after the selected text";
    // Several moves in a row show that a frame keeps the runs for the next one, not just for the
    // first move after the selection.
    for (int step = 0; step < 3; ++step) {
        PageAnnotations page = editor::activePageView(state);
        page.texts[1].x += 10;
        editor::storePage(state, std::move(page));
        layeredFrame(layers, state);
        EXPECT_EQ(layers.runsDrawnLastFrame(), 0u);
    }
    // Switching to rotate affects how the selection is shown and no markup, so the cached runs
    // must not depend on it.
    state.selection.selectionManipMode = SelectionManipMode::rotate;
    layeredFrame(layers, state);
    EXPECT_EQ(layers.runsDrawnLastFrame(), 0u) << "the outline is drawn fresh every frame";
}

// A new pin or shape is selected as it is placed: the pictures before and after it stay as
// they are, though later positions of the sequence moved. (A shape is drawn with its preview
// live, so the runs around the preview are the runs around the new shape.)
TEST(CanvasLayers, APlacedPinOrShapeRedrawsNoCachedRun) {
    editor::EditorState state = overlappingMarkups();
    LayeredCanvasPainter layers;
    // Fills the cache with one run of every markup, the run that has to serve again as the one
    // before the new pin.
    layeredFrame(layers, state);

    PageAnnotations page = editor::activePageView(state);
    // The new pin is the last markup, so what comes before it is exactly the run already drawn and
    // nothing comes after it.
    page.pins.push_back(page.pins[0]);
    page.pins.back().x += 60;
    editor::storePage(state, page);
    state.selection.selectedElement = editor::SelectedElementRef{
        editor::ElementKind::pin, static_cast<std::int64_t>(page.pins.size() - 1)};
    QImage shown = layeredFrame(layers, state);
    EXPECT_EQ(layers.runsDrawnLastFrame(), 0u) << "a pin";
    // No run drawn would also be the result of showing an outdated frame, so the pixels are
    // checked as well.
    EXPECT_LE(largestChannelDifference(shown, fullFrame(state)), 3);

    state.selection.selectedElement.reset();
    state.style.activeTool = DrawingTool::line;
    state.gesture.dragStartCanvasPt = editor::PagePoint{50, 50};
    state.gesture.dragCurrentCanvasPt = editor::PagePoint{300, 90};
    // This frame with the preview prepares the runs on either side of the line; its own count does
    // not matter here.
    layeredFrame(layers, state);
    state.gesture.dragStartCanvasPt.reset();
    state.gesture.dragCurrentCanvasPt.reset();
    // The line joins the shapes, ahead of the texts and pins, so those move one position along
    // although they look the same. A cache keyed by position would draw them again.
    page.shapes.push_back(testing::shape("line", 50, 50, 300, 90));
    editor::storePage(state, page);
    state.selection.selectedElement = editor::SelectedElementRef{
        editor::ElementKind::shape, static_cast<std::int64_t>(page.shapes.size() - 1)};
    shown = layeredFrame(layers, state);
    EXPECT_EQ(layers.runsDrawnLastFrame(), 0u) << "a shape";
    EXPECT_LE(largestChannelDifference(shown, fullFrame(state)), 3);
}

// A run of many markups is drawn in two halves at once; overlapping markups of both halves,
// filled and see-through, still look as drawn in turn.
TEST(CanvasLayers, ALongRunLooksLikeAFullFrame) {
    editor::EditorState state = overlappingMarkups();
    PageAnnotations page = editor::activePageView(state);
    for (int i = 0; i < 700; ++i) {
        // Each shape is 120 by 120 and lies mostly 15 further along both axes than the one before,
        // so neighbours overlap heavily. The two cycles, 37 and 23, repeat together after 851
        // steps, so none of the 700 shapes shares its place with another.
        ShapeAnnotation s = testing::shape(i % 3 ? "rect" : "circle", 80 + i % 37 * 15,
                                           100 + i % 23 * 15, 200 + i % 37 * 15, 220 + i % 23 * 15);
        // Colour and fill follow different cycles: i % 4 == 0 holds for even i alone, so the
        // filled shapes take the second colour and the odd ones are outlines in the first.
        s.color = i % 2 ? "#ff3b3080" : "#007aff";
        s.fill = i % 4 == 0;
        s.lineWidth = 1 + i % 5;
        page.shapes.push_back(s);
    }
    editor::storePage(state, std::move(page));
    LayeredCanvasPainter layers;
    EXPECT_LE(largestChannelDifference(layeredFrame(layers, state), fullFrame(state)), 3);
    // Both halves together count as one run.
    EXPECT_EQ(layers.runsDrawnLastFrame(), 1u);
}

// A dense page of overlapping shapes, texts and pins, long enough to be cut into several runs.
editor::EditorState denseMixedMarkups() {
    editor::EditorState state = overlappingMarkups();
    PageAnnotations page = editor::activePageView(state);
    for (int i = 0; i < 900; ++i) {
        ShapeAnnotation s = testing::shape(i % 3 ? "rect" : "line", 60 + i % 41 * 16,
                                           80 + i % 29 * 16, 190 + i % 37 * 15, 200 + i % 23 * 15);
        s.color = i % 2 ? "#ff3b3080" : "#007aff";
        s.fill = i % 4 == 0;
        s.lineWidth = 1 + i % 6;
        page.shapes.push_back(s);
    }
    for (int i = 0; i < 200; ++i) {
        TextAnnotation text;
        text.x = 90 + i % 31 * 20;
        text.y = 100 + i % 17 * 25;
        text.text = "Riser " + std::to_string(i);
        if (i % 3 == 0) text.bgColor = "#ffffff";
        text.hasBorder = i % 2 == 0;
        page.texts.push_back(text);
    }
    for (int i = 0; i < 200; ++i) {
        PinAnnotation pin;
        pin.x = 120 + i % 23 * 25;
        pin.y = 110 + i % 19 * 22;
        pin.baseType = "Smoke Detector";
        pin.type = "SD " + std::to_string(i);
        page.pins.push_back(pin);
    }
    editor::storePage(state, std::move(page));
    return state;
}

// An edit of one markup on a dense page draws again only the runs that hold it, and its frame
// is, pixel for pixel, the frame a canvas drawing everything afresh shows.
TEST(CanvasLayers, AnEditOnADensePageLooksExactlyLikeAFreshCanvas) {
    editor::EditorState state = denseMixedMarkups();
    LayeredCanvasPainter layers;
    layeredFrame(layers, state);
    const std::size_t runs = layers.runsDrawnLastFrame();
    ASSERT_GE(runs, 3u) << "the dense page is cut into runs";
    struct Edit {
        const char* what;
        std::function<void(PageAnnotations&)> change;
    };
    const Edit edits[] = {
        {"a shape moved", [](PageAnnotations& p) { p.shapes[450].x += 40; }},
        {"a text recoloured", [](PageAnnotations& p) { p.texts[100].color = "#34c759"; }},
        {"a shape removed", [](PageAnnotations& p) { p.shapes.erase(p.shapes.begin() + 300); }},
        {"the shape put back",
         [](PageAnnotations& p) {
             p.shapes.insert(p.shapes.begin() + 300, testing::shape("rect", 70, 90, 330, 260));
         }},
        {"a pin added", [](PageAnnotations& p) { p.pins.push_back(p.pins[7]); }},
        {"the first shape removed", [](PageAnnotations& p) { p.shapes.erase(p.shapes.begin()); }},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        PageAnnotations page = editor::activePageView(state);
        edit.change(page);
        editor::storePage(state, std::move(page));
        const QImage shown = layeredFrame(layers, state);
        EXPECT_GE(layers.runsDrawnLastFrame(), 1u);
        EXPECT_LE(layers.runsDrawnLastFrame(), 2u) << "only the runs about the edit";
        LayeredCanvasPainter fresh;
        EXPECT_TRUE(shown == layeredFrame(fresh, state)) << "the same pixels as a fresh canvas";
        EXPECT_LE(largestChannelDifference(shown, fullFrame(state)), 3);
    }
}

// A pan along one axis only moves the page as much as one along both: a plain wheel step
// scrolls up and down.
TEST(CanvasLayers, AMovingViewMovesTheCachedPicturesThenDrawsSharpAgain) {
    struct Pan {
        const char* what;
        double dx = 0;
        double dy = 0;
    };
    const Pan pans[] = {{"along both axes", 40, -25}, {"up and down only", 0, -25}};
    for (const Pan& pan : pans) {
        SCOPED_TRACE(pan.what);
        editor::EditorState state = overlappingMarkups();
        LayeredCanvasPainter layers;
        layeredFrame(layers, state);
        state.view.panOffset.width += pan.dx;
        state.view.panOffset.height += pan.dy;
        const QImage moving = layeredFrame(layers, state, true);
        EXPECT_EQ(layers.runsDrawnLastFrame(), 0u);
        // A whole-point shift moves the picture exactly; only the edge it uncovers differs.
        const QImage expected = fullFrame(state);
        const QRect inside(45, 5, 350, 260);
        EXPECT_LE(largestChannelDifference(moving.copy(inside), expected.copy(inside)), 3);
        const QImage settled = layeredFrame(layers, state, false);
        EXPECT_EQ(layers.runsDrawnLastFrame(), 1u);
        EXPECT_LE(largestChannelDifference(settled, expected), 3);
    }
}

}  // namespace
}  // namespace kestrin::app
