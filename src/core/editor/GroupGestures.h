// The drags of a selection of many, beside the canvas's one-element gestures (editor/Gestures):
// with Select, a drag from empty space draws a rubber band that selects what lies wholly inside
// it; with Shift or Ctrl held, a press on a markup adds it to the selection or takes it out, and
// a band adds to the selection; a drag on a member of a selection of many moves them all as one
// undoable step, and a click on one without a drag selects it alone.
#pragma once

#include <optional>

#include "editor/EditorHost.h"
#include "editor/EditorState.h"

namespace kestrin::editor {

// At the first event of a drag that starts on `hit` (or on empty space): true when the drag is
// one of these, which `groupDragChanged` and `groupDragEnded` then run.
bool beginGroupDrag(EditorState& state, const std::optional<SelectedElementRef>& hit, bool toggles);
// Each further event; `passedSlop` once the drag has moved far enough to count.
void groupDragChanged(EditorState& state, const EditorHost& host, PagePoint start,
                      PagePoint current, bool passedSlop);
void groupDragEnded(EditorState& state, const EditorHost& host, PagePoint start, PagePoint end);

// The rubber band the canvas draws, while one is being drawn.
std::optional<render::Rect> rubberBand(const EditorState& state);

}  // namespace kestrin::editor
