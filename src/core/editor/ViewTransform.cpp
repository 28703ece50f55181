/*
 * Derives the view mapping afresh from the document's page size, the canvas and the stored zoom
 * and pan; nothing is cached.
 */
#include "editor/ViewTransform.h"

#include <algorithm>

namespace kestrin::editor {

SizeValue pageSize(const EditorState& state) {
    // A size recorded in the document wins over the image's own.
    if (const auto& known = state.document.pageSize) return {known->width, known->height};
    if (!state.document.pageImage) return kFallbackPageSize;
    const render::Size size = state.document.pageImage->sizeInPoints();
    return {size.width, size.height};
}

ViewTransform computeViewTransform(const EditorState& state, SizeValue canvas) {
    const SizeValue page = pageSize(state);
    // A 1200 x 900 page in a 600 x 600 canvas fits at min(0.5, 0.67) = 0.5. The inner floors
    // prevent division by zero, the outer one keeps the fit at 0.1 or more.
    const double fit = std::max(std::min(canvas.width / std::max(page.width, 1.0),
                                         canvas.height / std::max(page.height, 1.0)),
                                0.1);
    ViewTransform view;
    view.scale = fit * state.view.zoomScale;
    view.originX = (canvas.width - page.width * view.scale) / 2 + state.view.panOffset.width;
    view.originY = (canvas.height - page.height * view.scale) / 2 + state.view.panOffset.height;
    return view;
}

}  // namespace kestrin::editor
