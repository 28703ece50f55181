// The selection of many, driven through the editor's commands as the screen drives them: the
// rubber band with Select (and Pan still panning), Shift/Ctrl-clicks, Ctrl+A, and the group's
// move, delete, recolour, width and order, each one undoable step; and what the property bar
// shows of the selected markups.
#include <gtest/gtest.h>

#include <algorithm>

#include "FakeEditorHost.h"
#include "MarkupBuilders.h"
#include "editor/ChromeControls.h"
#include "editor/EditorCommand.h"
#include "editor/EditorDocument.h"
#include "editor/Selection.h"
#include "editor/ViewTransform.h"

namespace kestrin::editor {

// GoogleTest finds this printer by argument-dependent lookup, which does not search an unnamed
// namespace, so it has to stand ahead of the one below. A failed comparison then shows kind and
// index instead of raw bytes.
void PrintTo(const SelectedElementRef& ref, std::ostream* os) {
    *os << elementKindName(ref.kind) << ' ' << ref.index;
}

namespace {

namespace cmd = command;
using testing::label;
using testing::line;
using testing::pin;
using testing::shape;

// The index is the markup's zero-based place in the page's list of its own kind, so shape 0 and
// pin 0 are different markups. Deleting or rearranging can change which markup an index means.
constexpr SelectedElementRef shapeRef(std::int64_t i) {
    return {ElementKind::shape, i};
}
constexpr SelectedElementRef pinRef(std::int64_t i) {
    return {ElementKind::pin, i};
}
constexpr SelectedElementRef textRef(std::int64_t i) {
    return {ElementKind::text, i};
}

// Orders by kind, then by index within the kind. Both sides of a comparison go through it, so the
// tests do not depend on the order in which markups were picked.
std::vector<SelectedElementRef> sorted(std::vector<SelectedElementRef> refs) {
    std::sort(refs.begin(), refs.end(), [](const auto& a, const auto& b) {
        return std::pair(static_cast<int>(a.kind), a.index) <
               std::pair(static_cast<int>(b.kind), b.index);
    });
    return refs;
}

// A page of two lines, a rectangle, two pins and a text; drags are given in page points.
class SelectionTest : public ::testing::Test {
protected:
    // The markups go straight into the state and not through a command, so a test starts with an
    // empty undo stack. Select is made the active tool because the drags and clicks below rely on
    // it.
    SelectionTest() : state(makeEditorState(DrawingRecord{})) {
        host.pageSizes[1] = {1000, 1000};
        PageAnnotations p;
        // Shape indexes used throughout: 0 is the short line at y 100, 1 the long line at y 300, 2
        // the rectangle. The list order also matters to the tests that bring shapes to the front
        // or send them back.
        p.shapes = {line(100, 100, 200, 100), line(100, 300, 400, 300),
                    shape("rect", 500, 500, 600, 650)};
        p.pins = {pin(150, 150, "Outlet 1", "#007aff"), pin(700, 700, "Outlet 2", "#007aff")};
        p.texts = {label("Riser", 16, 120, 200)};
        storePage(state, p);
        state.style.activeTool = DrawingTool::select;
    }

    // Passes on what `apply` returns. Tests of edits check it: true when the command took effect,
    // false when there was nothing to do.
    bool run(const EditorCommand& c) { return apply(state, host, c); }
    // A mouse drag through `points`, with Shift or Ctrl held when `toggles`.
    void drag(std::vector<CanvasPoint> points, bool toggles = false) {
        // Computed once, before the first command, so that all points are mapped by the same view
        // even when the drag itself pans the page.
        const ViewTransform view = computeViewTransform(state, kCanvas);
        for (CanvasPoint& p : points) p = view.toCanvas({p.x, p.y});
        // Each move names the drag's first point and the current one, not the step since the last
        // move. The first move therefore has both points equal.
        for (const CanvasPoint p : points) run(cmd::DragMove{points.front(), p, kCanvas, toggles});
        run(cmd::DragEnd{points.front(), points.back(), kCanvas, toggles});
    }
    // A click is a drag of one point: one move and one end, both at the place where it began.
    void click(CanvasPoint p, bool toggles = false) { drag({p}, toggles); }
    std::vector<SelectedElementRef> selection() const { return sorted(selectedRefs(state)); }
    PageAnnotations page() const { return activePageAnnotations(state); }

    static constexpr SizeValue kCanvas{1000, 1000};
    testing::FakeEditorHost host;
    EditorState state;
};

TEST_F(SelectionTest, RubberBandSelectsExactlyWhatLiesWhollyInside) {
    struct Case {
        const char* what;
        CanvasPoint from, to;
        std::vector<SelectedElementRef> selected;
    };
    // The first band spans x 70 to 260 and y 70 to 240, which holds the short line, the pin at
    // (150, 150) and the text at (120, 200). The band from x 90 to 300 covers the long line's
    // height but not its end at x 400, so it takes nothing; widened to 410 it takes the line.
    const std::vector<Case> cases{
        {"the top-left group", {70, 70}, {260, 240}, {shapeRef(0), pinRef(0), textRef(0)}},
        {"drawn the other way", {260, 240}, {70, 70}, {shapeRef(0), pinRef(0), textRef(0)}},
        {"a line half inside is left out", {90, 250}, {300, 350}, {}},
        {"the whole long line", {90, 250}, {410, 350}, {shapeRef(1)}},
        {"a pin by the point it stands on", {690, 690}, {710, 710}, {pinRef(1)}},
        {"everything",
         {0, 0},
         {999, 999},
         {shapeRef(0), shapeRef(1), shapeRef(2), pinRef(0), pinRef(1), textRef(0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case selected, so each band starts from an empty selection.
        run(cmd::DismissTopmost{});
        // The midpoint adds a move between press and release, so the band changes size during the
        // drag.
        drag({c.from, {(c.from.x + c.to.x) / 2, (c.from.y + c.to.y) / 2}, c.to});
        EXPECT_EQ(selection(), sorted(c.selected));
        EXPECT_EQ(state.view.panOffset, (SizeValue{0, 0})) << "Select never pans";
    }

    // Markups on a hidden layer are not taken; a band with Shift adds to the selection.
    run(cmd::SetLayerShown{1, false});  // "Texts"
    drag({{70, 70}, {260, 240}});
    EXPECT_EQ(selection(), sorted({shapeRef(0), pinRef(0)}));
    // The band starts at (490, 490), just outside the rectangle, and the two markups chosen before
    // must survive it.
    drag({{490, 490}, {610, 660}}, true);
    EXPECT_EQ(selection(), sorted({shapeRef(0), pinRef(0), shapeRef(2)}));

    // Pan keeps panning and selects nothing.
    run(cmd::ChooseTool{DrawingTool::pan});
    run(cmd::DismissTopmost{});
    // A drag of 30 to the right and 40 down; only the direction of the pan is checked, not its
    // size.
    drag({{800, 100}, {830, 140}});
    EXPECT_GT(state.view.panOffset.width, 0);
    EXPECT_GT(state.view.panOffset.height, 0);
    EXPECT_TRUE(selection().empty());
}

TEST_F(SelectionTest, ShiftOrCtrlClickAddsAndRemoves) {
    // The points hit the short line at its middle, then the second pin, then the centre of the
    // rectangle.
    click({150, 100});
    click({700, 700}, true);
    click({550, 575}, true);
    EXPECT_EQ(selection(), sorted({shapeRef(0), pinRef(1), shapeRef(2)}));
    EXPECT_EQ(chromeValues(state).selectionCount, "3 markups selected");
    click({700, 700}, true);
    EXPECT_EQ(selection(), sorted({shapeRef(0), shapeRef(2)}));
    click({150, 100}, true);
    click({550, 575}, true);
    EXPECT_TRUE(selection().empty()) << "the last one taken out ends the selection";
    // The single-element field has to be empty as well, not just the list that `selectedRefs`
    // gives.
    EXPECT_FALSE(state.selection.selectedElement);
    EXPECT_TRUE(state.document.undoStack.empty()) << "selecting changes no markup";

    // A plain click on a member of the group selects it alone; one elsewhere selects that.
    run(cmd::SelectAll{});
    EXPECT_EQ(selection().size(), 6u);
    click({700, 700});
    EXPECT_EQ(selection(), (std::vector{pinRef(1)}));
    run(cmd::SelectAll{});
    click({250, 300});
    EXPECT_EQ(selection(), (std::vector{shapeRef(1)}));
}

TEST_F(SelectionTest, GroupMoveIsOneUndoableStep) {
    const PageAnnotations before = page();
    // Selects one markup of each kind, so the move has to change three separate lists of the page.
    click({150, 100});
    click({700, 700}, true);
    click({120, 200}, true);  // the text
    // The drag begins on a selected pin, so it moves the group instead of drawing a band. Only
    // first and last point count: (700, 700) to (750, 760) is 50 right and 60 down, which takes
    // the line's x from 100 to 150 and the text's y from 200 to 260.
    drag({{700, 700}, {720, 720}, {740, 750}, {750, 760}});
    const PageAnnotations moved = page();
    EXPECT_EQ(moved.shapes[0].x, 150);
    EXPECT_EQ(moved.shapes[0].x2, 250);
    EXPECT_EQ(moved.shapes[0].y2, 160);
    EXPECT_EQ(moved.pins[1].x, 750);
    EXPECT_EQ(moved.texts[0].y, 260);
    EXPECT_EQ(moved.shapes[1], before.shapes[1]) << "not selected, not moved";
    EXPECT_EQ(moved.pins[0], before.pins[0]);
    EXPECT_EQ(selection(), sorted({shapeRef(0), pinRef(1), textRef(0)})) << "still selected";
    // Four moves and an end leave a single undo entry.
    EXPECT_EQ(state.document.undoStack.size(), 1u);
    run(cmd::Undo{});
    EXPECT_EQ(page(), before);
}

// In each case the short line, the rectangle and the second pin are selected; the long line, the
// first pin and the text are the controls that must stay as they were.
TEST_F(SelectionTest, GroupEditsAreOneUndoableStepEach) {
    struct Case {
        const char* what;
        EditorCommand command;
        std::function<void(const PageAnnotations&)> check;
    };
    const std::vector<Case> cases{
        {"delete", cmd::Delete{},
         [](const PageAnnotations& p) {
             EXPECT_EQ(p.shapes.size(), 1u);
             EXPECT_EQ(p.shapes[0].x, 100);  // the long line stays
             EXPECT_EQ(p.pins.size(), 1u);
             EXPECT_EQ(p.pins[0].type, "Outlet 1");
             EXPECT_EQ(p.texts.size(), 1u);
         }},
        {"recolour", cmd::ChooseColor{"#34c759"},
         [](const PageAnnotations& p) {
             EXPECT_EQ(p.shapes[0].color, "#34c759");
             EXPECT_EQ(p.shapes[2].color, "#34c759");
             EXPECT_EQ(p.pins[1].color, "#34c759");
             EXPECT_EQ(p.shapes[1].color, "#ff3b30");
             EXPECT_EQ(p.pins[0].color, "#007aff");
         }},
        {"width", cmd::SetWidth{10},
         [](const PageAnnotations& p) {
             // Only shapes are checked for width; the selected pin does not stop the command from
             // working on the others.
             EXPECT_EQ(p.shapes[0].lineWidth, 10);
             EXPECT_EQ(p.shapes[2].lineWidth, 10);
             EXPECT_EQ(p.shapes[1].lineWidth, 3);
         }},
        {"line style", cmd::SetLineStyle{LineStyle::dashed},
         [](const PageAnnotations& p) {
             EXPECT_EQ(p.shapes[0].lineStyle, "dashed");
             EXPECT_EQ(p.shapes[2].lineStyle, "dashed");
             // A shape whose style was never set holds no value, rather than "solid".
             EXPECT_EQ(p.shapes[1].lineStyle, std::nullopt);
         }},
        {"to back", cmd::SendToBack{},
         [](const PageAnnotations& p) {
             // Shapes go from short line, long line, rectangle to short line, rectangle, long
             // line: the selected ones keep their order among themselves. Pins are arranged within
             // their own list, so "Outlet 2" comes first.
             EXPECT_EQ(p.shapes[0].x, 100);
             EXPECT_EQ(p.shapes[1].type, "rect");
             EXPECT_EQ(p.shapes[2].y, 300);
             EXPECT_EQ(p.pins[0].type, "Outlet 2");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PageAnnotations before = page();
        // Emptied so that the count below covers this case's command alone.
        state.document.undoStack.clear();
        // A plain click replaces any selection left by the previous case; the next two add to it.
        click({150, 100});
        click({550, 575}, true);
        click({700, 700}, true);
        ASSERT_TRUE(run(c.command));
        c.check(page());
        EXPECT_EQ(state.document.undoStack.size(), 1u);
        run(cmd::Undo{});
        // Besides testing undo, this gives the next case the same page to start from.
        EXPECT_EQ(page(), before);
    }
}

// Selection is kept by index, so when markups change places the stored indexes have to change with
// them.
TEST_F(SelectionTest, ArrangingKeepsTheSelectionOnTheMovedMarkups) {
    click({150, 100});
    click({250, 300}, true);
    ASSERT_TRUE(run(cmd::BringToFront{}));
    // Rectangle first, then the two lines in their old order: the lines move from indexes 0 and 1
    // to 1 and 2, and the selection follows.
    EXPECT_EQ(page().shapes[0].type, "rect");
    EXPECT_EQ(page().shapes[1].y, 100);
    EXPECT_EQ(page().shapes[2].y, 300);
    EXPECT_EQ(selection(), sorted({shapeRef(1), shapeRef(2)}));
    EXPECT_FALSE(run(cmd::BringToFront{})) << "already in front: no step";
    // The refused second command has added no undo entry.
    EXPECT_EQ(state.document.undoStack.size(), 1u);
}

TEST_F(SelectionTest, PropertyBarShowsWhatTheSelectionShares) {
    struct Case {
        const char* what;
        std::vector<CanvasPoint> clicks;
        std::string colorName;
        std::int64_t width;
        bool widthShared;
    };
    // Colour and width are judged apart: the red line and the blue pin show "Mixed" as colour, yet
    // still share the width 3.
    const std::vector<Case> cases{
        {"two blue pins", {{150, 150}, {700, 700}}, "Blue", 3, true},
        {"red lines of one width", {{150, 100}, {250, 300}}, "Red", 3, true},
        {"a red line and a blue pin", {{150, 100}, {700, 700}}, "Mixed", 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run(cmd::DismissTopmost{});
        // Every click toggles, which builds the group only because the selection was cleared just
        // before.
        for (const CanvasPoint p : c.clicks) click(p, true);
        const ChromeValues chrome = chromeValues(state);
        EXPECT_EQ(chrome.colorName, c.colorName);
        EXPECT_EQ(chrome.currentWidth, c.width);
        EXPECT_EQ(chrome.widthShared, c.widthShared);
    }
    // The last case's line and pin are still selected, so this sets the short line to 6 while the
    // rectangle keeps 3.
    run(cmd::SetWidth{6});
    run(cmd::DismissTopmost{});
    click({150, 100}, true);
    click({550, 575}, true);
    EXPECT_FALSE(chromeValues(state).widthShared) << "6 px and 3 px";
    // No style has been set on either shape yet, and that reads as solid.
    EXPECT_EQ(chromeValues(state).lineStyle, LineStyle::solid);
    run(cmd::DismissTopmost{});
    // A plain click selects the line alone, so dotted reaches it and not the rectangle that is
    // added afterwards.
    click({150, 100});
    run(cmd::SetLineStyle{LineStyle::dotted});
    click({550, 575}, true);
    EXPECT_EQ(chromeValues(state).lineStyle, std::nullopt) << "dotted and solid";
    // No common style is not the same as no style control: the control stays visible with nothing
    // chosen.
    EXPECT_TRUE(chromeValues(state).lineStyleShown);
    EXPECT_EQ(state.style.lineStyle, LineStyle::dotted) << "new shapes take the last chosen";
}

}  // namespace
}  // namespace kestrin::editor
