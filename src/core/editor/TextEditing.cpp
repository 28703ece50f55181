#include "editor/TextEditing.h"

#include "editor/EditorDocument.h"
#include "editor/ElementGeometry.h"
#include "editor/Gestures.h"
#include "editor/Selection.h"

namespace kestrin::editor {

bool editSelectedText(EditorState& state) {
    const auto refs = selectedRefs(state);
    if (refs.size() != 1 || refs.front().kind != ElementKind::text) return false;
    runLongPress(state, refs.front().index);
    state.gesture.longPressTriggered = false;
    return state.prompts.showTextPrompt;
}

bool editTextAt(EditorState& state, const EditorHost& host, PagePoint p) {
    const auto hit = findElementAt(activePageView(state), p, host.textMeasurer(), state.view.layers);
    if (!hit || hit->kind != ElementKind::text) return false;
    selectElements(state, {*hit});
    return editSelectedText(state);
}

}  // namespace kestrin::editor
