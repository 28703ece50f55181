// What the editor's bars show and what their controls do to the editor state.
#include <gtest/gtest.h>

#include "FakeEditorHost.h"
#include "editor/ChromeControls.h"
#include "editor/EditorDocument.h"
#include "editor/PageField.h"
#include "editor/PageStrip.h"

namespace kestrin::editor {
namespace {

// Sets only the end point, (300, 400). With the start at the origin the length is a round 500,
// which the continuous-line test relies on.
ShapeAnnotation shapeOf(std::string type, double width = 3) {
    ShapeAnnotation s;
    s.type = std::move(type);
    s.x2 = 300;
    s.y2 = 400;
    s.lineWidth = width;
    return s;
}

class ChromeTest : public ::testing::Test {
protected:
    // Starts from an empty record: one page, the Pan tool and nothing selected, which the first
    // checks of several tests depend on.
    ChromeTest() : state(makeEditorState(DrawingRecord{})) {}
    testing::FakeEditorHost host;
    EditorState state;
};

TEST_F(ChromeTest, DerivedValuesFollowTheSelectionOrTheDefaults) {
    ChromeValues v = chromeValues(state);
    EXPECT_EQ(v.currentColor, "#ff3b30");
    EXPECT_EQ(v.colorName, "Red");
    EXPECT_FALSE(v.moveActive) << "pan tool, nothing selected";
    EXPECT_EQ(v.currentWidth, 3);
    EXPECT_FALSE(v.cloneEnabled);
    EXPECT_FALSE(v.deleteEnabled);
    EXPECT_FALSE(v.lineLike);

    PageAnnotations page;
    // The fractional width shows that the reported width is cut to a whole number: 2.5 is read as
    // 2 once the line is selected.
    page.shapes = {shapeOf("line", 2.5)};
    TextAnnotation text;
    // Upper case on purpose, to be matched against the named red that is written in lower case.
    text.color = "#FF3B30";
    text.hasBorder = false;
    text.bgColor = "#ffffff";
    page.texts = {text};
    storePage(state, page);
    v = chromeValues(state);
    // Cloning needs no selection, only a shape on the page, because the control falls back to the
    // last shape.
    EXPECT_TRUE(v.cloneEnabled) << "shapes on the page";

    state.selection.selectedElement = SelectedElementRef{ElementKind::shape, 0};
    v = chromeValues(state);
    EXPECT_EQ(v.currentWidth, 2);
    EXPECT_TRUE(v.lineLike);
    EXPECT_FALSE(v.moveActive) << "with Pan a drag pans";
    EXPECT_TRUE(v.deleteEnabled);
    // The line stays selected throughout both loops, so the tool alone decides whether a drag
    // moves it.
    for (const DrawingTool tool : {DrawingTool::select, DrawingTool::pin, DrawingTool::text}) {
        state.style.activeTool = tool;
        EXPECT_TRUE(chromeValues(state).moveActive) << rawValue(tool);
    }
    for (const DrawingTool tool : {DrawingTool::line, DrawingTool::pen, DrawingTool::eraser}) {
        state.style.activeTool = tool;
        EXPECT_FALSE(chromeValues(state).moveActive) << rawValue(tool) << ": a drag draws";
    }
    // Puts Pan back, so the tool left over from the loop does not affect the checks on the text.
    state.style.activeTool = DrawingTool::pan;

    state.selection.selectedElement = SelectedElementRef{ElementKind::text, 0};
    v = chromeValues(state);
    EXPECT_EQ(v.colorName, "Red") << "colours compare without case";
    EXPECT_EQ(v.currentWidth, 0) << "a text without a border";
    EXPECT_TRUE(v.fillOn);
    EXPECT_FALSE(v.borderOn);

    // The default colour counts only without a selection, so the text is deselected before
    // reading. #123456 has no name of its own and gets the general label.
    state.style.drawColorHex = "#123456";
    state.selection.selectedElement.reset();
    EXPECT_EQ(chromeValues(state).colorName, "Colour");
}

TEST_F(ChromeTest, PromptsTakeTheKeysAndFocusModeTakesSavingAndExport) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*set)(EditorState&);
        bool editingKeys;
        bool saveKeys;
    };
    const Case cases[] = {
        {"nothing up", [](EditorState&) {}, true, true},
        {"text prompt", [](EditorState& s) { s.prompts.showTextPrompt = true; }, false, false},
        {"scale prompt", [](EditorState& s) { s.prompts.showScalePrompt = true; }, false, false},
        {"share sheet", [](EditorState& s) { s.chrome.showShareSheet = true; }, false, false},
        {"focus mode", [](EditorState& s) { s.chrome.isFocusMode = true; }, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row changes its own copy; otherwise the flag set by one row would still be up in
        // the next.
        EditorState s = state;
        c.set(s);
        const ChromeValues v = chromeValues(s);
        EXPECT_EQ(v.editingKeysActive, c.editingKeys);
        EXPECT_EQ(v.saveKeysActive, c.saveKeys);
    }
}

TEST_F(ChromeTest, PageNavigationAndToolbarVisibility) {
    EXPECT_FALSE(pageNavigationShown(state));
    state.document.totalPages = 3;
    EXPECT_TRUE(pageNavigationShown(state));
    EXPECT_FALSE(previousPageEnabled(state));
    // On the first page this does nothing: the page stays 1 and does not become 0.
    goToPreviousPage(state, host);
    EXPECT_EQ(state.document.currentPage, 1);
    // Two steps lead from page 1 to page 3, the last, where the control for the next page is
    // disabled.
    goToNextPage(state, host);
    goToNextPage(state, host);
    EXPECT_EQ(pageIndicator(state), "3 / 3");
    EXPECT_FALSE(nextPageEnabled(state));

    EXPECT_FALSE(floatingToolbarShown(state));
    chooseTool(state, DrawingTool::rect);
    EXPECT_TRUE(floatingToolbarShown(state));
    // The open palette hides the toolbar although a drawing tool is active. It is left open so
    // that the next choice of a tool can be seen to close it.
    toggleToolsMenu(state);
    EXPECT_FALSE(floatingToolbarShown(state));
    chooseTool(state, DrawingTool::pan);
    EXPECT_FALSE(state.chrome.showBottomToolsMenu) << "choosing a tool closes the palette";
}

TEST_F(ChromeTest, ContinuousModeFromASelectedRulerCountsMetres) {
    PageAnnotations page;
    page.shapes = {shapeOf("ruler")};
    storePage(state, page);
    state.document.scaleRatio = 50;
    state.selection.selectedElement = SelectedElementRef{ElementKind::shape, 0};
    // Switching on takes the selected ruler as the first segment: its end becomes the point to
    // continue from, its length starts the total, and the selection is cleared. Switching off
    // discards both the point and the total.
    toggleContinuousLine(state);
    EXPECT_TRUE(state.style.continuousLineMode);
    EXPECT_EQ(state.style.lastLineEnd, (PagePoint{300, 400}));
    EXPECT_DOUBLE_EQ(state.style.rulerTotalMeters, 10);  // 500 px at 50 px/m
    EXPECT_FALSE(state.selection.selectedElement);
    toggleContinuousLine(state);
    EXPECT_FALSE(state.style.lastLineEnd);
    EXPECT_EQ(state.style.rulerTotalMeters, 0);
}

TEST_F(ChromeTest, CloneWithNothingSelectedClonesTheLastShape) {
    // With no shapes there is nothing to clone, and no undo step is recorded for the attempt.
    cloneControl(state);
    EXPECT_TRUE(state.document.undoStack.empty());
    PageAnnotations page;
    page.shapes = {shapeOf("rect"), shapeOf("circle")};
    storePage(state, page);
    // Still nothing is selected, so the last shape is copied and the copy is appended, giving
    // three shapes that end in a circle.
    cloneControl(state);
    EXPECT_EQ(activePageAnnotations(state).shapes.size(), 3u);
    EXPECT_EQ(activePageAnnotations(state).shapes.back().type, "circle");
}

TEST_F(ChromeTest, ViewControlsAndPalette) {
    // Sets the current and the last values alike, because fitting the page has to reset both
    // pairs.
    state.view.zoomScale = state.view.lastZoomScale = 3;
    state.view.panOffset = state.view.lastPanOffset = {40, 50};
    state.chrome.showBottomToolsMenu = true;
    fitPage(state);
    EXPECT_EQ(state.view.zoomScale, 1);
    EXPECT_EQ(state.view.lastZoomScale, 1);
    EXPECT_EQ(state.view.lastPanOffset, (SizeValue{0, 0}));
    EXPECT_FALSE(state.chrome.showBottomToolsMenu);
    // Five quarter turns make 450 degrees, which wraps round to 90.
    for (int i = 0; i < 5; ++i) rotateView(state);
    EXPECT_EQ(state.view.rotationAngle, 90);
    chooseMoveControl(state);
    EXPECT_EQ(state.style.activeTool, DrawingTool::select);
    // Nothing is selected here, so the Select tool is enough for the move control to show as
    // active.
    EXPECT_TRUE(chromeValues(state).moveActive);

    EXPECT_EQ(pinMenuLabel(state), "\xf0\x9f\x93\x8d Pin \xe2\x96\xbc");
    choosePinBaseType(state, "Smoke Detector");
    EXPECT_EQ(state.style.activeTool, DrawingTool::pin);
    // The label takes its symbol from the chosen type and ends in U+25BC, the down arrow.
    EXPECT_EQ(pinMenuLabel(state), "\xf0\x9f\x94\xa5 Smoke Detector \xe2\x96\xbc");
    EXPECT_EQ(widthLabel(0), "0px (No Border)");
    EXPECT_EQ(widthLabel(6), "6px");
    std::size_t tools = 0;
    // The full catalogue has 17 tools; without the two not offered, 15 remain.
    for (const auto& section : toolPaletteSections()) tools += section.tools.size();
    EXPECT_EQ(tools, 15u) << "photo and edit-text are not offered";
}

}  // namespace
}  // namespace kestrin::editor

namespace kestrin::editor {
namespace {

// Every row is read against a drawing of 60 pages. Both ends count as valid, spaces around the
// number are ignored, and a total typed after the slash must match the real one: "3 / 60" is page
// 3 but "3 / 59" is refused.
TEST(PageField, TheTypedPageIsAWholeNumberWithinTheDrawing) {
    const std::vector<std::pair<std::string, std::optional<std::int64_t>>> cases{
        {"3", 3},
        {" 60 ", 60},
        {"3 / 60", 3},
        {"3/60", 3},
        {"0", std::nullopt},
        {"61", std::nullopt},
        {"-2", std::nullopt},
        {"3.5", std::nullopt},
        {"", std::nullopt},
        {"three", std::nullopt},
        {"3 / 59", std::nullopt},
    };
    for (const auto& [typed, page] : cases) EXPECT_EQ(typedPage(typed, 60), page) << typed;
}

TEST(PageStrip, EveryPageWithItsMarkupCountAndTheCurrentOneMarked) {
    EditorState state = makeEditorState(DrawingRecord{});
    state.document.totalPages = 3;
    state.document.currentPage = 2;
    state.document.allPagesAnnotations[2].pins.resize(1);
    // Markups of different kinds add up: two shapes and one text make the 3 expected for this
    // page.
    state.document.allPagesAnnotations[3].shapes.resize(2);
    state.document.allPagesAnnotations[3].texts.resize(1);
    state.document.allPagesAnnotations[9].pins.resize(4);  // no such page
    const auto entries = pageStripEntries(state);
    // The entries follow the page total and not the stored pages: page 1 has no markups set and
    // still gets an entry, while page 9 gets none.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0], (PageStripEntry{1, false, 0, "No markups"}));
    EXPECT_EQ(entries[1], (PageStripEntry{2, true, 1, "1 markup"}));
    EXPECT_EQ(entries[2], (PageStripEntry{3, false, 3, "3 markups"}));
}

}  // namespace
}  // namespace kestrin::editor
