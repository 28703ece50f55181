/*
 * Turns a toolbar choice into a change of the style defaults, of the selected shape, pin or text,
 * or of both. The edits share one path: the undo snapshot is pushed first, while the state still
 * holds the old page, then a working copy is altered and handed to storePage. Until that last call
 * the document's page is untouched, so leaving early drops the edit. The selection is a kind and a
 * list index, so code that adds or removes elements must rewrite it too: cloning and ring closing
 * select the element they appended, deletion clears the selection.
 */
#include "editor/ElementCommands.h"

#include <algorithm>
#include <cmath>

#include "editor/EditorDocument.h"
#include "editor/ElementAt.h"
#include "editor/LineLoops.h"
#include "model/UnicodeText.h"

namespace kestrin::editor {
namespace {

// Replaces the selected line and the ring it closes by one polygon; false when it closes none.
bool closeRingAsPolygon(EditorState& state, EditorHost& host, PageAnnotations& page,
                        std::int64_t index, bool fill) {
    // The index is used unchecked here; the caller has already found the shape with elementAt.
    const ShapeAnnotation line = page.shapes[static_cast<std::size_t>(index)];
    const auto ring =
        findClosableLineLoop(page.shapes, {line.x, line.y}, {line.x2, line.y2},
                             kFillLoopCornerTolerance, kFillLoopCloseTolerance, index);
    if (!ring) return false;
    std::vector<std::int64_t> removed = ring->shapeIndices;
    // The selected line goes together with the ring's other lines, in one pass, because the
    // indices refer to the list before any removal.
    removed.push_back(index);
    std::vector<ShapeAnnotation> kept = shapesWithout(page.shapes, removed);
    ShapeAnnotation polygon = polygonThrough(ring->vertices);
    polygon.color = line.color;
    polygon.lineWidth = line.lineWidth;
    polygon.lineStyle = line.lineStyle;
    polygon.fill = fill;
    // The line's author is kept; a line without one takes the signed-in user, which may also be
    // absent.
    polygon.userId = line.userId ? line.userId : host.currentUserId();
    kept.push_back(std::move(polygon));
    page.shapes = std::move(kept);
    state.selection.selectedElement =
        SelectedElementRef{ElementKind::shape, static_cast<std::int64_t>(page.shapes.size()) - 1};
    return true;
}

// The step from a shape to its copy: its width plus a gap, or the step from its previous copy.
std::pair<double, double> cloneStep(const std::vector<ShapeAnnotation>& shapes, std::size_t i) {
    const ShapeAnnotation& s = shapes[i];
    // A shape 100 wide steps 100 + 24 = 124 to the right; one 10 wide would step 34 and is raised
    // to 44. The absolute value covers shapes drawn from right to left.
    double dx = std::max(std::fabs(s.x2 - s.x) + kCloneShapeGap, kCloneMinimumShapeStep);
    double dy = 0;
    // Walks back from i - 1 to 0 for the nearest earlier shape of the same type; for i = 0 the
    // body never runs.
    for (std::size_t k = i; k-- > 0;) {
        if (!unicode::canonicallyEqual(shapes[k].type, s.type)) continue;
        const double deltaX = (s.x + s.x2) / 2 - (shapes[k].x + shapes[k].x2) / 2;
        const double deltaY = (s.y + s.y2) / 2 - (shapes[k].y + shapes[k].y2) / 2;
        // The distance between the two centres becomes the next step, so a row keeps its spacing.
        // Small drift on one axis is flattened: centres 130 and 12 apart give the step (130, 0).
        if (std::hypot(deltaX, deltaY) > kClonePreviousCopyReach) {
            dx = std::fabs(deltaX) <= kCloneStepSnap ? 0 : deltaX;
            dy = std::fabs(deltaY) <= kCloneStepSnap ? 0 : deltaY;
        }
        // Only the nearest match counts; when it lies within the reach, the default step stands.
        break;
    }
    return {dx, dy};
}

}  // namespace

void applyColorSelection(EditorState& state, const std::string& color) {
    state.style.drawColorHex = color;
    if (!state.selection.selectedElement) return;
    pushUndoSnapshot(state);
    PageAnnotations page = activePageAnnotations(state);
    const auto& [kind, index] = *state.selection.selectedElement;
    if (kind == ElementKind::shape) {
        if (auto* shape = elementAt(page.shapes, index)) shape->color = color;
    } else if (kind == ElementKind::pin) {
        if (auto* pin = elementAt(page.pins, index)) pin->color = color;
    } else if (kind == ElementKind::text) {
        // A text's border follows its colour, so both fields change together.
        if (auto* text = elementAt(page.texts, index)) {
            text->color = color;
            text->borderColor = color;
        }
    }
    storePage(state, std::move(page));
}

void applyFillToggle(EditorState& state, EditorHost& host, bool on) {
    state.style.fillShape = on;
    if (!state.selection.selectedElement) return;
    pushUndoSnapshot(state);
    PageAnnotations page = activePageAnnotations(state);
    const SelectedElementRef selected = *state.selection.selectedElement;
    if (selected.kind == ElementKind::shape) {
        if (auto* shape = elementAt(page.shapes, selected.index)) {
            // Closing a ring replaces the shape list, which leaves `shape` dangling; it is written
            // only when no ring was closed and the list is unchanged.
            if (!(isPlainLine(*shape) &&
                  closeRingAsPolygon(state, host, page, selected.index, on))) {
                shape->fill = on;
            }
        }
    } else if (selected.kind == ElementKind::text) {
        if (auto* text = elementAt(page.texts, selected.index)) {
            text->bgColor = on ? kFilledTextBackground : kClearTextBackground;
        }
    }
    storePage(state, std::move(page));
}

void applyTextBorderToggle(EditorState& state, bool on) {
    state.style.textHasBorder = on;
    // Returns before the snapshot, so toggling with a shape or pin selected adds no undo step.
    if (!state.selection.selectedElement ||
        state.selection.selectedElement->kind != ElementKind::text)
        return;
    pushUndoSnapshot(state);
    PageAnnotations page = activePageAnnotations(state);
    if (auto* text = elementAt(page.texts, state.selection.selectedElement->index))
        text->hasBorder = on;
    storePage(state, std::move(page));
}

void applyLineWidth(EditorState& state, double width) {
    // Zero means "no border" for texts and is not stored as a width: after 5 and then 0, new
    // elements still get width 5.
    if (width > 0) state.style.lineWidthPx = width;
    if (!state.selection.selectedElement) {
        state.style.textHasBorder = width > 0;
        return;
    }
    pushUndoSnapshot(state);
    PageAnnotations page = activePageAnnotations(state);
    const auto& [kind, index] = *state.selection.selectedElement;
    if (kind == ElementKind::shape) {
        // A shape has no borderless form here, so a width of zero leaves its line as it is.
        if (auto* shape = elementAt(page.shapes, index); shape != nullptr && width > 0) {
            shape->lineWidth = width;
        }
    } else if (kind == ElementKind::text) {
        if (auto* text = elementAt(page.texts, index)) {
            text->hasBorder = width > 0;
            // The old border width survives while the border is off.
            if (width > 0) text->borderWidth = width;
            state.style.textHasBorder = width > 0;
        }
    }
    storePage(state, std::move(page));
}

// Since the copy becomes the selection, repeated cloning builds a row: the second clone finds the
// first shape as its predecessor and repeats that step.
void cloneSelectedElement(EditorState& state) {
    if (!state.selection.selectedElement) return;
    pushUndoSnapshot(state);
    PageAnnotations page = activePageAnnotations(state);
    const SelectedElementRef selected = *state.selection.selectedElement;
    if (selected.kind == ElementKind::shape) {
        // Checked before the cast, which would turn a negative index into a huge one.
        if (elementAt(page.shapes, selected.index) == nullptr) return;
        const auto i = static_cast<std::size_t>(selected.index);
        const auto [dx, dy] = cloneStep(page.shapes, i);
        ShapeAnnotation copy = page.shapes[i];
        copy.x += dx;
        copy.x2 += dx;
        copy.y += dy;
        copy.y2 += dy;
        // Point-based shapes take their box from the points, so these must move along with the
        // corners.
        if (copy.points) {
            for (auto& p : *copy.points) {
                p.x += dx;
                p.y += dy;
            }
        }
        // A step from a shape near the limits of a double can overflow; a copy that is not
        // finite would make the whole document unwritable, so the page stays as it was.
        if (!copy.allFinite()) return;
        page.shapes.push_back(std::move(copy));
        state.selection.selectedElement = SelectedElementRef{
            ElementKind::shape, static_cast<std::int64_t>(page.shapes.size()) - 1};
        state.selection.selectionManipMode = SelectionManipMode::move;
    } else if (selected.kind == ElementKind::pin) {
        const auto* pin = elementAt(page.pins, selected.index);
        if (pin == nullptr) return;
        // Copied by value before the append, because push_back may reallocate the list and
        // invalidate `pin`.
        PinAnnotation copy = *pin;
        copy.x += kClonePinStep;
        page.pins.push_back(std::move(copy));
        state.selection.selectedElement =
            SelectedElementRef{ElementKind::pin, static_cast<std::int64_t>(page.pins.size()) - 1};
    } else if (selected.kind == ElementKind::text) {
        const auto* text = elementAt(page.texts, selected.index);
        if (text == nullptr) return;
        TextAnnotation copy = *text;
        copy.x += kCloneTextStep;
        page.texts.push_back(std::move(copy));
        state.selection.selectedElement =
            SelectedElementRef{ElementKind::text, static_cast<std::int64_t>(page.texts.size()) - 1};
    } else {
        return;
    }
    storePage(state, std::move(page));
}

void deleteSelectedElement(EditorState& state) {
    if (!state.selection.selectedElement) return;
    pushUndoSnapshot(state);
    PageAnnotations page = activePageAnnotations(state);
    const auto& [kind, index] = *state.selection.selectedElement;
    // The bounds check matters because erasing outside the list is undefined behaviour; a stale
    // index removes nothing.
    auto erase = [index = index](auto& list) {
        if (index >= 0 && static_cast<std::size_t>(index) < list.size()) {
            list.erase(list.begin() + index);
        }
    };
    if (kind == ElementKind::shape) erase(page.shapes);
    if (kind == ElementKind::pin) erase(page.pins);
    if (kind == ElementKind::text) erase(page.texts);
    storePage(state, std::move(page));
    // Later elements move down one place, so a kept index 2 would now name the element that was at
    // 3.
    state.selection.selectedElement.reset();
    state.selection.smartAlignmentGuide.reset();
}

}  // namespace kestrin::editor
