// Changes to every selected element at once, each one undoable step: move, delete, recolour,
// line width, and the order of drawing (bring to front, send to back). They read the selection
// through editor/Selection, so a single selection is a group of one.
#pragma once

#include <string>

#include "editor/EditorState.h"

namespace kestrin::editor {

// Moves every element of the selection by (dx, dy) page units from where they were on
// `start` (the page when the drag began), so the steps of a drag never accumulate. An element
// that would leave the range of a double stays where it began.
void moveSelectionFrom(EditorState& state, const PageAnnotations& start, double dx, double dy);
// Deletes every selected element; false without a selection.
bool deleteSelection(EditorState& state);
// Gives every selected element `color` (a text its border too) and makes it the colour of new
// elements.
void recolourSelection(EditorState& state, const std::string& color);
// Gives every selected shape the line width and every selected text the border `width` (0
// takes the border away); pins have none.
void setSelectionWidth(EditorState& state, double width);

// Gives every selected shape the outline `style` and makes it the style of new shapes.
void setSelectionLineStyle(EditorState& state, LineStyle style);

enum class Arrangement { toFront, toBack };
// Draws the selected elements after (or before) the others of their kind, keeping their own
// order; the selection follows them. False without a selection or when nothing moves.
bool arrangeSelection(EditorState& state, Arrangement arrangement);

}  // namespace kestrin::editor
