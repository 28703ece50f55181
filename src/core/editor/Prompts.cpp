#include "editor/Prompts.h"

#include <charconv>
#include <cmath>

#include "editor/EditorDocument.h"
#include "model/JsonFields.h"
#include "model/UnicodeText.h"

namespace kestrin::editor {

void commitTextPrompt(EditorState& state, EditorHost& host, bool withBorder) {
    state.showTextPrompt = false;
    const std::string input(unicode::trimmed(state.textPromptInput));
    if (input.empty()) {
        state.editingTextIndex.reset();
        return;
    }
    state.textHasBorder = withBorder;
    pushUndoSnapshot(state);
    PageAnnotations page = activePageAnnotations(state);
    const std::optional<std::int64_t> userId = host.currentUserId();
    std::int64_t index = 0;
    const auto editing = state.editingTextIndex;
    if (editing && *editing >= 0 && static_cast<std::size_t>(*editing) < page.texts.size()) {
        TextAnnotation& text = page.texts[static_cast<std::size_t>(*editing)];
        text.text = input;
        text.hasBorder = withBorder;
        text.color = state.drawColorHex;
        text.borderColor = state.drawColorHex;
        text.userId = userId;
        index = *editing;
    } else {
        TextAnnotation text;  // the defaults of a new text
        text.x = state.pendingTextPt.x;
        text.y = state.pendingTextPt.y;
        text.text = input;
        text.color = state.drawColorHex;
        text.bgColor = state.fillShape ? "#ffffff" : "transparent";
        text.hasBorder = withBorder;
        text.borderColor = state.drawColorHex;
        text.borderWidth = state.lineWidthPx;
        text.userId = userId;
        page.texts.push_back(std::move(text));
        index = static_cast<std::int64_t>(page.texts.size()) - 1;
    }
    storePage(state, std::move(page));
    state.selectedElement = SelectedElementRef{ElementKind::text, index};
    state.editingTextIndex.reset();
    state.selectionManipMode = SelectionManipMode::move;
}

void cancelTextPrompt(EditorState& state) {
    state.showTextPrompt = false;
    state.editingTextIndex.reset();
}

std::string scaleCalibratedMessage(double ratio) {
    // Room for the largest double written out in full, with its sign and one decimal.
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, ratio, std::chars_format::fixed, 1);
    return "Scale calibrated: " + std::string(buffer, result.ptr) + " px/m";
}

void setScaleFromPrompt(EditorState& state, EditorHost& host) {
    state.showScalePrompt = false;
    state.isCalibratingScale = false;
    std::string input = state.scaleMetersInput;
    for (char& c : input) {
        if (c == ',') c = '.';
    }
    const std::optional<double> metres = parseDecimalNumber(input);
    if (!metres || !(*metres > 0)) return;
    const double ratio = state.pendingScalePxDist / *metres;
    // A ratio that is not a positive finite number cannot be stored with the drawing.
    if (!std::isfinite(ratio) || !(ratio > 0)) return;
    state.scaleRatio = ratio;
    host.setStatusMessage(scaleCalibratedMessage(ratio));
}

void cancelScalePrompt(EditorState& state) {
    state.showScalePrompt = false;
    state.isCalibratingScale = false;
}

void beginScaleCalibration(EditorState& state) {
    state.isCalibratingScale = true;
    state.activeTool = DrawingTool::ruler;
}

}  // namespace kestrin::editor
