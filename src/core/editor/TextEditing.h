// Editing a text on a desktop: a double-click on it, or Enter while it is the one selected
// markup, opens it in place on the canvas (the long press still opens it on a touch screen),
// with its own colour and border as the property bar's style; its lines wrap within a width the
// engineer drags. A text committed wider than kDefaultWrapWidth without a width of its own
// wraps at that width, so a long text no longer runs off the page.
#pragma once

#include <optional>

#include "editor/EditorHost.h"
#include "editor/EditorState.h"

namespace kestrin::editor {

// Page units.
inline constexpr double kDefaultWrapWidth = 600;
inline constexpr double kMinWrapWidth = 40;

// Opens the selected text for editing; false unless exactly one text is selected.
bool editSelectedText(EditorState& state);
// A double-click at `p` (a page point): selects the text there and opens it. False when no
// text is there (a double-click on anything else is left to its own rules).
bool editTextAt(EditorState& state, const EditorHost& host, PagePoint p);
// Whether the open text prompt edits an existing text in place (opened by editSelectedText).
bool editsTextInPlace(const EditorState& state);
// The width the edited text wraps at (none: no wrapping; at least kMinWrapWidth).
void setEditedTextWrapWidth(EditorState& state, std::optional<double> width);
// Saves the text edited in place with its border as it was and its wrap width.
void commitTextInPlace(EditorState& state, EditorHost& host);
// After a commit: the selected text, when its box is wider than kDefaultWrapWidth and
// it has no wrap width, wraps at that width (part of the commit's undo step).
void wrapLongSelectedText(EditorState& state, const EditorHost& host);

}  // namespace kestrin::editor
