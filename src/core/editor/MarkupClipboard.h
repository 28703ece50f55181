// Copy and paste of markups: the selection as markups of their own, written in the document
// format (one page) for the clipboard, with a plain-text rendering for other programs; pasting
// them onto the current page of any drawing, at the pointer or a step away from where they
// were, with pins numbered anew, as one undoable step.
#pragma once

#include <optional>
#include <string>

#include "editor/EditorHost.h"
#include "editor/EditorState.h"

namespace kestrin::editor {

// The clipboard's private type for markups; its data is an annotations document of one page.
inline constexpr const char* kMarkupsMimeType = "application/x-kestrin-markups";
// Page units between a copy pasted without the pointer on the page and the one before it.
inline constexpr double kPasteStep = 24;

// The selected markups, in their lists' order.
PageAnnotations copiedMarkups(const EditorState& state);
// `markups` as the clipboard carries them, and read back (none when the text holds no markup).
std::string clipboardDocument(const PageAnnotations& markups);
std::optional<PageAnnotations> markupsFromClipboard(std::string_view document);
// One line per markup for other programs: a pin's caption, a text's text, a shape's kind.
std::string clipboardText(const PageAnnotations& markups);

// Where a paste puts the markups: their box centred on `centre` (a page point) when the pointer
// is on the page, else moved by `steps` × kPasteStep right and down from where they were.
struct PastePlace {
    std::optional<PagePoint> centre;
    int steps = 1;
};
// Adds `markups` to the current page and selects them; a pin captioned with a number
// ("Smoke Detector 3") takes the next number of the page instead. False when there is nothing
// to paste or the place lies beyond the range of a double.
bool pasteMarkups(EditorState& state, const EditorHost& host, const PageAnnotations& markups,
                  const PastePlace& place);
// Ctrl+D: a copy of the selection a step away, selected. False without a selection.
bool duplicateSelection(EditorState& state, const EditorHost& host);

}  // namespace kestrin::editor
