/*
 * Derives what the editor's controls display from the editor state and applies their actions back
 * to that state. chromeValues builds a fresh snapshot on each call, so nothing here has to be kept
 * in step with the selection or the tool. The actions change the state directly, except page
 * changes, which go through changePage with the host, and cloning, which ends in
 * cloneSelectedElement. Where a control can be disabled, the action repeats the check itself, so
 * calling it at the wrong moment does nothing.
 */
#include "editor/ChromeControls.h"

#include <algorithm>
#include <cmath>

#include "editor/EditorDocument.h"
#include "editor/ElementCommands.h"
#include "editor/Gestures.h"
#include "editor/Selection.h"
#include "model/PinCatalog.h"
#include "model/UnicodeText.h"

namespace kestrin::editor {
namespace {

bool isLineLikeType(std::string_view type) {
    return type == "ruler" || type == "line" || type == "arrow";
}

bool textHasBackground(const TextAnnotation& text) {
    return text.bgColor && !text.bgColor->empty() && *text.bgColor != "transparent";
}

// Drops the fraction, so 2.9 becomes 2. The clamp stays inside the 64-bit range because converting
// a larger double to an integer is undefined; NaN and infinities give 0.
std::int64_t wholeWidth(double width) {
    if (!std::isfinite(width)) return 0;
    return static_cast<std::int64_t>(std::clamp(width, -9.0e18, 9.0e18));
}

// The property bar of a selection of many shows what its members share.
void describeGroup(ChromeValues& values, const SelectionSummary& summary) {
    values.selectionCount = selectionCountLabel(summary);
    values.currentColor = summary.color.value_or("");
    values.colorName = summary.color ? "Colour" : "Mixed";
    values.widthShared = summary.shapes == 0 || summary.lineWidth.has_value();
    // Without a shared width, currentWidth keeps what chromeValues had already put there, and
    // widthShared tells whether to trust it.
    if (summary.lineWidth) values.currentWidth = wholeWidth(*summary.lineWidth);
}

}  // namespace

const std::vector<ToolSection>& toolPaletteSections() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::vector<ToolSection> sections{
        {"NAVIGATION & EDITING", {DrawingTool::select, DrawingTool::pan, DrawingTool::eraser}},
        {"MARKERS & MEASUREMENTS",
         {DrawingTool::pin, DrawingTool::text, DrawingTool::ruler, DrawingTool::measureLength,
          DrawingTool::measureArea, DrawingTool::scaleRegion}},
        {"SHAPES & MARKUP",
         {DrawingTool::pen, DrawingTool::line, DrawingTool::arrow, DrawingTool::rect,
          DrawingTool::circle, DrawingTool::triangle}},
    };
    return sections;
}

ChromeValues chromeValues(const EditorState& state) {
    const auto shape = selectedShapeObj(state);
    const auto text = selectedTextObj(state);
    const auto pin = selectedPinObj(state);
    ChromeValues values;
    // A selected shape wins over a text, a text over a pin, and the style for new markups is used
    // last.
    values.currentColor = shape  ? shape->color
                          : text ? text->color
                          : pin  ? pin->color
                                 : state.style.drawColorHex;
    // A text without a border reads 0, the menu's no-border choice. A pin has no width of its own
    // here and shows the style's.
    values.currentWidth = shape  ? wholeWidth(shape->lineWidth)
                          : text ? (text->hasBorder ? wholeWidth(text->borderWidth) : 0)
                                 : wholeWidth(state.style.lineWidthPx);
    values.colorName = "Colour";
    const bool group = hasGroupSelection(state);
    const SelectionSummary summary = group ? summarizeSelection(state) : SelectionSummary{};
    // Must follow the single-element values, which it overwrites, and come before the palette
    // lookup, which names a shared colour.
    if (group) describeGroup(values, summary);
    values.textSelected = text.has_value() && !group;
    if (group) {
        values.lineStyle = summary.lineStyle;
        values.lineStyleShown = summary.shapes > 0;
    } else {
        values.lineStyle = shape ? parseLineStyle(shape->lineStyle) : state.style.lineStyle;
        // With a text or pin selected the style control is hidden even if a drawing tool is
        // active.
        values.lineStyleShown = shape || (!text && !pin && isDrawingTool(state.style.activeTool));
    }
    for (const auto& entry : kColorPalette) {
        // A group of mixed colours has an empty currentColor; leaving here keeps its "Mixed" name.
        if (values.currentColor.empty()) break;
        if (unicode::equalIgnoringCase(entry.hex, values.currentColor)) {
            values.colorName = std::string(entry.name);
            break;
        }
    }
    values.fillOn = shape ? shape->fill : text ? textHasBackground(*text) : state.style.fillShape;
    values.borderOn = text ? text->hasBorder : state.style.textHasBorder;
    // Lit only when a drag would move: a drawing tool draws, Pan pans, the eraser erases.
    values.moveActive = state.selection.selectedElement
                            ? state.selection.selectionManipMode == SelectionManipMode::move &&
                                  picksMarkups(state.style.activeTool)
                            : state.style.activeTool == DrawingTool::select;
    // Cloning also works with nothing selected as long as the page has a shape, matching the
    // fallback in cloneControl.
    values.cloneEnabled =
        state.selection.selectedElement.has_value() || !activePageView(state).shapes.empty();
    values.deleteEnabled = state.selection.selectedElement.has_value();
    values.lineLike = state.style.activeTool == DrawingTool::ruler ||
                      state.style.activeTool == DrawingTool::line ||
                      state.style.activeTool == DrawingTool::arrow ||
                      (shape && isLineLikeType(shape->type));
    values.editingKeysActive = !state.prompts.showTextPrompt && !state.prompts.showScalePrompt &&
                               !state.chrome.showShareSheet && !state.chrome.showShortcutSheet &&
                               !state.prompts.editingPinIndex;
    values.pinSelected = state.selection.selectedElement &&
                         state.selection.selectedElement->kind == ElementKind::pin;
    values.saveKeysActive = values.editingKeysActive && !state.chrome.isFocusMode;
    values.measurePathActive = !state.measure.pathPoints.empty();
    return values;
}

bool pageNavigationShown(const EditorState& state) {
    return state.document.totalPages >= 2;
}
bool previousPageEnabled(const EditorState& state) {
    // Pages count from 1, so the second page is the first one with a page before it.
    return state.document.currentPage >= 2;
}
bool nextPageEnabled(const EditorState& state) {
    return state.document.currentPage < state.document.totalPages;
}

std::string pageIndicator(const EditorState& state) {
    return std::to_string(state.document.currentPage) + " / " +
           std::to_string(state.document.totalPages);
}

void goToPreviousPage(EditorState& state, EditorHost& host) {
    if (previousPageEnabled(state)) changePage(state, host, state.document.currentPage - 1);
}

void goToNextPage(EditorState& state, EditorHost& host) {
    if (nextPageEnabled(state)) changePage(state, host, state.document.currentPage + 1);
}

// Hidden while the tools menu is open, and also when Pan is active with nothing selected.
bool floatingToolbarShown(const EditorState& state) {
    return !state.chrome.showBottomToolsMenu && (state.selection.selectedElement.has_value() ||
                                                 state.style.activeTool != DrawingTool::pan);
}

// Sets both because moveActive looks at the tool when nothing is selected and at the manipulation
// mode as well when something is.
void chooseMoveControl(EditorState& state) {
    state.style.activeTool = DrawingTool::select;
    state.selection.selectionManipMode = SelectionManipMode::move;
}

// Turning the mode off forgets the chain's end point and total. Turning it on with a line, arrow
// or ruler selected continues from that shape's second end.
void toggleContinuousLine(EditorState& state) {
    state.style.continuousLineMode = !state.style.continuousLineMode;
    if (!state.style.continuousLineMode) {
        state.style.lastLineEnd.reset();
        state.style.rulerTotalMeters = 0;
        return;
    }
    const auto shape = selectedShapeObj(state);
    if (!shape || !isLineLikeType(shape->type)) return;
    state.style.lastLineEnd = PagePoint{shape->x2, shape->y2};
    // The ratio is page units per metre: a ruler from (0, 0) to (300, 400) at ratio 100 starts the
    // total at 500 / 100 = 5 metres. An absent or non-positive ratio leaves the total as it was.
    if (shape->type == "ruler" && state.document.scaleRatio && *state.document.scaleRatio > 0) {
        state.style.rulerTotalMeters =
            std::hypot(shape->x2 - shape->x, shape->y2 - shape->y) / *state.document.scaleRatio;
    }
    // Reached only when a chain was started from the selected shape; on the earlier return the
    // selection stays.
    state.selection.selectedElement.reset();
}

void cloneControl(EditorState& state) {
    if (!state.selection.selectedElement) {
        const auto& shapes = activePageView(state).shapes;
        if (shapes.empty()) return;
        // The last shape in the list. The empty check above keeps the index from becoming -1.
        state.selection.selectedElement =
            SelectedElementRef{ElementKind::shape, static_cast<std::int64_t>(shapes.size()) - 1};
    }
    cloneSelectedElement(state);
}

// Fractions are cut off as in the width control, so 3.9 reads "3px".
std::string widthLabel(double width) {
    if (width <= 0) return "0px (No Border)";
    return std::to_string(wholeWidth(width)) + "px";
}

// Wraps at a full turn: 270 + 90 gives 0, not 360.
void rotateView(EditorState& state) {
    state.view.rotationAngle = std::fmod(state.view.rotationAngle + 90, 360.0);
}

void toggleFocusMode(EditorState& state) {
    state.chrome.isFocusMode = !state.chrome.isFocusMode;
}
void toggleToolsMenu(EditorState& state) {
    state.chrome.showBottomToolsMenu = !state.chrome.showBottomToolsMenu;
}
void closeToolsMenu(EditorState& state) {
    state.chrome.showBottomToolsMenu = false;
}

// Resets the current and the last zoom and pan together so the two pairs agree. The rotation is
// left alone.
void fitPage(EditorState& state) {
    state.view.zoomScale = 1;
    state.view.lastZoomScale = 1;
    state.view.panOffset = {};
    state.view.lastPanOffset = {};
    state.chrome.showBottomToolsMenu = false;
}

// Dropping the clicked path points abandons a measurement in progress, even when the same tool is
// chosen again.
void chooseTool(EditorState& state, DrawingTool tool) {
    state.style.activeTool = tool;
    state.measure.pathPoints.clear();
    state.chrome.showBottomToolsMenu = false;
}

void choosePinBaseType(EditorState& state, const std::string& baseType) {
    state.style.selectedPinBaseType = baseType;
    state.style.activeTool = DrawingTool::pin;
    state.chrome.showBottomToolsMenu = false;
}

// Only the displayed name is shortened for "Standard Pin"; the symbol is still looked up by the
// full base type.
std::string pinMenuLabel(const EditorState& state) {
    const std::string& base = state.style.selectedPinBaseType;
    return PinCatalog::resolveEmoji(base) + " " + (base == "Standard Pin" ? "Pin" : base) +
           " \u25BC";
}

}  // namespace kestrin::editor
