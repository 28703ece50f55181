/*
 * Changes the zoom, pan and layer visibility held in EditorState. The zooming functions work out
 * where the page's origin must land and hand that to placeView, which converts it into a pan
 * offset; zoomToScale gets there through zoomAbout. Unusable sizes, points or factors leave the
 * view as it was. The current and last values of zoom and pan are written together, so a following
 * gesture starts from what is shown.
 */
#include "editor/ViewNavigation.h"

#include "editor/ActualSize.h"

#include <algorithm>
#include <cmath>

#include "editor/EditorDocument.h"
#include "editor/Gestures.h"

namespace kestrin::editor {
namespace {

bool usable(SizeValue canvas) {
    return std::isfinite(canvas.width) && std::isfinite(canvas.height) && canvas.width > 0 &&
           canvas.height > 0;
}

bool finite(CanvasPoint p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// Sets zoom and pan so the page's origin lands on `origin` at `zoom`, both settled.
void placeView(EditorState& state, double zoom, CanvasPoint origin, SizeValue canvas) {
    ViewState& view = state.view;
    // The zoom is stored before the transform is computed, because the transform reads it from the
    // state.
    view.zoomScale = zoom;
    view.lastZoomScale = zoom;
    // The transform centres the page, then adds the pan: the pan is what is left over.
    const ViewTransform centred = computeViewTransform(state, canvas);
    // The computed origin still contains the old pan, which is taken off first. With an origin of
    // 250 and an old pan of 50 the centred page starts at 200, so a wanted origin of 230 gives a
    // pan of 30.
    view.panOffset = {origin.x - (centred.originX - view.panOffset.width),
                      origin.y - (centred.originY - view.panOffset.height)};
    view.lastPanOffset = view.panOffset;
}

double clampedZoom(double zoom) {
    return std::clamp(zoom, kZoomMin, kZoomMax);
}

}  // namespace

void zoomAbout(EditorState& state, CanvasPoint anchor, double factor, SizeValue canvas) {
    if (!usable(canvas) || !finite(anchor) || !std::isfinite(factor) || factor <= 0) return;
    const ViewTransform before = computeViewTransform(state, canvas);
    const double zoom = clampedZoom(state.view.zoomScale * factor);
    if (!std::isfinite(zoom) || state.view.zoomScale <= 0) return;
    // The ratio comes from the clamped zoom, not from the factor, so at a zoom limit it is 1 and
    // the page does not drift. With the anchor at 400, the origin at 100 and a ratio of 1.5, the
    // new origin is 400 - 300 * 1.5 = -50.
    const double ratio = zoom / state.view.zoomScale;
    // The anchor's page point stays put: origin' = anchor - (anchor - origin) * ratio.
    const CanvasPoint origin{anchor.x - (anchor.x - before.originX) * ratio,
                             anchor.y - (anchor.y - before.originY) * ratio};
    if (!finite(origin)) return;
    placeView(state, zoom, origin, canvas);
}

void zoomToScale(EditorState& state, double scale, SizeValue canvas) {
    if (!usable(canvas) || !std::isfinite(scale) || scale <= 0) return;
    const ViewTransform before = computeViewTransform(state, canvas);
    // Written as a negation so that NaN is turned away too, before the division below.
    if (!(before.scale > 0)) return;
    // The wanted scale becomes a factor on the current one: from 0.5 to 1 is a factor of 2.
    zoomAbout(state, {canvas.width / 2, canvas.height / 2}, scale / before.scale, canvas);
}

void panBy(EditorState& state, SizeValue delta) {
    if (!std::isfinite(delta.width) || !std::isfinite(delta.height)) return;
    state.view.panOffset = {state.view.panOffset.width + delta.width,
                            state.view.panOffset.height + delta.height};
    state.view.lastPanOffset = state.view.panOffset;
}

void keepViewOnResize(EditorState& state, SizeValue before, SizeValue after, SizeValue moved) {
    if (!usable(before) || !usable(after)) return;
    if (!std::isfinite(moved.width) || !std::isfinite(moved.height)) return;
    if (!(state.view.zoomScale > 0)) return;
    const ViewTransform was = computeViewTransform(state, before);
    // The scale is the page fitted into the canvas times the zoom.
    const double fitAfter = computeViewTransform(state, after).scale / state.view.zoomScale;
    // Dividing the zoom out leaves the new canvas's fit alone. A page shown at scale 1 with a new
    // fit of 0.4 needs a zoom of 2.5 to keep its size.
    if (!(fitAfter > 0) || !std::isfinite(was.scale)) return;
    // The origin is relative to the canvas corner: when the corner moves 30 to the right, the
    // origin drops by 30 and the page stays put on screen.
    placeView(state, clampedZoom(was.scale / fitAfter),
              {was.originX - moved.width, was.originY - moved.height}, after);
}

void setLayerShown(EditorState& state, std::size_t layer, bool shown) {
    render::LayerVisibility& layers = state.view.layers;
    layers.setShown(layer, shown);
    const auto shape = selectedShapeObj(state);
    const auto text = selectedTextObj(state);
    const auto pin = selectedPinObj(state);
    // Tested after the layer has changed, so the selection is judged by the new visibility; its
    // guide goes with it.
    if ((shape && !layers.shows(*shape)) || (text && !layers.shows(*text)) ||
        (pin && !layers.shows(*pin))) {
        state.selection.selectedElement.reset();
        state.selection.smartAlignmentGuide.reset();
    }
}

int zoomPercent(const EditorState& state, SizeValue canvas) {
    if (!usable(canvas)) return 100;
    // Of the sheet's actual size on this screen (editor/ActualSize).
    const double scale = computeViewTransform(state, canvas).scale / actualSizeScale(state);
    if (!std::isfinite(scale)) return 100;
    // Clamping before rounding keeps the result within an int.
    return static_cast<int>(std::lround(std::clamp(scale * 100, 0.0, 1e6)));
}

}  // namespace kestrin::editor
