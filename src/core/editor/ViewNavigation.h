// Moving the view on a desktop: zooming about a point (the cursor under a Ctrl+wheel step or a
// touchpad pinch), zooming to a given number of canvas points per page unit (100 % is one),
// panning by a distance (the wheel, a middle-button or Space drag), and keeping the page where
// it is when the canvas changes size; and which markup layers show. Each leaves the view settled:
// the zoom and pan a later pinch or drag starts from are the ones shown.
#pragma once

#include "editor/EditorState.h"
#include "editor/ViewTransform.h"

namespace kestrin::editor {

// Zoom steps of the zoom keys and buttons.
inline constexpr double kZoomStep = 1.25;

// Multiplies the zoom by `factor` (within the zoom's bounds) so that the page point under
// `anchor` stays under it.
void zoomAbout(EditorState& state, CanvasPoint anchor, double factor, SizeValue canvas);

// Zooms about the canvas's centre until one page unit shows as `scale` canvas points (within
// the zoom's bounds).
void zoomToScale(EditorState& state, double scale, SizeValue canvas);

// Moves the page by `delta` canvas points.
void panBy(EditorState& state, SizeValue delta);

// The canvas changed from `before` to `after`, and its top-left corner moved by `moved` on
// screen: the page keeps its place and size on screen (within the zoom's bounds), so a bar that
// appears or closes does not move the drawing.
void keepViewOnResize(EditorState& state, SizeValue before, SizeValue after, SizeValue moved = {});

// Shows or hides a markup layer; a selection in a layer that goes out of sight ends.
void setLayerShown(EditorState& state, std::size_t layer, bool shown);

// The view's scale as a whole percentage: 100 when the sheet shows at its actual size on this
// screen (editor/ActualSize).
int zoomPercent(const EditorState& state, SizeValue canvas);

}  // namespace kestrin::editor
