// The editor's canvas: the page image, the markups, the shape being drawn, the alignment guide
// and the selection outline, all in page coordinates mapped by the editor's view transform.
// Drawing only reads the editor state.
#pragma once

#include "editor/EditorState.h"
#include "editor/ViewTransform.h"
#include "render/GraphicsContext.h"

namespace kestrin::render {

// Fixed canvas colours.
inline constexpr Color kSelectionMoveColor{0, 0.48, 1.0, 1};
inline constexpr Color kSelectionResizeColor{0.96, 0.62, 0.04, 1};
inline constexpr Color kSelectionRotateColor{0.06, 0.73, 0.51, 1};
inline constexpr Color kGuideSnappedColor{0.02, 0.71, 0.83, 1};
inline constexpr Color kGuideLooseColor{0.96, 0.62, 0.04, 1};

// One shape as the canvas shows it, stroked in `color` with width `width`, turned by its
// rotation about `centre` (pen strokes never turn).
void drawShape(GraphicsContext& cg, const ShapeAnnotation& shape, const Color& color, double width,
               editor::PagePoint centre);

// The whole canvas for a canvas of `canvas` points.
void drawCanvas(GraphicsContext& cg, const editor::EditorState& state, editor::SizeValue canvas);

}  // namespace kestrin::render
