// The drag and pinch gestures for each tool, driven event by event with a manual clock.
#include <gtest/gtest.h>

#include <cmath>

#include "FakeEditorHost.h"
#include "MarkupBuilders.h"
#include "editor/EditorDocument.h"
#include "editor/Gestures.h"
#include "editor/ShapeInProgress.h"
#include "editor/ViewNavigation.h"
#include "render/MarkupLayers.h"

namespace kestrin::editor {
namespace {

using testing::line;

// Feeds dragChanged, dragEnded, pinchChanged and pinchEnded with made-up events and reads the
// outcome from the page, selection, prompts, view and undo stack. The fixture holds a fake host,
// an editor state and an untouched view transform; its drag helper turns a list of points into
// changes followed by an end. GoogleTest builds a new fixture for each test, but inside a test the
// state carries over from one drag to the next, so the steps depend on their order and several
// fields are reset by hand. Time passes just where the host's clock is advanced, so a long press
// fires at a known place between two events.
class GesturesTest : public ::testing::Test {
protected:
    GesturesTest() : state(makeEditorState(DrawingRecord{})) { host.userId = 3; }

    // One drag through `points` (canvas points), with `wait` seconds after the first.
    void drag(std::vector<CanvasPoint> points, double wait = 0) {
        // Needs at least one point, since front() of an empty vector is undefined. The start stays
        // the same in all events of the drag, and each offset is measured from it, not from the
        // previous point.
        const CanvasPoint start = points.front();
        for (std::size_t i = 0; i < points.size(); ++i) {
            const CanvasPoint p = points[i];
            dragChanged(state, host, {start, p, {p.x - start.x, p.y - start.y}}, view);
            // The wait falls after the first event, while the finger still rests at the start, so
            // a long press that is due runs before the next point or the end arrives.
            if (i == 0 && wait > 0) host.advanceClock(wait);
        }
        const CanvasPoint end = points.back();
        // The end repeats the last point. A list of one point therefore gives one change and one
        // end, both with offset (0, 0), which is what tap() relies on.
        dragEnded(state, host, {start, end, {end.x - start.x, end.y - start.y}}, view);
    }
    void tap(CanvasPoint p) { drag({p}); }
    // Returns a copy, so a page fetched before a gesture doesn't follow later changes; call it
    // again after each step.
    PageAnnotations page() const { return activePageAnnotations(state); }

    testing::FakeEditorHost host;
    EditorState state;
    ViewTransform view;  // canvas points are page points
};

TEST_F(GesturesTest, SelectToolDrawsABandOnEmptyCanvasAndStepsTheModeOnTheSelection) {
    PageAnnotations p;
    p.shapes = {line(100, 100, 200, 100)};
    storePage(state, p);
    state.style.activeTool = DrawingTool::select;

    // A drag from empty space is a rubber band (editor/GroupGestures), never a pan.
    drag({{500, 500}, {530, 540}});
    EXPECT_EQ(state.view.panOffset, (SizeValue{0, 0}));
    EXPECT_FALSE(state.selection.selectedElement);

    // (150, 100) is the middle of the line. The first tap selects and leaves the mode at move; the
    // three after it step through resize and rotate back to move.
    tap({150, 100});
    EXPECT_EQ(state.selection.selectedElement, (SelectedElementRef{ElementKind::shape, 0}));
    EXPECT_EQ(state.selection.selectionManipMode, SelectionManipMode::move);
    tap({150, 100});
    EXPECT_EQ(state.selection.selectionManipMode, SelectionManipMode::resize);
    tap({150, 100});
    EXPECT_EQ(state.selection.selectionManipMode, SelectionManipMode::rotate);
    tap({150, 100});
    EXPECT_EQ(state.selection.selectionManipMode, SelectionManipMode::move);
    // Also shows that storePage records no undo step, so the stack counts just what the gestures
    // do.
    EXPECT_TRUE(state.document.undoStack.empty()) << "taps change nothing on the page";

    drag({{150, 100}, {162, 100}});  // exactly 12: still a tap
    EXPECT_EQ(state.selection.selectionManipMode, SelectionManipMode::resize);
    // The tap above left the mode at resize, in which the next drag would not be a plain move.
    state.selection.selectionManipMode = SelectionManipMode::move;
    drag({{150, 100}, {150, 112.1}});  // a move by 12.1
    // The line follows by the full 12.1, from 100 to 112.1, not just by the 0.1 that exceeds the
    // tap limit.
    EXPECT_NEAR(page().shapes[0].y, 112.1, 1e-9);
    EXPECT_EQ(state.document.undoStack.size(), 1u) << "one snapshot for the whole manipulation";
    EXPECT_FALSE(state.gesture.dragStartCanvasPt);
}

TEST_F(GesturesTest, LongPressOnATextOpensItForEditing) {
    PageAnnotations p;
    TextAnnotation text;
    text.x = 100;
    text.y = 100;
    text.text = "Riser";
    p.texts = {text};
    storePage(state, p);
    // The press lands near the text's anchor, 10 off in x and 5 in y, and is held for 0.9 seconds
    // without moving.
    drag({{110, 95}}, 0.9);
    EXPECT_TRUE(state.prompts.showTextPrompt);
    EXPECT_EQ(state.prompts.editingTextIndex, 0);
    EXPECT_EQ(state.prompts.textPromptInput, "Riser");
    // The prompt takes the text's own position, not the pressed point (110, 95), so editing
    // doesn't shift the text.
    EXPECT_EQ(state.prompts.pendingTextPt, (PagePoint{100, 100}));
    EXPECT_FALSE(state.gesture.longPressTriggered) << "reset when the finger lifts";

    // Clears what the first press left behind, so that the check below can show the prompt only if
    // the second press opened it.
    state.prompts.showTextPrompt = false;
    state.prompts.editingTextIndex.reset();
    state.selection.selectedElement.reset();
    // Moving past the slop before the delay cancels it.
    const CanvasPoint start{110, 95};
    // Sent by hand because drag() lets time pass right after the first event, while here the clock
    // must run after the move.
    dragChanged(state, host, {start, start, {0, 0}}, view);
    dragChanged(state, host, {start, {140, 95}, {30, 0}}, view);
    // Two seconds is well past the 0.9 that was enough above, so a press still pending would fire
    // here.
    host.advanceClock(2);
    EXPECT_FALSE(state.prompts.showTextPrompt);
    dragEnded(state, host, {start, {140, 95}, {30, 0}}, view);
}

TEST_F(GesturesTest, PinToolPlacesNumberedPinsAndTapsSelectExistingElements) {
    PageAnnotations p;
    PinAnnotation a;
    a.x = 10;
    a.y = 10;
    // Two equal pins on one spot: they test which one a tap picks, and they don't count towards
    // the numbering of "Standard Pin".
    p.pins = {a, a};
    p.shapes = {testing::shape("rect", 400, 400, 600, 600)};
    storePage(state, p);
    state.style.activeTool = DrawingTool::pin;
    tap({500, 500});  // inside the rectangle's outline: a pin all the same
    ASSERT_EQ(page().pins.size(), 3u);
    EXPECT_EQ(page().pins[2].type, "Standard Pin 1") << "numbered per device type";
    EXPECT_EQ(page().pins[2].baseType, "Standard Pin");
    EXPECT_EQ(page().pins[2].userId, 3);
    EXPECT_EQ(state.selection.selectedElement, (SelectedElementRef{ElementKind::pin, 2}));

    state.selection.selectedElement.reset();
    tap({10, 10});
    EXPECT_EQ(page().pins.size(), 3u);
    // Of two pins at the same place the later in the list wins, hence index 1.
    EXPECT_EQ(state.selection.selectedElement, (SelectedElementRef{ElementKind::pin, 1}));

    state.selection.selectedElement.reset();
    drag({{700, 700}, {800, 820}});
    EXPECT_EQ(page().pins.back().x, 800) << "placed where the finger lifts";
    EXPECT_EQ(page().pins.back().type, "Standard Pin 2");

    state.selection.selectedElement.reset();
    tap({400, 500});  // on the rectangle's edge
    // Two pins from the start plus the three placed at (500, 500), (800, 820) and (400, 500).
    EXPECT_EQ(page().pins.size(), 5u) << "only a pin is picked up by the pin tool";
    EXPECT_EQ(page().shapes.size(), 1u);
}

TEST_F(GesturesTest, LinesSnapToLineEndsAndCloseLoopsIntoPolygons) {
    PageAnnotations p;
    // The lines share the corner (200, 0), so the open ends of the chain are (0, 0) and (200,
    // 200).
    p.shapes = {line(0, 0, 200, 0), line(200, 0, 200, 200)};
    storePage(state, p);
    state.style.activeTool = DrawingTool::line;
    state.style.drawColorHex = "#007aff";

    drag({{230, 30}, {400, 400}});  // starts 42 away at most from (200, 0)? 42.4: no snap
    EXPECT_EQ(page().shapes.back().x, 230);
    // Takes the new line away again, so the next drag meets the same two lines and its shape gets
    // index 2.
    performUndo(state, host);

    drag({{220, 20}, {400, 400}});  // 28 from (200, 0): starts there
    EXPECT_EQ(page().shapes.back().x, 200);
    EXPECT_EQ(page().shapes.back().y, 0);
    EXPECT_EQ(page().shapes.back().color, "#007aff");
    EXPECT_EQ(state.selection.selectedElement, (SelectedElementRef{ElementKind::shape, 2}));
    performUndo(state, host);

    // From the far end of the second line back to the start of the first closes a triangle.
    drag({{205, 195}, {5, 5}});
    // Both ends of the drag lie about 7 from an open end of the chain and snap there. The new side
    // and the two lines become one polygon with corners (0, 0), (200, 0) and (200, 200); the first
    // corner isn't repeated at the end.
    const auto shapes = page().shapes;
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(shapes[0].type, "polygon");
    EXPECT_EQ(shapes[0].points->size(), 3u);
    EXPECT_EQ(state.selection.selectedElement, (SelectedElementRef{ElementKind::shape, 0}));
}

TEST_F(GesturesTest, ContinuousRulersChainAndCalibrationMeasuresInstead) {
    state.style.activeTool = DrawingTool::ruler;
    state.style.continuousLineMode = true;
    drag({{0, 0}, {100, 0}});
    // Starts far from the last end (100, 0) on purpose: in continuous mode the drag's own start is
    // ignored and only its end counts.
    drag({{500, 500}, {100, 100}});
    ASSERT_EQ(page().shapes.size(), 2u);
    EXPECT_EQ(page().shapes[1].x, 100) << "starts where the last ruler ended";
    EXPECT_EQ(page().shapes[1].y, 0);
    EXPECT_FALSE(state.selection.selectedElement);
    EXPECT_EQ(state.style.lastLineEnd, (PagePoint{100, 100}));

    // With chaining on, the ruler would start at (100, 100) and measure about 632. Off, it runs
    // from (0, 300) to (300, 700), and 300 by 400 gives 500.
    state.style.continuousLineMode = false;
    state.prompts.isCalibratingScale = true;
    drag({{0, 300}, {300, 700}});
    EXPECT_EQ(page().shapes.size(), 2u) << "the calibration ruler is not added";
    EXPECT_TRUE(state.prompts.showScalePrompt);
    EXPECT_DOUBLE_EQ(state.prompts.pendingScalePxDist, 500);
}

TEST_F(GesturesTest, PenTapsAddTwoEqualPointsAndTheEraserSweeps) {
    state.style.activeTool = DrawingTool::pen;
    tap({40, 50});
    ASSERT_EQ(page().shapes.size(), 1u);
    // The change and the end of a tap come at the same point, so the stroke has two points even
    // though the finger never moved.
    EXPECT_EQ(*page().shapes[0].points, (std::vector<Point2D>{{40, 50}, {40, 50}}));
    // A pen stroke keeps its geometry in points; x stays at its default.
    EXPECT_EQ(page().shapes[0].x, 0);
    EXPECT_FALSE(state.selection.selectedElement);

    PageAnnotations p;
    p.shapes = {line(100, 100, 120, 100), line(300, 100, 320, 100)};
    p.pins.resize(1);
    p.pins[0].x = 900;
    p.pins[0].y = 900;
    storePage(state, p);
    state.style.activeTool = DrawingTool::eraser;
    // (110, 100) lies on the first line and (310, 100) on the second; the pin at (900, 900) is far
    // from the whole path.
    drag({{0, 100}, {110, 100}, {200, 100}, {310, 100}, {400, 100}});
    EXPECT_TRUE(page().shapes.empty());
    EXPECT_EQ(page().pins.size(), 1u);
    tap({900, 900});
    EXPECT_TRUE(page().pins.empty()) << "a tap with the eraser erases what it lands on";
    EXPECT_FALSE(state.selection.selectedElement);
}

// Pan never picks a markup up: a drag that starts on one pans the view and leaves it where it
// was (a click still selects it, and holding still on a text still opens it); the eraser
// erases from the first point of its drag on.
TEST_F(GesturesTest, PanAndEraserDragsNeverMoveAMarkup) {
    PageAnnotations p;
    p.shapes = {line(100, 100, 200, 100)};
    p.pins.resize(1);
    p.pins[0].x = 400;
    p.pins[0].y = 400;
    storePage(state, p);
    const PageAnnotations before = page();

    state.style.activeTool = DrawingTool::pan;
    drag({{150, 100}, {190, 140}});
    EXPECT_EQ(page(), before) << "the line stays where it was";
    EXPECT_EQ(state.view.panOffset, (SizeValue{40, 40}));
    EXPECT_TRUE(state.document.undoStack.empty());
    EXPECT_FALSE(state.selection.selectedElement);

    // The offset (-40, -40) undoes the first pan, so canvas and page points agree again for the
    // tap that follows.
    drag({{400 + 40, 400 + 40}, {400, 400}});  // starts on the pin, panned with the page
    EXPECT_EQ(page(), before);
    EXPECT_EQ(state.view.panOffset, (SizeValue{0, 0}));

    tap({400, 400});
    EXPECT_EQ(state.selection.selectedElement, (SelectedElementRef{ElementKind::pin, 0}))
        << "a click with Pan selects";
    drag({{400, 400}, {450, 400}});
    EXPECT_EQ(page(), before) << "and a drag on the selection still pans";
    EXPECT_EQ(state.view.panOffset, (SizeValue{50, 0}));

    // The last drag left a pan of (50, 0). Without the reset the eraser's points would no longer
    // match the page positions, and the closing check for zero pan would fail.
    state.view = {};
    state.style.activeTool = DrawingTool::eraser;
    drag({{150, 100}, {300, 300}, {400, 400}});
    EXPECT_TRUE(page().shapes.empty()) << "erased where the drag began";
    EXPECT_TRUE(page().pins.empty());
    EXPECT_EQ(state.view.panOffset, (SizeValue{0, 0}));
}

// A hidden layer's markups neither answer a tap nor fall to the eraser; hiding the layer of
// the selection ends it.
TEST_F(GesturesTest, HiddenLayersCannotBeHitOrErased) {
    PageAnnotations p;
    p.shapes = {line(100, 100, 200, 100)};
    p.pins.resize(1);
    p.pins[0].x = 400;
    p.pins[0].y = 400;
    p.pins[0].baseType = "Smoke Detector";
    storePage(state, p);
    const std::size_t fireLayer = render::layerOf(p.pins[0]);
    // Pins down that the base type chosen above puts the pin on this layer; the steps below rely
    // on the line being on another one.
    ASSERT_EQ(render::markupLayerNames().at(fireLayer), "Fire Alarm System");

    state.style.activeTool = DrawingTool::select;
    tap({400, 400});
    ASSERT_EQ(state.selection.selectedElement, (SelectedElementRef{ElementKind::pin, 0}));
    setLayerShown(state, fireLayer, false);
    EXPECT_FALSE(state.selection.selectedElement) << "the selection went out of sight";
    tap({400, 400});
    EXPECT_FALSE(state.selection.selectedElement);

    setLayerShown(state, render::layerOf(p.shapes[0]), false);
    state.style.activeTool = DrawingTool::eraser;
    // The path begins on the line and ends on the pin, so it would erase both if they were shown.
    drag({{150, 100}, {400, 400}});
    EXPECT_EQ(page(), p) << "nothing hidden is erased";

    // Brings back the pin's layer alone. The same drag now takes the pin, while the line, still
    // hidden, survives.
    setLayerShown(state, fireLayer, true);
    drag({{150, 100}, {400, 400}});
    EXPECT_TRUE(page().pins.empty());
    EXPECT_EQ(page().shapes.size(), 1u);
}

// The canvas previews previewShape while the finger moves; the drag's end commits exactly that
// shape, snapped, closed into a polygon or left straight alike.
TEST_F(GesturesTest, WhatThePreviewShowsIsWhatTheDragCommits) {
    struct Case {
        const char* name;
        DrawingTool tool;
        bool calibrating;
        std::vector<CanvasPoint> points;
        const char* committedType;
    };
    const std::vector<Case> cases = {
        {"line snapping to a line end", DrawingTool::line, false, {{300, 300}, {205, 105}}, "line"},
        {"line closing the chain", DrawingTool::line, false, {{100, 200}, {100, 100}}, "polygon"},
        {"line while calibrating", DrawingTool::line, true, {{300, 300}, {205, 105}}, "line"},
        {"arrow", DrawingTool::arrow, false, {{300, 300}, {205, 105}}, "arrow"},
        {"ruler", DrawingTool::ruler, false, {{300, 300}, {400, 320}}, "ruler"},
        {"rect", DrawingTool::rect, false, {{300, 300}, {400, 380}}, "rect"},
        {"circle", DrawingTool::circle, false, {{300, 300}, {340, 380}}, "circle"},
        {"triangle", DrawingTool::triangle, false, {{300, 300}, {360, 330}}, "triangle"},
        {"pen", DrawingTool::pen, false, {{300, 300}, {320, 340}, {360, 330}}, "pen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh state for each case, so no selection, undo step or remembered line end leaks
        // into the next. The host stays, and with it user id 3.
        state = makeEditorState(DrawingRecord{});
        PageAnnotations p;
        // Three sides of a square, open between (100, 200) and (100, 100): the closing case draws
        // the missing side, and (205, 105) is about 7 from the corner (200, 100).
        p.shapes = {line(100, 100, 200, 100), line(200, 100, 200, 200), line(200, 200, 100, 200)};
        storePage(state, p);
        state.style.activeTool = c.tool;
        state.prompts.isCalibratingScale = c.calibrating;
        state.style.drawColorHex = "#34c759";
        state.style.fillShape = true;
        const CanvasPoint start = c.points.front();
        for (const CanvasPoint at : c.points) {
            dragChanged(state, host, {start, at, {at.x - start.x, at.y - start.y}}, view);
        }
        // Must be read between the last change and the end, which is why this loop sends the
        // events itself instead of calling drag().
        const auto preview = previewShape(state);
        ASSERT_TRUE(preview);
        const CanvasPoint end = c.points.back();
        dragEnded(state, host, {start, end, {end.x - start.x, end.y - start.y}}, view);

        // Binding to a member of the returned copy keeps the whole copy alive for the rest of the
        // loop body.
        const auto& shapes = page().shapes;
        ASSERT_FALSE(shapes.empty());
        ShapeAnnotation committed = shapes.back();
        EXPECT_EQ(committed.type, c.committedType);
        EXPECT_EQ(committed.userId, 3);
        // The preview carries no user id; it is added on commit. It is checked above and then
        // cleared, so that all remaining fields can be compared at once.
        committed.userId.reset();
        EXPECT_EQ(committed, preview->shape);
        // Three lines plus the new shape make 4, less those the shape replaces: a plain line
        // leaves 4, the polygon that takes in all three lines leaves 1.
        EXPECT_EQ(shapes.size(), 4 - preview->replacedShapes.size());
    }

    // A calibration ruler measures the previewed length instead of landing on the page.
    state = makeEditorState(DrawingRecord{});
    state.style.activeTool = DrawingTool::ruler;
    state.prompts.isCalibratingScale = true;
    dragChanged(state, host, {{0, 0}, {30, 40}, {30, 40}}, view);
    const auto ruler = previewShape(state);
    ASSERT_TRUE(ruler);
    dragEnded(state, host, {{0, 0}, {30, 40}, {30, 40}}, view);
    EXPECT_TRUE(page().shapes.empty());
    EXPECT_TRUE(state.prompts.showScalePrompt);
    // Compared with the preview's own ends rather than a fixed number, so the check also holds if
    // the preview adjusts the dragged end.
    EXPECT_DOUBLE_EQ(
        state.prompts.pendingScalePxDist,
        std::hypot(ruler->shape.x2 - ruler->shape.x, ruler->shape.y2 - ruler->shape.y));
}

TEST_F(GesturesTest, TextToolOpensThePromptWhereTheFingerLifts) {
    state.style.activeTool = DrawingTool::text;
    // Stale input from an earlier prompt: a new text must start empty, unlike the long press on an
    // existing text, which loads its words.
    state.prompts.textPromptInput = "left over";
    tap({321, 123});
    EXPECT_TRUE(state.prompts.showTextPrompt);
    EXPECT_EQ(state.prompts.pendingTextPt, (PagePoint{321, 123}));
    EXPECT_EQ(state.prompts.textPromptInput, "");
}

TEST_F(GesturesTest, PinchZoomIsKeptWithinItsRange) {
    pinchChanged(state, 100);
    pinchEnded(state);
    EXPECT_EQ(state.view.zoomScale, kZoomMax);
    EXPECT_EQ(kZoomMax, 32) << "enough to read a device tag on an A0 sheet";
    // From 32 this factor would give 0.032, far below the lower limit, so the scale stops at 0.5.
    pinchChanged(state, 0.001);
    pinchEnded(state);
    EXPECT_EQ(state.view.zoomScale, 0.5);
    // NaN compares false with both limits, so a plain clamp would let it through; the scale has to
    // stay as it was.
    pinchChanged(state, std::nan(""));
    EXPECT_EQ(state.view.zoomScale, 0.5);
}

}  // namespace
}  // namespace kestrin::editor
