/*
 * Turns drag, long-press and pinch events into changes of the editor state. The first event of a
 * drag, recognised by an empty dragStartCanvasPt, settles what the drag is: a group gesture, a
 * hold on one element, or the work of the active tool. Later events follow that decision through
 * state.gesture and the selection. dragEnded then finishes the work and clears the gesture state,
 * so a drag has to end there before the next one can begin. A pinch scales the zoom that the last
 * finished pinch left behind.
 */
#include "editor/Gestures.h"

#include <algorithm>
#include <cmath>

#include "editor/EditorDocument.h"
#include "editor/ElementCommands.h"
#include "editor/ElementGeometry.h"
#include "editor/GroupGestures.h"
#include "editor/LineLoops.h"
#include "editor/Manipulation.h"
#include "editor/MeasureTools.h"
#include "editor/PhotoMarkers.h"
#include "editor/Prompts.h"
#include "editor/ShapeInProgress.h"
#include "model/PinNumbering.h"

namespace kestrin::editor {
namespace {

// Measured on the canvas and not on the page, so the slop means the same finger travel at every
// zoom.
double distance(CanvasPoint a, CanvasPoint b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// A canvas point far enough out, at a small zoom, lies beyond the range of a double on the
// page; an element placed there would make the whole document unwritable.
bool isFinitePoint(PagePoint p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// The task id is dropped once cancelled, so a second call does nothing.
void cancelLongPress(EditorState& state, EditorHost& host) {
    if (state.gesture.longPressTask) host.cancelDelayed(*state.gesture.longPressTask);
    state.gesture.longPressTask.reset();
}

// Where a new drag is taken to begin. The end of a running chain wins however far away the press
// is: with lastLineEnd at (100, 50), a press at (400, 300) still starts at (100, 50). Otherwise
// only the line tool looks for a line end nearby, and without one within reach the press itself
// counts.
PagePoint snappedStart(const EditorState& state, PagePoint start) {
    if (state.style.continuousLineMode && isChainingTool(state.style.activeTool) &&
        state.style.lastLineEnd) {
        return *state.style.lastLineEnd;
    }
    if (state.style.activeTool == DrawingTool::line && !state.prompts.isCalibratingScale) {
        const auto& shapes = activePageView(state).shapes;
        return findNearestLineEndpoint(shapes, start, kLineSnapDistance, std::nullopt)
            .value_or(start);
    }
    return start;
}

// Emptying dragStartCanvasPt is what makes the next dragChanged treat its event as the first of a
// drag. The long-press and group flags are not touched here; dragEnded resets those itself.
void resetDrag(EditorState& state) {
    state.gesture.dragStartCanvasPt.reset();
    state.gesture.dragCurrentCanvasPt.reset();
    state.gesture.activePenPoints.clear();
    state.gesture.hasPassedSlop = false;
    state.gesture.tappedAlreadySelected = false;
}

// Starts in move mode, because taps on an already selected element step through the modes from
// there.
void select(EditorState& state, ElementKind kind, std::size_t index) {
    state.selection.selectedElement = SelectedElementRef{kind, static_cast<std::int64_t>(index)};
    state.selection.selectionManipMode = SelectionManipMode::move;
}

// A miss leaves the selection as it was.
void selectAt(EditorState& state, const EditorHost& host, PagePoint p) {
    if (const auto hit =
            findElementAt(activePageView(state), p, host.textMeasurer(), state.view.layers)) {
        state.selection.selectedElement = hit;
        state.selection.selectionManipMode = SelectionManipMode::move;
    }
}

void eraseAt(EditorState& state, const EditorHost& host, PagePoint p) {
    if (const auto hit =
            findElementAt(activePageView(state), p, host.textMeasurer(), state.view.layers)) {
        // deleteSelectedElement works on the selection, so the hit has to be selected first.
        state.selection.selectedElement = hit;
        deleteSelectedElement(state);
    } else {
        // findElementAt never returns photos, so they get their turn only when no other markup was
        // hit.
        erasePhotoAt(state, p);
    }
}

void placePin(EditorState& state, const EditorHost& host, PagePoint at) {
    pushUndoSnapshot(state);
    PageAnnotations page = activePageAnnotations(state);
    PinAnnotation pin;
    pin.x = at.x;
    pin.y = at.y;
    // The label is worked out from the pins of the whole document while the new pin is not among
    // them yet.
    pin.type = nextPinLabel(state.document.allPagesAnnotations, state.style.selectedPinBaseType,
                            state.style.pinLabelPrefixes);
    pin.baseType = state.style.selectedPinBaseType;
    pin.color = state.style.drawColorHex;
    pin.userId = host.currentUserId();
    page.pins.push_back(std::move(pin));
    // Taken before the page is moved into storePage, after which its lists can no longer be relied
    // on.
    const std::size_t index = page.pins.size() - 1;
    storePage(state, std::move(page));
    select(state, ElementKind::pin, index);
}

// Puts the drawn shape on the page (or, for a calibration ruler, opens the scale prompt
// with its length).
void commitShape(EditorState& state, EditorHost& host, ShapeInProgress drawn) {
    const DrawingTool tool = state.style.activeTool;
    ShapeAnnotation& shape = drawn.shape;
    // A calibration ruler only supplies its length, for example 50 for a ruler from (0, 0) to (30,
    // 40). Returning before the snapshot keeps it off the page and adds no undo step here.
    if (state.prompts.isCalibratingScale && tool == DrawingTool::ruler) {
        calibrationRulerDrawn(state, host, std::hypot(shape.x2 - shape.x, shape.y2 - shape.y));
        return;
    }
    pushUndoSnapshot(state);
    PageAnnotations page = activePageAnnotations(state);
    const bool closesChain = !drawn.replacedShapes.empty();
    // The lines that the closed shape replaces go first, so the index taken below already allows
    // for their removal.
    if (closesChain) page.shapes = shapesWithout(page.shapes, drawn.replacedShapes);
    shape.userId = host.currentUserId();
    // Copied now because the shape is moved into the list on the next line.
    const PagePoint end{shape.x2, shape.y2};
    page.shapes.push_back(std::move(shape));
    const std::size_t index = page.shapes.size() - 1;
    storePage(state, std::move(page));
    // A pen stroke is not selected after it is drawn.
    if (tool == DrawingTool::pen) return;
    if (closesChain) {
        // The chain is finished, so the next line starts where it is pressed and not at the old
        // end.
        state.style.lastLineEnd.reset();
        select(state, ElementKind::shape, index);
    } else if (state.style.continuousLineMode && isChainingTool(tool)) {
        // snappedStart begins the next line here. Nothing stays selected between the links of a
        // chain.
        state.style.lastLineEnd = end;
        state.selection.selectedElement.reset();
    } else {
        select(state, ElementKind::shape, index);
    }
}

// The shape the ending drag draws, as the canvas last previewed it with the drag's end point.
std::optional<ShapeInProgress> shapeToCommit(EditorState& state, PagePoint end) {
    // A shape tool needs a drag beyond the slop, so a tap with it gives nothing. The pen is let
    // through without that test and previewShape decides.
    const DrawingTool tool = state.style.activeTool;
    if (tool != DrawingTool::pen && !(isShapeTool(tool) && state.gesture.hasPassedSlop)) {
        return std::nullopt;
    }
    // previewShape takes no point and reads the gesture from the state, so the release point must
    // be stored before the call.
    if (tool != DrawingTool::pen) state.gesture.dragCurrentCanvasPt = end;
    return previewShape(state);
}

}  // namespace

// With these tools dragChanged skips the hit test, so a stroke or shape can begin on top of an
// existing element without picking it up.
bool isDrawingTool(DrawingTool tool) {
    return isShapeTool(tool) || tool == DrawingTool::pen || isMeasurePathTool(tool) ||
           tool == DrawingTool::scaleRegion;
}

bool isShapeTool(DrawingTool tool) {
    // There is no default label, so a compiler that checks enum switches can point out a tool that
    // is not handled here.
    switch (tool) {
        case DrawingTool::line:
        case DrawingTool::arrow:
        case DrawingTool::ruler:
        case DrawingTool::rect:
        case DrawingTool::circle:
        case DrawingTool::triangle:
            return true;
        case DrawingTool::select:
        case DrawingTool::pan:
        case DrawingTool::eraser:
        case DrawingTool::pin:
        case DrawingTool::pen:
        case DrawingTool::photo:
        case DrawingTool::text:
        case DrawingTool::editPdfText:
        case DrawingTool::measureLength:
        case DrawingTool::measureArea:
        case DrawingTool::scaleRegion:
            return false;
    }
    return false;
}

// Pan fails this test but still goes through the hit test in dragChanged: an element under it is
// not picked up, yet a text there can be held to open it.
bool picksMarkups(DrawingTool tool) {
    return !isDrawingTool(tool) && tool != DrawingTool::pan && tool != DrawingTool::eraser;
}

bool isChainingTool(DrawingTool tool) {
    return tool == DrawingTool::line || tool == DrawingTool::arrow || tool == DrawingTool::ruler;
}

void runLongPress(EditorState& state, std::int64_t index) {
    // The task has fired, so its id must not be left for cancelLongPress to cancel.
    state.gesture.longPressTask.reset();
    if (state.gesture.hasPassedSlop) return;
    const auto& texts = activePageView(state).texts;
    // The index was captured when the press began; the list may have become shorter during the
    // delay.
    if (index < 0 || static_cast<std::size_t>(index) >= texts.size()) return;
    const TextAnnotation& text = texts[static_cast<std::size_t>(index)];
    // Makes the rest of the drag inert: dragChanged stops before moving anything and dragEnded
    // only cleans up.
    state.gesture.longPressTriggered = true;
    state.prompts.editingTextIndex = index;
    state.prompts.textInPlace = false;
    state.prompts.textPromptInput = text.text;
    state.prompts.pendingTextPt = {text.x, text.y};
    state.prompts.showTextPrompt = true;
}

void dragChanged(EditorState& state, EditorHost& host, const DragEvent& event,
                 const ViewTransform& view) {
    const PagePoint start = view.toPage(event.startLocation);
    const PagePoint current = view.toPage(event.location);
    // Leaves before any state changes, so a drag whose first event is not finite begins with the
    // first event that is.
    if (!isFinitePoint(start) || !isFinitePoint(current)) return;
    const double moved = distance(event.startLocation, event.location);

    if (!state.gesture.dragStartCanvasPt) {
        // The snapped point is kept for drawing, while the hit test, the pen and the manipulation
        // below use the raw press.
        state.gesture.dragStartCanvasPt = snappedStart(state, start);
        state.gesture.hasPassedSlop = false;
        state.gesture.longPressTriggered = false;
        cancelLongPress(state, host);
        const DrawingTool tool = state.style.activeTool;
        auto hit = isDrawingTool(tool) || tool == DrawingTool::eraser
                       ? std::nullopt
                       : findElementAt(activePageView(state), start, host.textMeasurer(),
                                       state.view.layers);
        // The pin tool places pins inside a shape's outline or over a text: only a pin
        // already there is picked up.
        if (hit && tool == DrawingTool::pin && hit->kind != ElementKind::pin) hit.reset();
        if (picksMarkups(tool) && beginGroupDrag(state, hit, event.toggles)) {
            // A band, a toggle or a group move: editor/GroupGestures runs the drag.
        } else if (hit && picksMarkups(tool)) {
            // The mode is kept for an element that was already selected, so that dragEnded can
            // step it on if this proves to be a tap. A newly selected element starts in move.
            if (state.selection.selectedElement == hit) {
                state.gesture.tappedAlreadySelected = true;
            } else {
                state.gesture.tappedAlreadySelected = false;
                state.selection.selectedElement = hit;
                state.selection.selectionManipMode = SelectionManipMode::move;
            }
            // Taken at the press, before the drag has changed the element.
            captureInitialSelectedSnapshot(state);
        } else {
            state.gesture.tappedAlreadySelected = false;
            // An empty selection is what lets later events reach the tool switch below. With Pan
            // this happens over an element too.
            state.selection.selectedElement.reset();
            if (tool == DrawingTool::pen) state.gesture.activePenPoints = {{start.x, start.y}};
            // Erasing at the press lets a tap erase without any movement.
            if (tool == DrawingTool::eraser) eraseAt(state, host, start);
        }
        // Holding still on a text opens it, with Pan too: only a drag pans.
        if (hit && state.gesture.groupGesture == GroupGesture::none &&
            hit->kind == ElementKind::text && hit->index >= 0 &&
            static_cast<std::size_t>(hit->index) < activePageView(state).texts.size()) {
            const std::int64_t index = hit->index;
            // The task keeps a reference to `state`, which must therefore outlive it, but a copy
            // of the index.
            state.gesture.longPressTask = host.scheduleDelayed(
                kLongPressDelay, [&state, index] { runLongPress(state, index); });
        }
    }

    state.gesture.dragCurrentCanvasPt = current;
    if (state.gesture.groupGesture != GroupGesture::none) {
        if (moved > kDragSlop) cancelLongPress(state, host);
        groupDragChanged(state, host, start, current, moved > kDragSlop);
        return;
    }
    if (moved > kDragSlop) {
        cancelLongPress(state, host);
        // Taken once, at the event that crosses the slop and before the element is changed, so
        // undo takes back the whole drag. A distance of exactly 12 does not cross it.
        if (!state.gesture.hasPassedSlop && state.selection.selectedElement)
            pushUndoSnapshot(state);
        // Stays set until the drag ends: a finger that goes 20 points out and comes back to 5 has
        // still dragged, not tapped.
        state.gesture.hasPassedSlop = true;
    }
    if (state.gesture.longPressTriggered) return;
    if (state.selection.selectedElement) {
        if (state.gesture.hasPassedSlop) {
            applyManipulationDrag(state, host, *state.selection.selectedElement, start, current);
        }
        // Returns even below the slop, so holding a selected element never runs the tool as well.
        return;
    }
    switch (state.style.activeTool) {
        case DrawingTool::pan:
        case DrawingTool::select:
            // The translation counts from the start of the drag, so it is added to the offset
            // saved before it. From 100, translations of 5 and then 12 give 105 and 112, not 117.
            state.view.panOffset = {state.view.lastPanOffset.width + event.translation.width,
                                    state.view.lastPanOffset.height + event.translation.height};
            break;
        case DrawingTool::pen:
            state.gesture.activePenPoints.push_back({current.x, current.y});
            break;
        case DrawingTool::eraser:
            eraseAt(state, host, current);
            break;
        // These tools do nothing while the finger moves; the point stored above is enough until
        // dragEnded acts.
        case DrawingTool::pin:
        case DrawingTool::ruler:
        case DrawingTool::line:
        case DrawingTool::arrow:
        case DrawingTool::rect:
        case DrawingTool::circle:
        case DrawingTool::triangle:
        case DrawingTool::photo:
        case DrawingTool::text:
        case DrawingTool::editPdfText:
        case DrawingTool::measureLength:
        case DrawingTool::measureArea:
        case DrawingTool::scaleRegion:
            break;
    }
}

void dragEnded(EditorState& state, EditorHost& host, const DragEvent& event,
               const ViewTransform& view) {
    // Comes first so that the hold cannot fire after the finger has lifted.
    cancelLongPress(state, host);
    if (state.gesture.longPressTriggered) {
        resetDrag(state);
        state.gesture.longPressTriggered = false;
        return;
    }
    // The stored start may be snapped. It is missing when no usable dragChanged event came before,
    // and then the raw press stands in.
    const PagePoint s = state.gesture.dragStartCanvasPt.value_or(view.toPage(event.startLocation));
    const PagePoint e = view.toPage(event.location);

    if (state.gesture.groupGesture != GroupGesture::none) {
        // With a point that is not finite the group edit is not finished, but the gesture is still
        // reset.
        if (isFinitePoint(s) && isFinitePoint(e)) groupDragEnded(state, host, s, e);
        state.gesture.groupGesture = GroupGesture::none;
        resetDrag(state);
        return;
    }
    if (state.selection.selectedElement) {
        // A tap on the element that was already selected steps its mode from move to resize to
        // rotate and back to move.
        if (!state.gesture.hasPassedSlop && state.gesture.tappedAlreadySelected) {
            switch (state.selection.selectionManipMode) {
                case SelectionManipMode::move:
                    state.selection.selectionManipMode = SelectionManipMode::resize;
                    break;
                case SelectionManipMode::resize:
                    state.selection.selectionManipMode = SelectionManipMode::rotate;
                    break;
                case SelectionManipMode::rotate:
                    state.selection.selectionManipMode = SelectionManipMode::move;
                    break;
            }
        }
        state.selection.smartAlignmentGuide.reset();
    } else {
        const DrawingTool tool = state.style.activeTool;
        if (tool == DrawingTool::pan || tool == DrawingTool::select) {
            // The offset reached becomes the base that the next pan adds to.
            state.view.lastPanOffset = state.view.panOffset;
            // A click with Pan still selects what it lands on, for the property bar.
            if (tool == DrawingTool::pan && !state.gesture.hasPassedSlop) selectAt(state, host, s);
        } else if (!isFinitePoint(s) || !isFinitePoint(e)) {
            // Nothing can be placed there.
        } else if (tool == DrawingTool::pin) {
            // Pins, photos and texts go where the finger lifts, not where it pressed.
            placePin(state, host, e);
        } else if (tool == DrawingTool::photo) {
            state.prompts.pendingPhotoPoint = e;
        } else if (tool == DrawingTool::text) {
            state.prompts.pendingTextPt = e;
            state.prompts.textPromptInput.clear();
            state.prompts.showTextPrompt = true;
        } else if (measureDragEnded(state, host, s, e, state.gesture.hasPassedSlop, view.scale)) {
            // A point of a length or area, or a scale region's rectangle.
        } else if (auto drawn = shapeToCommit(state, e)) {
            commitShape(state, host, std::move(*drawn));
        } else if (state.prompts.isCalibratingScale && tool == DrawingTool::ruler) {
            // A click draws no ruler: say how to calibrate rather than nothing.
            calibrationRulerDrawn(state, host, 0);
        } else if (!state.gesture.hasPassedSlop) {
            // A tap with a shape tool has drawn nothing and selects what lies at its start
            // instead.
            selectAt(state, host, s);
        }
    }
    resetDrag(state);
}

void pinchChanged(EditorState& state, double scale) {
    // `scale` is relative to the start of the pinch. From a zoom of 2, 1.5 gives 3, while 20 gives
    // 40, which is held at 32.
    const double zoom = state.view.lastZoomScale * scale;
    if (!std::isfinite(zoom)) return;
    state.view.zoomScale = std::max(std::min(zoom, kZoomMax), kZoomMin);
}

void pinchEnded(EditorState& state) {
    // Saves the limited zoom, so overshoot is not carried over: after stopping at 32, a pinch of
    // 0.5 gives 16 at once.
    state.view.lastZoomScale = state.view.zoomScale;
}

}  // namespace kestrin::editor
