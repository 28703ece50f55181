/*
 * Settles the selection for a right-click and then builds the menu rows from it, so the press has
 * to run before the entries are asked for. Hit testing and the layer lookup both read the current
 * page through activePageView. Key texts come from the shared binding list, so a changed binding
 * shows in the menu without an edit here; the written-in "Enter" for Edit Text is the exception.
 */
#include "editor/ContextMenu.h"

#include "editor/EditorDocument.h"
#include "editor/ElementGeometry.h"
#include "editor/Selection.h"
#include "render/MarkupLayers.h"

namespace kestrin::editor {
namespace {

// The first binding for the action wins and its first sequence is the one shown, so a binding in
// the list needs at least one sequence. An action without a binding gives an empty string.
std::string keysOf(KeyAction action) {
    for (const KeyBinding& binding : keyBindings()) {
        if (binding.action == action) return std::string(binding.sequences.front());
    }
    return {};
}

}  // namespace

void pressForContextMenu(EditorState& state, const EditorHost& host, PagePoint p) {
    const auto hit =
        findElementAt(activePageView(state), p, host.textMeasurer(), state.view.layers);
    if (!hit) {
        clearSelection(state);
    } else if (!isSelected(state, *hit)) {
        selectElements(state, {*hit});
    }
}

// The index is used unchecked, so the selected references must match the current page's lists.
// With nothing selected the answer is layer 0, a plain fallback that the menu never reaches,
// because it returns earlier for an empty selection.
std::size_t contextLayer(const EditorState& state) {
    const auto refs = selectedRefs(state);
    if (refs.empty()) return 0;
    const PageAnnotations& page = activePageView(state);
    const auto i = static_cast<std::size_t>(refs.front().index);
    switch (refs.front().kind) {
        case ElementKind::shape:
            return render::layerOf(page.shapes[i]);
        case ElementKind::text:
            return render::layerOf(page.texts[i]);
        case ElementKind::pin:
            return render::layerOf(page.pins[i]);
    }
    return 0;
}

std::vector<ContextEntry> contextEntries(const EditorState& state, bool clipboardHasMarkups) {
    using enum ContextAction;
    const auto refs = selectedRefs(state);
    std::vector<ContextEntry> entries;
    // Paste stays listed with an empty clipboard but is disabled, so the menu keeps its shape.
    // Select All needs at least one markup of some kind on the page.
    if (refs.empty()) {
        entries.push_back({paste, "Paste", keysOf(KeyAction::paste), clipboardHasMarkups});
        entries.push_back({selectAll, "Select All", keysOf(KeyAction::selectAll),
                           !activePageView(state).shapes.empty() ||
                               !activePageView(state).pins.empty() ||
                               !activePageView(state).texts.empty()});
        return entries;
    }
    // Editing applies to a single text, so two selected texts, or a text with a shape, do not get
    // this row.
    if (refs.size() == 1 && refs.front().kind == ElementKind::text) {
        entries.push_back({editText, "Edit Text", "Enter", true});
    }
    entries.push_back({copy, "Copy", keysOf(KeyAction::copy), true});
    entries.push_back({cut, "Cut", keysOf(KeyAction::cut), true});
    entries.push_back({paste, "Paste", keysOf(KeyAction::paste), clipboardHasMarkups});
    entries.push_back({duplicate, "Duplicate", keysOf(KeyAction::duplicate), true});
    entries.push_back({remove, "Delete", keysOf(KeyAction::deleteSelection), true});
    entries.push_back({bringToFront, "Bring to Front", keysOf(KeyAction::bringToFront), true});
    entries.push_back({sendToBack, "Send to Back", keysOf(KeyAction::sendToBack), true});
    entries.push_back(
        {hideLayer,
         "Hide Layer \u201C" + render::markupLayerNames()[contextLayer(state)] + "\u201D", "",
         true});
    return entries;
}

}  // namespace kestrin::editor
