// The measuring tools' gestures: the length tool and the area tool click out a path point by
// point (a click on the last point again, a double-click, or Enter finishes it; Escape drops
// it), and the region tool drags the rectangle of a detail drawn at its own scale. A finished
// length is a "line" through its points, a finished area a "polygon": shapes every reader
// already knows.
#pragma once

#include <optional>
#include <string>

#include "editor/EditorHost.h"
#include "editor/EditorState.h"
#include "editor/EditorTypes.h"

namespace kestrin::editor {

// Canvas points: a click this close to the path's last point finishes the path.
inline constexpr double kFinishClickDistance = 6;

bool isMeasurePathTool(DrawingTool tool);  // the length and area tools
// The tools with which the scale regions' frames show: the path tools, the region tool and
// the ruler.
bool showsScaleRegions(const EditorState& state);

// A click (the end of a drag) with a measuring tool at page point `at`; `canvasPerPage` is
// the view's scale. False when the active tool is none of them.
bool measureDragEnded(EditorState& state, EditorHost& host, PagePoint start, PagePoint at,
                      bool moved, double canvasPerPage);

// Enter: the path becomes its shape when it has enough points (two for a length, three for an
// area), else it is dropped. False when no path was being drawn.
bool finishMeasurePath(EditorState& state, EditorHost& host);
// Escape: drops the path. False when there was none.
bool cancelMeasurePath(EditorState& state);

// The shape the path would make now, with `next` (where the pointer is pressed) as its
// coming point; none while it has no point.
std::optional<ShapeAnnotation> measurePathPreview(const EditorState& state,
                                                  std::optional<PagePoint> next);
// The region tool's rectangle while it is dragged, as a shape to preview.
std::optional<ShapeAnnotation> regionDragPreview(const EditorState& state);

}  // namespace kestrin::editor
