// The canvas's two gestures. One drag serves every tool: it selects what it starts on, moves,
// resizes or rotates a selection, pans, draws pen strokes, places pins, opens the text prompt,
// draws shapes, closes chains of lines into polygons, erases and measures a calibration ruler;
// holding still on a text opens it for editing. The pinch zooms.
#pragma once

#include "editor/EditorHost.h"
#include "editor/EditorState.h"
#include "editor/ViewTransform.h"

namespace kestrin::editor {

// Canvas points: a drag counts as moved once it is farther than this from where it began.
inline constexpr double kDragSlop = 12;
// Seconds a finger rests on a text before it opens for editing.
inline constexpr double kLongPressDelay = 0.85;
// Page units: new lines start and end on existing line ends this close.
inline constexpr double kLineSnapDistance = 42;
inline constexpr double kZoomMin = 0.5;
// The zoom on top of the fitted page: from half of it to 32 times, enough to read a device tag on
// an A0 sheet.
inline constexpr double kZoomMax = 32;

// One event of a drag: where it began and where the finger is, in canvas points, and the
// finger's translation since it began.
struct DragEvent {
    CanvasPoint startLocation;
    CanvasPoint location;
    SizeValue translation;
    bool toggles = false;  // Shift or Ctrl is held: a press adds to the selection or takes away
};

bool isDrawingTool(DrawingTool tool);
bool isShapeTool(DrawingTool tool);
bool isChainingTool(DrawingTool tool);
// Whether a press with `tool` selects the markup under it, so that a drag moves it. Pan and
// the eraser never pick a markup up: a drag with them pans or erases wherever it starts.
bool picksMarkups(DrawingTool tool);

void dragChanged(EditorState& state, EditorHost& host, const DragEvent& event,
                 const ViewTransform& view);
void dragEnded(EditorState& state, EditorHost& host, const DragEvent& event,
               const ViewTransform& view);
void pinchChanged(EditorState& state, double scale);
void pinchEnded(EditorState& state);

// The long press on the text at `index` (run by the host's delayed action).
void runLongPress(EditorState& state, std::int64_t index);

}  // namespace kestrin::editor
