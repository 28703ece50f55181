// The measuring tools and the scale prompt, driven as the engineer drives them: calibrating
// one page of several, a scale from the sheet, a scale region and measures inside and outside
// it, and the length and area tools clicked out point by point.
#include <gtest/gtest.h>

#include "FakeEditorHost.h"
#include "editor/EditorCommand.h"
#include "editor/EditorDocument.h"
#include "editor/ElementGeometry.h"
#include "editor/MarkupMeasures.h"
#include "editor/ScaleSetting.h"
#include "editor/ViewTransform.h"

namespace kestrin::editor {
namespace {

namespace cmd = command;

class MeasureToolsTest : public ::testing::Test {
protected:
    MeasureToolsTest() {
        DrawingRecord drawing;
        drawing.localFilePath = "/plans/set.pdf";
        host.pdfPages["/plans/set.pdf"] = 3;
        host.pageSizes = {{1, {2384, 1684}}, {2, {2384, 1684}}, {3, {2384, 1684}}};
        host.userId = 7;
        state = makeEditorState(drawing);
        loadDrawingData(state, host);
    }

    void run(const EditorCommand& command) { apply(state, host, command); }
    // A drag in page units: the view is reset to one canvas point per page unit.
    void drag(PagePoint from, PagePoint to) {
        state.view = {};
        state.view.zoomScale = 1;
        const ViewTransform view = computeViewTransform(state, kCanvas);
        const CanvasPoint a = view.toCanvas(from);
        const CanvasPoint b = view.toCanvas(to);
        run(cmd::DragMove{a, a, kCanvas});
        run(cmd::DragMove{a, b, kCanvas});
        run(cmd::DragEnd{a, b, kCanvas});
    }
    void click(PagePoint at) { drag(at, at); }
    std::string selectedReadout() { return selectionMeasureLabel(state); }
    PageAnnotations& page(std::int64_t n) { return state.document.allPagesAnnotations[n]; }

    static constexpr SizeValue kCanvas{3000, 2000};
    testing::FakeEditorHost host;
    EditorState state;
};

TEST_F(MeasureToolsTest, CalibratingPageTwoOnlyLeavesTheOtherPagesAtTheDrawingsScale) {
    state.document.scaleRatio = 100;  // the drawing's: 100 page units a metre
    run(cmd::GoToPage{2});
    run(cmd::StartCalibration{});
    drag({100, 100}, {600, 100});  // 500 page units
    ASSERT_TRUE(state.prompts.showScalePrompt);
    EXPECT_EQ(scaleScopeChoices(state), (std::vector{ScaleScope::thisPage, ScaleScope::everyPage}));
    run(cmd::TypeScale{"2,5"});
    EXPECT_EQ(scalePromptReadout(state), "1 page unit = 5.00 mm");
    run(cmd::SetScale{});
    EXPECT_FALSE(state.prompts.showScalePrompt);
    EXPECT_EQ(page(2).scales.unitsPerMetre, 200);
    EXPECT_EQ(state.document.scaleRatio, 100) << "the drawing's scale stays";
    EXPECT_EQ(host.statusMessages.back(), "Scale set for page 2: 1 page unit = 5.00 mm");

    run(cmd::ChooseTool{DrawingTool::ruler});
    drag({100, 300}, {500, 300});
    EXPECT_EQ(selectedReadout(), "Length 2.00 m");
    run(cmd::GoToPage{1});
    drag({100, 300}, {500, 300});
    EXPECT_EQ(selectedReadout(), "Length 4.00 m");

    // Undo takes page 2's scale back with the page, after the two rulers.
    for (int i = 0; i < 3; ++i) run(cmd::Undo{});
    EXPECT_EQ(page(2).scales.unitsPerMetre, std::nullopt);
    EXPECT_TRUE(page(1).shapes.empty());
    EXPECT_TRUE(page(2).shapes.empty());
}

TEST_F(MeasureToolsTest, EveryPageSetsTheDrawingsScaleAndTheUnitsGoToEveryPage) {
    page(3).scales.unitsPerMetre = 42;
    run(cmd::GoToPage{2});
    run(cmd::OpenSheetScale{});
    EXPECT_EQ(scaleMethodChoices(state), std::vector{ScaleMethod::sheetScale});
    run(cmd::TypeSheetScale{"1/8\" = 1'-0\""});
    run(cmd::ChooseMeasureUnits{MeasureUnits::feetInches});
    run(cmd::ChooseScaleScope{ScaleScope::everyPage});
    EXPECT_EQ(scalePromptReadout(state), "1 page unit = 0.667 in");
    run(cmd::SetScale{});
    ASSERT_TRUE(state.document.scaleRatio);
    EXPECT_NEAR(*state.document.scaleRatio, 2 * 72 / 0.0254 / 96, 1e-9);
    EXPECT_EQ(page(3).scales.unitsPerMetre, std::nullopt) << "every page: none of its own";
    for (const std::int64_t n : {1, 2, 3})
        EXPECT_EQ(page(n).scales.units, MeasureUnits::feetInches);
    EXPECT_EQ(host.statusMessages.back(), "Scale set for every page: 1 page unit = 0.667 in");

    // A line of 1.5 paper inches (216 page units) is 12'-0" at 1/8" = 1'-0".
    run(cmd::ChooseTool{DrawingTool::ruler});
    drag({100, 300}, {316, 300});
    EXPECT_EQ(selectedReadout(), "Length 12'-0\"");

    // Back to metres: no page names units any longer.
    run(cmd::OpenSheetScale{});
    run(cmd::TypeSheetScale{"1:100"});
    run(cmd::ChooseMeasureUnits{MeasureUnits::metres});
    run(cmd::SetScale{});
    for (const std::int64_t n : {1, 2, 3}) EXPECT_EQ(page(n).scales.units, std::nullopt);
}

TEST_F(MeasureToolsTest, ARegionAtOneToTwentyMeasuresWhatStartsInsideIt) {
    run(cmd::OpenSheetScale{});
    run(cmd::TypeSheetScale{"1:100"});
    run(cmd::SetScale{});
    run(cmd::ChooseTool{DrawingTool::scaleRegion});
    drag({1000, 200}, {1600, 800});
    ASSERT_TRUE(state.prompts.showScalePrompt);
    EXPECT_EQ(scaleScopeChoices(state), std::vector{ScaleScope::region});
    run(cmd::TypeRegionName{" Detail 3 "});
    run(cmd::TypeSheetScale{"1 : 20"});
    run(cmd::SetScale{});
    ASSERT_EQ(page(1).scales.regions.size(), 1u);
    const ScaleRegion& region = page(1).scales.regions[0];
    EXPECT_EQ(region.name, "Detail 3");
    EXPECT_EQ(region.scaleText, "1 : 20");
    EXPECT_NEAR(region.x, 1000, 1e-9);
    EXPECT_NEAR(region.y, 200, 1e-9);
    EXPECT_NEAR(region.x2, 1600, 1e-9);
    EXPECT_NEAR(region.y2, 800, 1e-9);
    EXPECT_EQ(region.userId, 7);
    EXPECT_EQ(host.statusMessages.back(), "Scale region \u201CDetail 3\u201D set: 1 : 20");

    // 100 mm of paper is 566.93 page units: 10 m at the sheet's 1:100, 2 m in the detail.
    const double tenthOfAMetreOnPaper = 2 * 0.1 * 72 / 0.0254;
    run(cmd::ChooseTool{DrawingTool::ruler});
    drag({1010, 300}, {1010 + tenthOfAMetreOnPaper, 300});
    EXPECT_EQ(selectedReadout(), "Length 2.00 m");
    drag({100, 300}, {100 + tenthOfAMetreOnPaper, 300});
    EXPECT_EQ(selectedReadout(), "Length 10.00 m");

    // A click draws no region, and a refused scale keeps the prompt with its reason.
    run(cmd::ChooseTool{DrawingTool::scaleRegion});
    click({50, 50});
    EXPECT_FALSE(state.prompts.showScalePrompt);
    drag({50, 50}, {400, 400});
    run(cmd::TypeSheetScale{"abc"});
    run(cmd::SetScale{});
    EXPECT_TRUE(state.prompts.showScalePrompt);
    EXPECT_EQ(state.prompts.scalePromptError, "Enter a scale such as 1:50 or 1/8\" = 1'-0\"");
    run(cmd::DismissTopmost{});
    EXPECT_EQ(page(1).scales.regions.size(), 1u);
}

TEST_F(MeasureToolsTest, LengthAndAreaToolsClickOutTheirPathsAndFinishOnTheLastPoint) {
    page(1).scales.unitsPerMetre = 100;
    run(cmd::ChooseTool{DrawingTool::measureLength});
    for (const PagePoint p : {PagePoint{100, 100}, PagePoint{400, 500}, PagePoint{400, 800}}) {
        click(p);
    }
    EXPECT_TRUE(page(1).shapes.empty()) << "still being clicked out";
    click({402, 801});  // on the last point again: a double-click
    ASSERT_EQ(page(1).shapes.size(), 1u);
    const ShapeAnnotation& length = page(1).shapes[0];
    EXPECT_EQ(length.type, "line");
    ASSERT_TRUE(length.points);
    EXPECT_EQ(length.points->size(), 3u);
    EXPECT_NEAR(length.x, 100, 1e-9);
    EXPECT_NEAR(length.y2, 800, 1e-9);
    EXPECT_EQ(selectedReadout(), "Length 8.00 m \u00B7 2 legs: 5.00 m, 3.00 m");
    // A tap on its bend picks it, though the bend lies beyond its two ends' box.
    ShapeAnnotation bent = length;
    bent.points = std::vector<Point2D>{{100, 100}, {800, 400}, {200, 600}};
    bent.x2 = 200;
    bent.y2 = 600;
    PageAnnotations bentPage;
    bentPage.shapes = {bent};
    EXPECT_EQ(findElementAt(bentPage, {800, 400}, host.measurer, {}),
              (SelectedElementRef{ElementKind::shape, 0}));

    run(cmd::ChooseTool{DrawingTool::measureArea});
    for (const PagePoint p : {PagePoint{0, 0}, PagePoint{400, 0}, PagePoint{400, 300}}) click(p);
    EXPECT_EQ(selectionMeasureLabel(state), "Area 6.00 m\u00B2 \u00B7 Perimeter 12.00 m")
        << "the area so far";
    EXPECT_TRUE(apply(state, host, cmd::FinishMeasure{}));
    ASSERT_EQ(page(1).shapes.size(), 2u);
    EXPECT_EQ(page(1).shapes[1].type, "polygon");
    EXPECT_EQ(selectedReadout(), "Area 6.00 m\u00B2 \u00B7 Perimeter 12.00 m");

    // Too few points are dropped; Escape drops a path; another tool drops it too.
    click({10, 10});
    click({50, 10});
    run(cmd::FinishMeasure{});
    EXPECT_EQ(page(1).shapes.size(), 2u);
    click({10, 10});
    EXPECT_TRUE(apply(state, host, cmd::DismissTopmost{}));
    EXPECT_TRUE(state.measure.pathPoints.empty());
    click({10, 10});
    run(cmd::ChooseTool{DrawingTool::pan});
    EXPECT_TRUE(state.measure.pathPoints.empty());
    EXPECT_FALSE(apply(state, host, cmd::FinishMeasure{}));
}

}  // namespace
}  // namespace kestrin::editor
