// The scale regions of the current page as the canvas shows them while a measuring tool is
// active: a thin dashed frame with the region's name and scale at its top-left corner.
#pragma once

#include <string>

#include "editor/EditorState.h"
#include "render/GraphicsContext.h"

namespace kestrin::canvas {

inline constexpr render::Color kScaleRegionColor{0.35, 0.34, 0.84, 1};

// "Detail A 1:20"; the name alone when the scale was not given as text.
std::string scaleRegionCaption(const ScaleRegion& region);

// In page coordinates, `canvasPerPage` canvas points to a page unit (so the frame stays thin
// at any zoom). Draws nothing unless editor::showsScaleRegions.
void drawScaleRegionFrames(render::GraphicsContext& cg, const editor::EditorState& state,
                           double canvasPerPage);

}  // namespace kestrin::canvas
