// The mapping between canvas points and page coordinates: the page turned clockwise by the
// view's quarter turns, fitted into the canvas, zoomed on top of the fit and shifted by the pan
// offset. The page and every markup turn together, as in a PDF viewer.
#pragma once

#include "editor/EditorState.h"

namespace kestrin::editor {

// The page size while no page image is shown.
inline constexpr SizeValue kFallbackPageSize{1200, 900};

struct ViewTransform {
    double scale = 1;    // canvas points per page unit
    double originX = 0;  // canvas position of the turned page's top-left corner
    double originY = 0;
    int quarterTurns = 0;  // clockwise, 0 to 3
    SizeValue page;        // the page's size in page units, upright

    // A page point in the turned page's frame (origin at its top-left corner), and back.
    PagePoint turned(PagePoint p) const {
        switch (quarterTurns) {
            case 1:
                return {page.height - p.y, p.x};
            case 2:
                return {page.width - p.x, page.height - p.y};
            case 3:
                return {p.y, page.width - p.x};
            default:
                return p;
        }
    }
    PagePoint upright(PagePoint r) const {
        switch (quarterTurns) {
            case 1:
                return {r.y, page.height - r.x};
            case 2:
                return {page.width - r.x, page.height - r.y};
            case 3:
                return {page.width - r.y, r.x};
            default:
                return r;
        }
    }
    CanvasPoint toCanvas(PagePoint p) const {
        const PagePoint r = turned(p);
        return {originX + scale * r.x, originY + scale * r.y};
    }
    PagePoint toPage(CanvasPoint c) const {
        return upright({(c.x - originX) / scale, (c.y - originY) / scale});
    }
};

// The view's quarter turns from its rotation angle (degrees, clockwise).
int quarterTurnsOf(double rotationAngle);
// The page's size as the view shows it: width and height swapped by an odd turn.
SizeValue turnedSize(SizeValue page, int quarterTurns);
// Sets `cg` up to draw page coordinates where `view` shows them.
void applyView(render::GraphicsContext& cg, const ViewTransform& view);

// The page size in page units: the page image's size in points, or 1200 x 900 without one.
SizeValue pageSize(const EditorState& state);

ViewTransform computeViewTransform(const EditorState& state, SizeValue canvas);

}  // namespace kestrin::editor
