#include "editor/ChromeControls.h"

#include <algorithm>
#include <cmath>

#include "editor/EditorDocument.h"
#include "editor/ElementCommands.h"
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

std::int64_t wholeWidth(double width) {
    if (!std::isfinite(width)) return 0;
    return static_cast<std::int64_t>(std::clamp(width, -9.0e18, 9.0e18));
}

}  // namespace

const std::vector<ToolSection>& toolPaletteSections() {
    static const std::vector<ToolSection> sections{
        {"NAVIGATION & EDITING", {DrawingTool::select, DrawingTool::pan, DrawingTool::eraser}},
        {"MARKERS & MEASUREMENTS", {DrawingTool::pin, DrawingTool::text, DrawingTool::ruler}},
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
    values.currentColor = shape  ? shape->color
                          : text ? text->color
                          : pin  ? pin->color
                                 : state.drawColorHex;
    values.colorName = "Colour";
    for (const auto& entry : kColorPalette) {
        if (unicode::equalIgnoringCase(entry.hex, values.currentColor)) {
            values.colorName = std::string(entry.name);
            break;
        }
    }
    values.fillOn = shape ? shape->fill : text ? textHasBackground(*text) : state.fillShape;
    values.borderOn = text ? text->hasBorder : state.textHasBorder;
    values.moveActive = state.selectedElement ? state.selectionManipMode == SelectionManipMode::move
                                              : state.activeTool == DrawingTool::select;
    values.currentWidth = shape  ? wholeWidth(shape->lineWidth)
                          : text ? (text->hasBorder ? wholeWidth(text->borderWidth) : 0)
                                 : wholeWidth(state.lineWidthPx);
    values.cloneEnabled =
        state.selectedElement.has_value() || !activePageView(state).shapes.empty();
    values.deleteEnabled = state.selectedElement.has_value();
    values.lineLike =
        state.activeTool == DrawingTool::ruler || state.activeTool == DrawingTool::line ||
        state.activeTool == DrawingTool::arrow || (shape && isLineLikeType(shape->type));
    values.editingKeysActive =
        !state.showTextPrompt && !state.showScalePrompt && !state.showShareSheet;
    values.saveKeysActive = values.editingKeysActive && !state.isFocusMode;
    return values;
}

bool pageNavigationShown(const EditorState& state) {
    return state.totalPages >= 2;
}
bool previousPageEnabled(const EditorState& state) {
    return state.currentPage >= 2;
}
bool nextPageEnabled(const EditorState& state) {
    return state.currentPage < state.totalPages;
}

std::string pageIndicator(const EditorState& state) {
    return std::to_string(state.currentPage) + "/" + std::to_string(state.totalPages);
}

void goToPreviousPage(EditorState& state, EditorHost& host) {
    if (previousPageEnabled(state)) changePage(state, host, state.currentPage - 1);
}

void goToNextPage(EditorState& state, EditorHost& host) {
    if (nextPageEnabled(state)) changePage(state, host, state.currentPage + 1);
}

bool floatingToolbarShown(const EditorState& state) {
    return !state.showBottomToolsMenu &&
           (state.selectedElement.has_value() || state.activeTool != DrawingTool::pan);
}

void chooseMoveControl(EditorState& state) {
    state.activeTool = DrawingTool::select;
    state.selectionManipMode = SelectionManipMode::move;
}

void toggleContinuousLine(EditorState& state) {
    state.continuousLineMode = !state.continuousLineMode;
    if (!state.continuousLineMode) {
        state.lastLineEnd.reset();
        state.rulerTotalMeters = 0;
        return;
    }
    const auto shape = selectedShapeObj(state);
    if (!shape || !isLineLikeType(shape->type)) return;
    state.lastLineEnd = PagePoint{shape->x2, shape->y2};
    if (shape->type == "ruler" && state.scaleRatio && *state.scaleRatio > 0) {
        state.rulerTotalMeters =
            std::hypot(shape->x2 - shape->x, shape->y2 - shape->y) / *state.scaleRatio;
    }
    state.selectedElement.reset();
}

void cloneControl(EditorState& state) {
    if (!state.selectedElement) {
        const auto& shapes = activePageView(state).shapes;
        if (shapes.empty()) return;
        state.selectedElement =
            SelectedElementRef{ElementKind::shape, static_cast<std::int64_t>(shapes.size()) - 1};
    }
    cloneSelectedElement(state);
}

std::string widthLabel(double width) {
    if (width <= 0) return "0px (No Border)";
    return std::to_string(wholeWidth(width)) + "px";
}

void rotateView(EditorState& state) {
    state.rotationAngle = std::fmod(state.rotationAngle + 90, 360.0);
}

void toggleFocusMode(EditorState& state) {
    state.isFocusMode = !state.isFocusMode;
}
void toggleToolsMenu(EditorState& state) {
    state.showBottomToolsMenu = !state.showBottomToolsMenu;
}
void closeToolsMenu(EditorState& state) {
    state.showBottomToolsMenu = false;
}

void fitPage(EditorState& state) {
    state.zoomScale = 1;
    state.lastZoomScale = 1;
    state.panOffset = {};
    state.lastPanOffset = {};
    state.showBottomToolsMenu = false;
}

void chooseTool(EditorState& state, DrawingTool tool) {
    state.activeTool = tool;
    state.showBottomToolsMenu = false;
}

void choosePinBaseType(EditorState& state, const std::string& baseType) {
    state.selectedPinBaseType = baseType;
    state.activeTool = DrawingTool::pin;
    state.showBottomToolsMenu = false;
}

std::string pinMenuLabel(const EditorState& state) {
    const std::string& base = state.selectedPinBaseType;
    return PinCatalog::resolveEmoji(base) + " " + (base == "Standard Pin" ? "Pin" : base) +
           " \u25BC";
}

}  // namespace kestrin::editor
