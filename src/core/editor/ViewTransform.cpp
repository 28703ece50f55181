/*
 * Derives the page-to-canvas mapping from the view state and applies it to a drawing context.
 * computeViewTransform gathers page size, quarter turns, fit, zoom and pan into one ViewTransform,
 * and applyView replays that as context calls that must agree with ViewTransform::turned.
 */
#include "editor/ViewTransform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kestrin::editor {

SizeValue pageSize(const EditorState& state) {
    if (const auto& known = state.document.pageSize) return {known->width, known->height};
    if (!state.document.pageImage) return kFallbackPageSize;
    const render::Size size = state.document.pageImage->sizeInPoints();
    return {size.width, size.height};
}

int quarterTurnsOf(double rotationAngle) {
    if (!std::isfinite(rotationAngle)) return 0;
    const auto turns = static_cast<long long>(std::llround(rotationAngle / 90));
    // The remainder of a negative number is negative in C++, so 4 is added: -90 degrees gives -1,
    // then 3.
    return static_cast<int>(((turns % 4) + 4) % 4);
}

SizeValue turnedSize(SizeValue page, int quarterTurns) {
    return quarterTurns % 2 == 1 ? SizeValue{page.height, page.width} : page;
}

void applyView(render::GraphicsContext& cg, const ViewTransform& view) {
    cg.translate(view.originX, view.originY);
    cg.scale(view.scale, view.scale);
    switch (view.quarterTurns) {
        case 1:
            // Rotating by a quarter takes (x, y) to (-y, x), and this shift brings it back into
            // view. On a page 800 high, (100, 50) becomes (-50, 100), then (750, 100).
            cg.translate(view.page.height, 0);
            break;
        case 2:
            cg.translate(view.page.width, view.page.height);
            break;
        case 3:
            cg.translate(0, view.page.width);
            break;
        default:
            return;
    }
    cg.rotate(view.quarterTurns * std::numbers::pi / 2);
}

ViewTransform computeViewTransform(const EditorState& state, SizeValue canvas) {
    const int turns = quarterTurnsOf(state.view.rotationAngle);
    const SizeValue upright = pageSize(state);
    const SizeValue page = turnedSize(upright, turns);
    // The floors keep the divisors at 1 or more and the fit at 0.1 or more, even for an empty
    // canvas.
    const double fit = std::max(std::min(canvas.width / std::max(page.width, 1.0),
                                         canvas.height / std::max(page.height, 1.0)),
                                0.1);
    ViewTransform view;
    view.quarterTurns = turns;
    // The upright size is stored, while the centring below uses the turned one.
    view.page = upright;
    view.scale = fit * state.view.zoomScale;
    view.originX = (canvas.width - page.width * view.scale) / 2 + state.view.panOffset.width;
    view.originY = (canvas.height - page.height * view.scale) / 2 + state.view.panOffset.height;
    return view;
}

}  // namespace kestrin::editor
