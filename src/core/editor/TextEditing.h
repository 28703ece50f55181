// Opening a text for editing on a desktop: a double-click on it, or Enter while it is the one
// selected markup, opens it as the long press does on a touch screen.
#pragma once

#include "editor/EditorHost.h"
#include "editor/EditorState.h"

namespace kestrin::editor {

// Opens the selected text for editing; false unless exactly one text is selected.
bool editSelectedText(EditorState& state);
// A double-click at `p` (a page point): selects the text there and opens it. False when no
// text is there (a double-click on anything else is left to its own rules).
bool editTextAt(EditorState& state, const EditorHost& host, PagePoint p);

}  // namespace kestrin::editor
