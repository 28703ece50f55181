// The shape a drag is drawing, decided once: the canvas previews it and the end of the drag
// commits it, so what the engineer sees while drawing is what lands on the page. A line snaps
// to the nearest line end and closes a chain of lines into a polygon; a scale calibration
// measures straight, without snapping.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "editor/EditorState.h"
#include "model/ShapeAnnotation.h"

namespace kestrin::editor {

struct ShapeInProgress {
    // In the style of new elements (colour, fill, width), without an author.
    ShapeAnnotation shape;
    // The lines of the current page the shape replaces: the chain a new line closes into a
    // polygon, in chain order; empty for every other shape.
    std::vector<std::int64_t> replacedShapes;
};

// Whether a drag is drawing a shape now: a pen stroke of two points or more, or a shape tool's
// drag with nothing selected. Cheap; previewShape does the searching.
bool isShapeInProgress(const EditorState& state);

// The shape the drag is drawing, from the drag's start to its current point (or the pen's
// points); none when isShapeInProgress is false.
std::optional<ShapeInProgress> previewShape(const EditorState& state);

}  // namespace kestrin::editor
