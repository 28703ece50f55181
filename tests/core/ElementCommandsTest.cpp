// The toolbar's commands: defaults for new elements, the selected element changed after one
// undo snapshot, clone steps that form rows, and deletion that never touches a stale index.
#include <gtest/gtest.h>

#include "FakeEditorHost.h"
#include "MarkupBuilders.h"
#include "editor/EditorDocument.h"
#include "editor/ElementCommands.h"

namespace kestrin::editor {
namespace {

// The type comes last so that it can be left out for plain lines; rectangles are built with it
// too.
ShapeAnnotation line(double x, double y, double x2, double y2, std::string type = "line") {
    return testing::shape(std::move(type), x, y, x2, y2);
}

// Every test starts from the same page: shape 0 is a line from 0 to 100, shape 1 a rectangle 10
// wide, and there is one pin and one text. The tests rely on these indices, so a new element
// belongs at the end of its list.
class ElementCommandsTest : public ::testing::Test {
protected:
    ElementCommandsTest() : state(makeEditorState(DrawingRecord{})) {
        PageAnnotations page;
        page.shapes = {line(0, 0, 100, 0), line(0, 50, 10, 50, "rect")};
        PinAnnotation pin;
        pin.type = "Standard Pin 1";
        page.pins = {pin};
        TextAnnotation text;
        text.text = "Fix";
        page.texts = {text};
        storePage(state, page);
    }

    // Returns a copy, so a page saved as "before" does not follow later changes to the state. Call
    // it again after each command.
    PageAnnotations page() const { return activePageAnnotations(state); }
    // Does not check the index, which lets a test select an element that does not exist.
    void select(ElementKind kind, std::int64_t index) {
        state.selection.selectedElement = SelectedElementRef{kind, index};
    }

    testing::FakeEditorHost host;
    EditorState state;
};

TEST_F(ElementCommandsTest, WithNothingSelectedOnlyTheDefaultsChange) {
    const PageAnnotations before = page();
    applyColorSelection(state, "#007aff");
    applyFillToggle(state, host, true);
    // The order matters: the border is switched off first, so the later width of 6 has something
    // to switch back on.
    applyTextBorderToggle(state, false);
    applyLineWidth(state, 6);
    cloneSelectedElement(state);
    deleteSelectedElement(state);
    EXPECT_EQ(state.style.drawColorHex, "#007aff");
    EXPECT_TRUE(state.style.fillShape);
    EXPECT_EQ(state.style.lineWidthPx, 6);
    EXPECT_TRUE(state.style.textHasBorder)
        << "a width above 0 with nothing selected turns borders on";
    EXPECT_EQ(page(), before);
    EXPECT_TRUE(state.document.undoStack.empty());
    // Zero means no border rather than a width, so the default stays at 6 and only the border flag
    // changes.
    applyLineWidth(state, 0);
    EXPECT_EQ(state.style.lineWidthPx, 6);
    EXPECT_FALSE(state.style.textHasBorder);
}

TEST_F(ElementCommandsTest, ColourAppliesToTheSelectionAndATextsBorder) {
    select(ElementKind::text, 0);
    applyColorSelection(state, "#34c759");
    EXPECT_EQ(page().texts[0].color, "#34c759");
    EXPECT_EQ(page().texts[0].borderColor, "#34c759");
    select(ElementKind::pin, 0);
    applyColorSelection(state, "#007aff");
    EXPECT_EQ(page().pins[0].color, "#007aff");
    select(ElementKind::shape, 1);
    applyColorSelection(state, "#ff9500");
    EXPECT_EQ(page().shapes[1].color, "#ff9500");
    // One snapshot per command, even for the text, where the colour and the border colour change
    // together.
    EXPECT_EQ(state.document.undoStack.size(), 3u);
}

TEST_F(ElementCommandsTest, FillAndBorderFollowTheKindOfSelection) {
    select(ElementKind::text, 0);
    applyFillToggle(state, host, true);
    EXPECT_EQ(page().texts[0].bgColor, "#ffffff");
    applyFillToggle(state, host, false);
    EXPECT_EQ(page().texts[0].bgColor, "transparent");

    select(ElementKind::pin, 0);
    // A made-up redo entry shows whether a snapshot was taken, because fill leaves a pin as it was
    // and the page alone would not tell.
    state.document.redoStack.push_back({1, PageAnnotations{}});
    const PageAnnotations before = page();
    applyFillToggle(state, host, true);
    EXPECT_EQ(page(), before);
    EXPECT_TRUE(state.document.redoStack.empty())
        << "the snapshot empties redo even when nothing changes";

    select(ElementKind::shape, 1);
    applyFillToggle(state, host, true);
    EXPECT_TRUE(page().shapes[1].fill);
    // The page's only line runs from (0, 0) to (100, 0), and with no others to join it cannot form
    // a ring.
    select(ElementKind::shape, 0);
    applyFillToggle(state, host, true);
    EXPECT_TRUE(page().shapes[0].fill) << "a line that closes no ring is only flagged";
    EXPECT_EQ(page().shapes.size(), 2u);

    const std::size_t undos = state.document.undoStack.size();
    applyTextBorderToggle(state, false);
    EXPECT_FALSE(state.style.textHasBorder);
    EXPECT_EQ(state.document.undoStack.size(), undos) << "no snapshot without a text selected";
    select(ElementKind::text, 0);
    applyTextBorderToggle(state, false);
    EXPECT_FALSE(page().texts[0].hasBorder);
    EXPECT_EQ(state.document.undoStack.size(), undos + 1);
}

TEST_F(ElementCommandsTest, FillOnALineThatClosesARingMakesOnePolygon) {
    PageAnnotations p;
    ShapeAnnotation closing = line(100, 200, 0, 0);
    closing.color = "#007aff";
    closing.lineWidth = 6;
    // The three lines form the triangle (0,0), (200,0), (100,200), with a rectangle between them
    // in the list. Only the closing line has its own colour and width, so the polygon's values
    // show which line they came from.
    p.shapes = {line(0, 0, 200, 0), line(10, 300, 60, 320, "rect"), line(200, 0, 100, 200),
                closing};
    storePage(state, p);
    select(ElementKind::shape, 3);
    state.selection.selectionManipMode = SelectionManipMode::rotate;
    host.userId = 9;
    applyFillToggle(state, host, true);

    const auto shapes = page().shapes;
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[0].type, "rect") << "the remaining shapes keep their order";
    const ShapeAnnotation& polygon = shapes[1];
    EXPECT_EQ(polygon.type, "polygon");
    ASSERT_TRUE(polygon.points);
    // Three corners for three lines: the start point is not repeated at the end.
    EXPECT_EQ(polygon.points->size(), 3u);
    EXPECT_TRUE(polygon.fill);
    EXPECT_EQ(polygon.color, "#007aff");
    EXPECT_EQ(polygon.lineWidth, 6);
    EXPECT_EQ(polygon.userId, 9) << "the line had no user: the signed-in user's id";
    EXPECT_EQ(polygon.x, 0);
    EXPECT_EQ(polygon.y, 0);
    EXPECT_EQ(polygon.x2, 200);
    EXPECT_EQ(polygon.y2, 200);
    // Shapes 0, 2 and 3 are removed, the rectangle moves to 0 and the polygon is added after it.
    // The selection must move from 3 to 1, or it would point past the end.
    EXPECT_EQ(state.selection.selectedElement, (SelectedElementRef{ElementKind::shape, 1}));
    EXPECT_EQ(state.selection.selectionManipMode, SelectionManipMode::rotate);

    performUndo(state, host);
    EXPECT_EQ(page(), p) << "one undo restores every line";
}

TEST_F(ElementCommandsTest, LineWidthOfZeroRemovesATextBorderAndSparesShapes) {
    select(ElementKind::text, 0);
    const double width = page().texts[0].borderWidth;
    applyLineWidth(state, 0);
    EXPECT_FALSE(page().texts[0].hasBorder);
    // The width is kept while the border is hidden, and the default width stays at 3 as well.
    EXPECT_EQ(page().texts[0].borderWidth, width);
    EXPECT_FALSE(state.style.textHasBorder);
    EXPECT_EQ(state.style.lineWidthPx, 3.0);
    applyLineWidth(state, 10);
    EXPECT_TRUE(page().texts[0].hasBorder);
    EXPECT_EQ(page().texts[0].borderWidth, 10);

    select(ElementKind::shape, 0);
    const PageAnnotations before = page();
    const std::size_t undos = state.document.undoStack.size();
    // A shape ignores a width of zero, yet the snapshot is still taken, so the undo count grows
    // while the page stays equal.
    applyLineWidth(state, 0);
    EXPECT_EQ(page(), before);
    EXPECT_EQ(state.document.undoStack.size(), undos + 1);
    applyLineWidth(state, 6);
    EXPECT_EQ(page().shapes[0].lineWidth, 6);
}

TEST_F(ElementCommandsTest, RepeatedClonesFormAnEvenRow) {
    select(ElementKind::shape, 0);  // the only line, 0 to 100
    // Each clone becomes the selection, so the next one is made from it and not from the first
    // line.
    for (int i = 0; i < 3; ++i) cloneSelectedElement(state);
    const auto shapes = page().shapes;
    ASSERT_EQ(shapes.size(), 5u);
    // The line is 100 wide and the step is 124, a gap of 24. Later clones repeat the distance
    // between the last two: 124, 248, 372.
    EXPECT_EQ(shapes[2].x, 124);
    EXPECT_EQ(shapes[3].x, 248);
    EXPECT_EQ(shapes[4].x, 372);
    EXPECT_EQ(shapes[4].y, 0);
    EXPECT_EQ(state.selection.selectedElement, (SelectedElementRef{ElementKind::shape, 4}));

    select(ElementKind::shape, 1);  // a 10-wide rect, the first of its type
    cloneSelectedElement(state);
    // The lines do not count as earlier copies of a rectangle, so it gets a first step of its own.
    // That is 44 rather than 10 + 24 = 34, so narrow shapes move further than their width alone
    // would give.
    EXPECT_EQ(page().shapes.back().x, 44);
}

// The step is the shape's centre minus that of the previous copy. From (-30, 40) it is (30, -40).
// An offset of 10 on one axis is flattened to 0, so (-300, -10) gives (300, 0) and (-10, -10)
// gives no movement. An offset of only 5 in all counts as no previous copy, and the first step of
// 124 is used.
TEST_F(ElementCommandsTest, CloneStepsFromThePreviousCopy) {
    struct Case {
        double previousDx, previousDy;  // previous copy's centre relative to the shape's
        double stepX, stepY;
    };
    for (const Case& c : {Case{-300, -10, 300, 0}, Case{-10, -10, 0, 0}, Case{-5, 0, 124, 0},
                          Case{-30, 40, 30, -40}}) {
        SCOPED_TRACE(c.previousDx);
        // A new state for each case, so that clones from the last case are not taken for the
        // previous copy.
        EditorState fresh = makeEditorState(DrawingRecord{});
        PageAnnotations p;
        p.shapes = {
            line(500 + c.previousDx, 500 + c.previousDy, 600 + c.previousDx, 500 + c.previousDy),
            line(500, 500, 600, 500)};
        storePage(fresh, p);
        fresh.selection.selectedElement = SelectedElementRef{ElementKind::shape, 1};
        cloneSelectedElement(fresh);
        const ShapeAnnotation copy = activePageAnnotations(fresh).shapes.back();
        EXPECT_DOUBLE_EQ(copy.x, 500 + c.stepX);
        EXPECT_DOUBLE_EQ(copy.y, 500 + c.stepY);
    }

    select(ElementKind::pin, 0);
    cloneSelectedElement(state);
    EXPECT_EQ(page().pins.back().x, 48);
    EXPECT_EQ(page().pins.back().type, "Standard Pin 1");
    select(ElementKind::text, 0);
    cloneSelectedElement(state);
    EXPECT_EQ(page().texts.back().x, 60);
}

TEST_F(ElementCommandsTest, PenStrokesCloneWithTheirPoints) {
    ShapeAnnotation pen;
    pen.type = "pen";
    pen.points = std::vector<Point2D>{{10, 10}, {20, 30}};
    PageAnnotations p = page();
    p.shapes.push_back(pen);
    storePage(state, p);
    select(ElementKind::shape, 2);
    cloneSelectedElement(state);
    // The points move with the stroke: 10 to 54 and 20 to 64, with y unchanged. The step of 44
    // matches the 10-wide rectangle's, so the width is taken from the points.
    EXPECT_EQ(*page().shapes.back().points, (std::vector<Point2D>{{54, 10}, {64, 30}}));
}

TEST_F(ElementCommandsTest, DeleteRemovesOnlyAValidIndexAndAlwaysClearsTheSelection) {
    select(ElementKind::shape, 0);
    // Set beforehand so that the test can tell a cleared guide from one that was never there.
    state.selection.smartAlignmentGuide = SmartAlignmentGuide{};
    deleteSelectedElement(state);
    EXPECT_EQ(page().shapes.size(), 1u);
    EXPECT_EQ(page().shapes[0].type, "rect") << "later shapes move up";
    EXPECT_FALSE(state.selection.selectedElement);
    EXPECT_FALSE(state.selection.smartAlignmentGuide);

    select(ElementKind::pin, 9);
    const PageAnnotations before = page();
    deleteSelectedElement(state);
    EXPECT_EQ(page(), before);
    EXPECT_FALSE(state.selection.selectedElement);
    // Both deletes took a snapshot, including the one whose index named no pin.
    EXPECT_EQ(state.document.undoStack.size(), 2u);
}

}  // namespace
}  // namespace kestrin::editor
