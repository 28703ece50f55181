/*
 * Opens a text markup for in-place editing and later writes its wrap width back, with the working
 * values held in EditorState between calls. A double-click becomes a selection first, and the
 * selected text then fills the style and prompt state. Page edits are made on a local copy, so
 * they reach the document through storePage.
 */
#include "editor/TextEditing.h"

#include <algorithm>
#include <cmath>

#include "editor/EditorDocument.h"
#include "editor/ElementAt.h"
#include "editor/ElementGeometry.h"
#include "editor/Gestures.h"
#include "editor/Prompts.h"
#include "editor/Selection.h"
#include "render/MarkupBoxes.h"

namespace kestrin::editor {

bool editSelectedText(EditorState& state) {
    const auto refs = selectedRefs(state);
    if (refs.size() != 1 || refs.front().kind != ElementKind::text) return false;
    const TextAnnotation* text = elementAt(activePageView(state).texts, refs.front().index);
    if (text == nullptr) return false;
    // The commit writes the style's colour and border: they start as the text's own.
    state.style.drawColorHex = text->color;
    state.style.textHasBorder = text->hasBorder;
    state.prompts.textWrapWidth = text->wrapWidth;
    runLongPress(state, refs.front().index);
    // The long press is used here just to open the prompt, so its gesture flag is cleared and no
    // press is left pending.
    state.gesture.longPressTriggered = false;
    state.prompts.textInPlace = true;
    return state.prompts.showTextPrompt;
}

bool editTextAt(EditorState& state, const EditorHost& host, PagePoint p) {
    const auto hit =
        findElementAt(activePageView(state), p, host.textMeasurer(), state.view.layers);
    if (!hit || hit->kind != ElementKind::text) return false;
    // Selecting comes first because editSelectedText takes its text from the selection, not from
    // the hit.
    selectElements(state, {*hit});
    return editSelectedText(state);
}

bool editsTextInPlace(const EditorState& state) {
    return state.prompts.showTextPrompt && state.prompts.textInPlace &&
           state.prompts.editingTextIndex.has_value();
}

void setEditedTextWrapWidth(EditorState& state, std::optional<double> width) {
    if (width && !std::isfinite(*width)) return;
    // A narrower width is raised, so 12 becomes 40; no width passes through and turns wrapping
    // off.
    if (width) width = std::max(*width, kMinWrapWidth);
    state.prompts.textWrapWidth = width;
}

void commitTextInPlace(EditorState& state, EditorHost& host) {
    // Index and width are read before the commit, so its changes to the prompt state cannot affect
    // them.
    const auto index = state.prompts.editingTextIndex;
    const auto wrap = state.prompts.textWrapWidth;
    commitTextPrompt(state, host, state.style.textHasBorder);
    state.prompts.textWrapWidth.reset();
    // The width is written only while the same text is still selected; otherwise the index might
    // name another element.
    if (!index || state.selection.selectedElement != SelectedElementRef{ElementKind::text, *index})
        return;
    PageAnnotations page = activePageAnnotations(state);
    if (TextAnnotation* text = elementAt(page.texts, *index)) {
        text->wrapWidth = wrap;
        storePage(state, std::move(page));
    }
}

void wrapLongSelectedText(EditorState& state, const EditorHost& host) {
    const auto& selected = state.selection.selectedElement;
    if (!selected || selected->kind != ElementKind::text) return;
    PageAnnotations page = activePageAnnotations(state);
    TextAnnotation* text = elementAt(page.texts, selected->index);
    // A width of the text's own is kept, and so is a column layout.
    if (text == nullptr || text->wrapWidth || text->layout == "column") return;
    const double widest = render::textBox(*text, host.textMeasurer()).width;
    if (widest <= kDefaultWrapWidth) return;
    text->wrapWidth = kDefaultWrapWidth;
    storePage(state, std::move(page));
}

}  // namespace kestrin::editor
