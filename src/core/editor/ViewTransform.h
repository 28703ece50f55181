// The mapping between canvas points and page coordinates: the page fitted into the canvas,
// zoomed on top of the fit and shifted by the pan offset.
#pragma once

#include "editor/EditorState.h"

namespace kestrin::editor {

// The page size while no page image is shown.
inline constexpr SizeValue kFallbackPageSize{1200, 900};

struct ViewTransform {
    double scale = 1;    // canvas points per page unit
    double originX = 0;  // canvas position of the page's origin
    double originY = 0;

    CanvasPoint toCanvas(PagePoint p) const {
        return {originX + scale * p.x, originY + scale * p.y};
    }
    PagePoint toPage(CanvasPoint c) const {
        return {(c.x - originX) / scale, (c.y - originY) / scale};
    }
};

// The page size in page units: the page image's size in points, or 1200 x 900 without one.
SizeValue pageSize(const EditorState& state);

ViewTransform computeViewTransform(const EditorState& state, SizeValue canvas);

}  // namespace kestrin::editor
