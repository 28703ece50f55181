// The canvas's right-click menu: the press selects what lies under the pointer (keeping a
// selection it lands in), and the menu lists the actions that apply to the selection then, or
// to the empty page, each with its key from the key list.
#pragma once

#include <string>
#include <vector>

#include "editor/EditorHost.h"
#include "editor/EditorState.h"
#include "editor/KeyBindings.h"

namespace kestrin::editor {

enum class ContextAction {
    editText,
    copy,
    cut,
    duplicate,
    remove,
    bringToFront,
    sendToBack,
    hideLayer,
    paste,
    selectAll,
};

struct ContextEntry {
    ContextAction action = ContextAction::copy;
    std::string label;
    std::string keys;  // "Ctrl+C"; empty when no key does it
    bool enabled = true;
};

// The right-click at `p` (a page point): a markup outside the selection becomes the selection;
// a press on empty space ends the selection.
void pressForContextMenu(EditorState& state, const EditorHost& host, PagePoint p);
// The menu for the state after that press.
std::vector<ContextEntry> contextEntries(const EditorState& state, bool clipboardHasMarkups);
// The layer "Hide layer" hides: the one of the selection's first element.
std::size_t contextLayer(const EditorState& state);

}  // namespace kestrin::editor
