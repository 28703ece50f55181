// Dragging the selected element: move (with smart snapping to its peers), resize or rotate, as
// the manipulation mode says. Every event recomputes the element from the copy taken when the
// drag began and the whole finger displacement since, so nothing accumulates.
#pragma once

#include "editor/EditorHost.h"
#include "editor/EditorState.h"

namespace kestrin::editor {

// Degrees: rotations snap to multiples of kRotationSnapStep within kRotationSnapReach.
inline constexpr double kRotationSnapStep = 45;
inline constexpr double kRotationSnapReach = 4;
inline constexpr double kShapeResizeMin = 0.2;
inline constexpr double kShapeResizeMax = 6;
inline constexpr double kPinScaleMin = 0.5;
inline constexpr double kPinScaleMax = 3.5;
inline constexpr double kTextResizeMin = 0.35;
inline constexpr double kTextResizeMax = 5;
inline constexpr double kTextFontSizeMin = 8;
inline constexpr double kTextFontSizeMax = 110;
// Page units: the finger is never counted nearer the centre than this when resizing.
inline constexpr double kResizeMinShapeDistance = 10;
inline constexpr double kResizeMinPinDistance = 12;
// Half extent of a pin, per unit of scale, for snapping while it moves.
inline constexpr double kPinMoveHalfExtent = 20;

// Copies the selected element into the snapshot of its kind (none when its index is stale).
void captureInitialSelectedSnapshot(EditorState& state);

// Changes the element `sel` names from its snapshot, for a drag from `startPt` to `currPt`
// (unsnapped page points), and stores the page.
void applyManipulationDrag(EditorState& state, EditorHost& host, const SelectedElementRef& sel,
                           PagePoint startPt, PagePoint currPt);

// `degrees` in [0, 360), snapped to a multiple of 45 within 4 degrees.
double snappedRotation(double degrees);

}  // namespace kestrin::editor
