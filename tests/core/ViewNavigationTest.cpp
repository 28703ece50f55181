// Zooming about a point, zooming to a scale, panning and resizing the canvas: the page point
// that should stay put stays put, within the zoom's bounds, and the view is left settled.
#include <gtest/gtest.h>

#include "editor/ActualSize.h"
#include "editor/EditorDocument.h"
#include "editor/Gestures.h"
#include "editor/ViewNavigation.h"

namespace kestrin::editor {
namespace {

constexpr SizeValue kCanvas{1000, 700};  // fits the 1200 x 900 fallback page at 7/9 by height

class ViewNavigationTest : public ::testing::Test {
protected:
    ViewNavigationTest() : state(makeEditorState(DrawingRecord{})) {}
    ViewTransform view(SizeValue canvas = kCanvas) const {
        return computeViewTransform(state, canvas);
    }
    EditorState state;
};

TEST_F(ViewNavigationTest, ZoomAboutKeepsThePointUnderTheAnchor) {
    struct Step {
        CanvasPoint anchor;
        double factor;
        double zoom;  // afterwards, within 0.5 and 32
    };
    panBy(state, {35, -20});
    for (const Step& step : std::vector<Step>{{{100, 80}, 2, 2},
                                              {{900, 650}, 1.5, 3},
                                              {{10, 690}, 20, kZoomMax},
                                              {{500, 350}, 0.001, kZoomMin},
                                              {{-200, 4000}, 1.25, kZoomMin * 1.25}}) {
        SCOPED_TRACE(step.factor);
        const PagePoint under = view().toPage(step.anchor);
        zoomAbout(state, step.anchor, step.factor, kCanvas);
        EXPECT_NEAR(state.view.zoomScale, step.zoom, 1e-12);
        EXPECT_EQ(state.view.lastZoomScale, state.view.zoomScale) << "settled";
        EXPECT_EQ(state.view.lastPanOffset, state.view.panOffset);
        const CanvasPoint now = view().toCanvas(under);
        EXPECT_NEAR(now.x, step.anchor.x, 1e-9);
        EXPECT_NEAR(now.y, step.anchor.y, 1e-9);
    }
    // A following pinch starts from the zoom the steps left.
    pinchChanged(state, 2);
    EXPECT_NEAR(state.view.zoomScale, kZoomMin * 2.5, 1e-12);
}

TEST_F(ViewNavigationTest, UnusableInputLeavesTheViewAlone) {
    zoomAbout(state, {100, 100}, 2, kCanvas);
    const ViewState before = state.view;
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    zoomAbout(state, {100, 100}, nan, kCanvas);
    zoomAbout(state, {100, 100}, 0, kCanvas);
    zoomAbout(state, {inf, 100}, 2, kCanvas);
    zoomAbout(state, {100, 100}, 2, {0, 0});
    zoomToScale(state, -1, kCanvas);
    panBy(state, {nan, 3});
    keepViewOnResize(state, {0, 0}, kCanvas);
    EXPECT_EQ(state.view.zoomScale, before.zoomScale);
    EXPECT_EQ(state.view.panOffset, before.panOffset);
}

TEST_F(ViewNavigationTest, ZoomToScaleReadsAsThatPercentage) {
    EXPECT_EQ(zoomPercent(state, kCanvas), 78) << "the fitted page";
    zoomToScale(state, 1, kCanvas);
    EXPECT_EQ(zoomPercent(state, kCanvas), 100);
    EXPECT_NEAR(view().scale, 1, 1e-12);
    zoomToScale(state, 1000, kCanvas);
    EXPECT_EQ(zoomPercent(state, kCanvas), 2489) << "at most 32 times the fitted page";
}

// "100 %" is the sheet's actual size on this screen: a PDF's page units are half points, an
// image's pixels count 96 to the inch, and the screen's points per inch are its own.
TEST_F(ViewNavigationTest, OneHundredPercentIsTheSheetsActualSize) {
    struct Case {
        const char* file;
        double screenPointsPerInch;
        double scale;  // canvas points per page unit at 100 %
    };
    const std::vector<Case> cases{
        {"plan.pdf", 96, 96.0 / 144}, {"plan.pdf", 144, 1},     {"plan.pdf", 0, 96.0 / 144},
        {"photo.jpg", 96, 1},         {"photo.jpg", 120, 1.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " at " + std::to_string(c.screenPointsPerInch));
        state.document.drawing.localFilePath = c.file;
        state.view.screenPointsPerInch = c.screenPointsPerInch;
        EXPECT_NEAR(actualSizeScale(state), c.scale, 1e-12);
        zoomToScale(state, actualSizeScale(state), kCanvas);
        EXPECT_EQ(zoomPercent(state, kCanvas), 100);
        zoomToScale(state, 2 * actualSizeScale(state), kCanvas);
        EXPECT_EQ(zoomPercent(state, kCanvas), 200);
    }
}

TEST_F(ViewNavigationTest, AResizeKeepsThePageWhereItIsOnScreen) {
    zoomAbout(state, {300, 200}, 1.7, kCanvas);
    panBy(state, {-40, 25});
    const ViewTransform before = view();
    for (const SizeValue after :
         {SizeValue{1000, 650}, SizeValue{1280, 800}, SizeValue{360, 500}}) {
        SCOPED_TRACE(after.width);
        EditorState resized = state;
        keepViewOnResize(resized, kCanvas, after);
        const ViewTransform now = computeViewTransform(resized, after);
        EXPECT_NEAR(now.scale, before.scale, 1e-9);
        EXPECT_NEAR(now.originX, before.originX, 1e-9);
        EXPECT_NEAR(now.originY, before.originY, 1e-9);
        EXPECT_EQ(resized.view.lastZoomScale, resized.view.zoomScale);
    }
    // A header that closes above the canvas moves it up as it grows: the page stays put on
    // screen, so it moves down on the canvas.
    keepViewOnResize(state, kCanvas, {1000, 742}, {0, -42});
    const ViewTransform now = computeViewTransform(state, {1000, 742});
    EXPECT_NEAR(now.scale, before.scale, 1e-9);
    EXPECT_NEAR(now.originX, before.originX, 1e-9);
    EXPECT_NEAR(now.originY, before.originY + 42, 1e-9);
}

}  // namespace
}  // namespace kestrin::editor
