/*
 * Carries out the buttons of the text prompt and the scale prompt on the shared editor state.
 * commitTextPrompt rewrites the text that editingTextIndex names or adds one at pendingTextPt,
 * then selects it. Calibration runs over several calls: beginScaleCalibration switches to the
 * ruler, calibrationRulerDrawn keeps the length and opens the prompt, and setScaleFromPrompt or
 * cancelScalePrompt answers it.
 */
#include "editor/Prompts.h"

#include "editor/EditorDocument.h"
#include "editor/ScaleSetting.h"
#include "model/UnicodeText.h"

namespace kestrin::editor {

void commitTextPrompt(EditorState& state, EditorHost& host, bool withBorder) {
    state.prompts.showTextPrompt = false;
    const std::string input(unicode::trimmed(state.prompts.textPromptInput));
    if (input.empty()) {
        // A blank input leaves an edited text as it was. The index still has to go, or the next
        // new text would overwrite that one.
        state.prompts.editingTextIndex.reset();
        return;
    }
    // The border choice is also kept in the style, beyond this one text.
    state.style.textHasBorder = withBorder;
    pushUndoSnapshot(state);
    PageAnnotations page = activePageAnnotations(state);
    const std::optional<std::int64_t> userId = host.currentUserId();
    std::int64_t index = 0;
    const auto editing = state.prompts.editingTextIndex;
    // An index that no longer fits the page's texts leads to the other branch, which adds a new
    // text.
    if (editing && *editing >= 0 && static_cast<std::size_t>(*editing) < page.texts.size()) {
        // Position, background and border width are not touched, so an edited text keeps its own.
        TextAnnotation& text = page.texts[static_cast<std::size_t>(*editing)];
        text.text = input;
        text.hasBorder = withBorder;
        text.color = state.style.drawColorHex;
        text.borderColor = state.style.drawColorHex;
        text.userId = userId;
        index = *editing;
    } else {
        TextAnnotation text;  // the defaults of a new text
        text.x = state.prompts.pendingTextPt.x;
        text.y = state.prompts.pendingTextPt.y;
        text.text = input;
        text.color = state.style.drawColorHex;
        text.bgColor = state.style.fillShape ? "#ffffff" : "transparent";
        text.hasBorder = withBorder;
        text.borderColor = state.style.drawColorHex;
        text.borderWidth = state.style.lineWidthPx;
        text.userId = userId;
        page.texts.push_back(std::move(text));
        index = static_cast<std::int64_t>(page.texts.size()) - 1;
    }
    storePage(state, std::move(page));
    state.selection.selectedElement = SelectedElementRef{ElementKind::text, index};
    state.prompts.editingTextIndex.reset();
    state.selection.selectionManipMode = SelectionManipMode::move;
}

void cancelTextPrompt(EditorState& state) {
    state.prompts.showTextPrompt = false;
    state.prompts.editingTextIndex.reset();
}

void setScaleFromPrompt(EditorState& state, EditorHost& host) {
    applyPromptScale(state, host);
}

void typeScaleInput(EditorState& state, std::string input) {
    state.prompts.scaleMetersInput = std::move(input);
    state.prompts.scalePromptError.clear();
}

void cancelScalePrompt(EditorState& state) {
    state.prompts.showScalePrompt = false;
    state.prompts.isCalibratingScale = false;
    state.prompts.scalePromptError.clear();
    // A region still waiting for its scale is dropped along with the prompt, so it cannot linger
    // into a later one.
    state.measure.pendingRegion.reset();
}

void beginScaleCalibration(EditorState& state) {
    state.prompts.isCalibratingScale = true;
    state.style.activeTool = DrawingTool::ruler;
}

void calibrationRulerDrawn(EditorState& state, EditorHost& host, double length) {
    // Written as a negated comparison so that NaN is refused too; 1.9 is too short and exactly 2
    // passes. The calibrating flag stays set on refusal, so the next ruler is another try.
    if (!(length >= kMinCalibrationLength)) {
        host.setStatusMessage(std::string(kCalibrationLineTooShort));
        return;
    }
    state.prompts.pendingScalePxDist = length;
    prepareKnownLengthPrompt(state);
    // An error left from an earlier attempt is cleared before the prompt shows again.
    state.prompts.scalePromptError.clear();
    state.prompts.showScalePrompt = true;
}

}  // namespace kestrin::editor
