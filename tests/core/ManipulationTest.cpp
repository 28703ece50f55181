// Moving, resizing and rotating the selection from the copy taken when the drag began.
#include <gtest/gtest.h>

#include "FakeEditorHost.h"
#include "editor/EditorDocument.h"
#include "editor/ElementGeometry.h"
#include "editor/Manipulation.h"
#include "model/AnnotationsEnvelope.h"
#include "render/MarkupBoxes.h"

namespace kestrin::editor {
namespace {

// The fields not set here keep their defaults, so comparing whole shapes also proves that a drag
// changed nothing but the corners.
ShapeAnnotation rect(double x, double y, double x2, double y2) {
    ShapeAnnotation s;
    s.type = "rect";
    s.x = x;
    s.y = y;
    s.x2 = x2;
    s.y2 = y2;
    return s;
}

class ManipulationTest : public ::testing::Test {
protected:
    ManipulationTest() : state(makeEditorState(DrawingRecord{})) {}

    // Leaves the state as it is when a drag begins. The capture comes last because it copies the
    // selected element from the stored page, so both page and selection must be in place before
    // it.
    void select(PageAnnotations page, ElementKind kind, std::int64_t index,
                SelectionManipMode mode) {
        storePage(state, std::move(page));
        state.selection.selectedElement = SelectedElementRef{kind, index};
        state.selection.selectionManipMode = mode;
        captureInitialSelectedSnapshot(state);
    }

    // One drag event, from the pointer's starting place to its present one. It dereferences the
    // selection, so select must run first, and it takes no new snapshot, so repeated calls share
    // one.
    void drag(PagePoint from, PagePoint to) {
        applyManipulationDrag(state, host, *state.selection.selectedElement, from, to);
    }

    // Returned by value, so a page kept before a drag can be compared with the one after it.
    PageAnnotations page() const { return activePageAnnotations(state); }

    testing::FakeEditorHost host;
    EditorState state;
};

TEST_F(ManipulationTest, MovingFollowsTheWholeDisplacementFromTheSnapshot) {
    PageAnnotations p;
    ShapeAnnotation polygon;
    polygon.type = "polygon";
    polygon.points = std::vector<Point2D>{{100, 100}, {200, 100}, {150, 180}};
    polygon.x = 100;
    polygon.y = 100;
    polygon.x2 = 200;
    polygon.y2 = 180;
    p.shapes = {rect(0, 0, 50, 40), polygon};
    select(p, ElementKind::shape, 0, SelectionManipMode::move);
    drag({10, 10}, {20, 20});
    drag({10, 10}, {40, 0});  // the second event starts from the snapshot again
    // The displacement (30, -10) is added to the original corners. Adding it to the first drag's
    // result would give (40, 0, 90, 40).
    EXPECT_EQ(page().shapes[0], rect(30, -10, 80, 30));

    // Selecting again takes a fresh snapshot. A polygon has both points and corner fields, and all
    // of them must shift by (1000, 500).
    select(page(), ElementKind::shape, 1, SelectionManipMode::move);
    drag({0, 0}, {1000, 500});
    const ShapeAnnotation moved = page().shapes[1];
    EXPECT_EQ(*moved.points, (std::vector<Point2D>{{1100, 600}, {1200, 600}, {1150, 680}}));
    EXPECT_EQ(moved.x, 1100);
    EXPECT_EQ(moved.y2, 680);
}

TEST_F(ManipulationTest, MovingSnapsOntoAPeerAndShowsTheGuide) {
    PageAnnotations p;
    p.shapes = {rect(0, 0, 40, 40), rect(300, 500, 340, 540)};
    select(p, ElementKind::shape, 0, SelectionManipMode::move);
    drag({20, 20}, {20, 510});  // centre 20,510: 10 above the peer's level
    const ShapeAnnotation snapped = page().shapes[0];
    // The drag brings the centre from 20 down to 510, and the snap adds the last 10 to reach the
    // peer's 520.
    EXPECT_DOUBLE_EQ((snapped.y + snapped.y2) / 2, 520);
    ASSERT_TRUE(state.selection.smartAlignmentGuide);
    EXPECT_TRUE(state.selection.smartAlignmentGuide->isHorizontalLevel);
    drag({20, 20}, {20, 300});  // far away: released
    EXPECT_DOUBLE_EQ((page().shapes[0].y + page().shapes[0].y2) / 2, 300);
}

TEST_F(ManipulationTest, ResizeFactorsAreMeasuredFromTheCentreAndLimited) {
    PageAnnotations p;
    // Centred on the origin, so the pointer's x is also its distance from the centre.
    p.shapes = {rect(-50, -20, 50, 20)};
    PinAnnotation pin;
    pin.x = 500;
    pin.y = 500;
    p.pins = {pin};
    TextAnnotation text;
    text.x = 100;
    text.y = 300;
    text.text = "Riser";
    p.texts = {text};

    select(p, ElementKind::shape, 0, SelectionManipMode::resize);
    drag({5, 0}, {40, 0});  // start counted as 10 away: factor 4
    EXPECT_EQ(page().shapes[0], rect(-200, -80, 200, 80));
    // 1000 / 10 would be 100. The limit of 6 gives half sizes of 50 × 6 = 300 and 20 × 6 = 120,
    // again from the snapshot.
    drag({5, 0}, {1000, 0});
    EXPECT_EQ(page().shapes[0], rect(-300, -120, 300, 120)) << "factor limited to 6";

    select(page(), ElementKind::pin, 0, SelectionManipMode::resize);
    // The distance from the pin doubles from 24 to 48.
    drag({524, 500}, {548, 500});
    EXPECT_DOUBLE_EQ(page().pins[0].scale, 2);
    // 200 / 24 is about 8.3, but a pin's scale stops at 3.5.
    drag({524, 500}, {700, 500});
    EXPECT_DOUBLE_EQ(page().pins[0].scale, 3.5);
    EXPECT_EQ(page().pins[0].x, 500);

    select(page(), ElementKind::text, 0, SelectionManipMode::resize);
    const render::Rect before = render::textBox(page().texts[0], host.measurer);
    const PagePoint q{before.x + before.width / 2, before.y + before.height / 2};
    drag({q.x + 20, q.y}, {q.x + 200, q.y});  // factor 10, limited to 5
    EXPECT_EQ(page().texts[0].fontSize, 80);
    const render::Rect after = render::textBox(page().texts[0], host.measurer);
    // The anchor of a text is not the centre of its box, so the anchor has to move for the centre
    // to stay put.
    EXPECT_NEAR(after.x + after.width / 2, q.x, 1e-9);
    EXPECT_NEAR(after.y + after.height / 2, q.y, 1e-9);
}

TEST_F(ManipulationTest, RotationSnapsToFortyFiveDegrees) {
    // 43 and 358 are each 2 degrees from a multiple of 45 and snap, with 360 written as 0. 30 and
    // 100.5 are too far from one.
    EXPECT_EQ(snappedRotation(43), 45);
    EXPECT_EQ(snappedRotation(30), 30);
    EXPECT_EQ(snappedRotation(358), 0);
    EXPECT_EQ(snappedRotation(179.6), 180);
    EXPECT_EQ(snappedRotation(100.5), 100.5);

    PageAnnotations p;
    p.shapes = {rect(-10, -10, 10, 10)};
    PinAnnotation pin;
    p.pins = {pin};
    select(p, ElementKind::shape, 0, SelectionManipMode::rotate);
    const double turn = -2 * M_PI / 180;
    drag({100, 0}, {100 * std::cos(turn), 100 * std::sin(turn)});
    EXPECT_NEAR(page().shapes[0].rotation, 0, 1e-9) << "-2 degrees snaps to 0";
    const double thirty = 30 * M_PI / 180;
    drag({100, 0}, {100 * std::cos(thirty), 100 * std::sin(thirty)});
    EXPECT_NEAR(page().shapes[0].rotation, 30, 1e-9);

    select(page(), ElementKind::pin, 0, SelectionManipMode::rotate);
    const PageAnnotations before = page();
    drag({100, 0}, {0, 100});
    EXPECT_EQ(page(), before) << "pins do not rotate";
}

TEST_F(ManipulationTest, ResultsThatAreNotFiniteLeaveTheElementAsItWas) {
    PageAnnotations p;
    p.shapes = {rect(1e308, 0, 1.5e308, 10)};
    select(p, ElementKind::shape, 0, SelectionManipMode::move);
    // 1.5e308 + 1.7e308 is beyond the largest double, about 1.8e308.
    drag({0, 0}, {1.7e308, 0});  // would overflow to infinity
    EXPECT_EQ(page().shapes[0], rect(1e308, 0, 1.5e308, 10));
    // The page must still serialize with its contents, which an infinite coordinate could prevent.
    EXPECT_NE(AnnotationsEnvelope::serialize(state.document.allPagesAnnotations), "{}");
}

TEST_F(ManipulationTest, StaleIndicesStoreThePageUnchanged) {
    PageAnnotations p;
    p.shapes = {rect(0, 0, 10, 10)};
    select(p, ElementKind::shape, 0, SelectionManipMode::move);
    PageAnnotations emptied;
    storePage(state, emptied);  // an undo during the drag
    drag({0, 0}, {50, 50});
    EXPECT_TRUE(page().shapes.empty());
    // No shape has this index, so the capture must leave no snapshot, not even the one taken by
    // select above.
    state.selection.selectedElement = SelectedElementRef{ElementKind::shape, 7};
    captureInitialSelectedSnapshot(state);
    EXPECT_FALSE(state.gesture.initialShapeSnapshot);
}

}  // namespace
}  // namespace kestrin::editor
