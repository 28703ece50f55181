/*
 * Runs one drag on many elements from press to release, as a small state machine kept in
 * `state.gesture`. `beginGroupDrag` picks the mode from the hit, the modifier and the present
 * selection; `groupDragChanged` and `groupDragEnded` act on that mode, and the end resets it. Band
 * and move results are worked out from data saved at the press, not from the event before.
 */
#include "editor/GroupGestures.h"

#include <algorithm>

#include "editor/EditorDocument.h"
#include "editor/GroupEdits.h"
#include "editor/Selection.h"

namespace kestrin::editor {
namespace {

// Rebuilds the selection from `bandBase` at each event, so an element the band covered and then
// left drops out again. With base A, a band over B gives A and B; shrunk off B, it gives A.
void selectBand(EditorState& state, const EditorHost& host, PagePoint start, PagePoint current) {
    std::vector<SelectedElementRef> refs = state.gesture.bandBase;
    for (const SelectedElementRef& ref :
         elementsInside(activePageView(state), rectBetween(start, current), host.textMeasurer(),
                        state.view.layers)) {
        if (std::find(refs.begin(), refs.end(), ref) == refs.end()) refs.push_back(ref);
    }
    selectElements(state, std::move(refs));
}

}  // namespace

bool beginGroupDrag(EditorState& state, const std::optional<SelectedElementRef>& hit,
                    bool toggles) {
    GestureState& gesture = state.gesture;
    gesture.groupGesture = GroupGesture::none;
    gesture.bandBase.clear();
    gesture.groupStartPage.reset();
    if (toggles && hit) {
        toggleSelected(state, *hit);
        gesture.groupGesture = GroupGesture::toggled;
    } else if (toggles || (!hit && state.style.activeTool == DrawingTool::select)) {
        // Read the base before the selection is cleared. Without the modifier the clearing happens
        // at the press, so a mere click on empty space deselects.
        gesture.bandBase = toggles ? selectedRefs(state) : std::vector<SelectedElementRef>{};
        if (!toggles) clearSelection(state);
        gesture.groupGesture = GroupGesture::band;
    } else if (hit && hasGroupSelection(state) && isSelected(state, *hit)) {
        gesture.groupStartPage = activePageAnnotations(state);
        gesture.groupHit = hit;
        gesture.groupGesture = GroupGesture::move;
    }
    return gesture.groupGesture != GroupGesture::none;
}

void groupDragChanged(EditorState& state, const EditorHost& host, PagePoint start,
                      PagePoint current, bool passedSlop) {
    // Must be worked out before the next line latches `hasPassedSlop`: it is true only for the
    // event that first passes the slop, and so pushes one undo snapshot per drag.
    const bool startsMoving = passedSlop && !state.gesture.hasPassedSlop;
    state.gesture.hasPassedSlop = state.gesture.hasPassedSlop || passedSlop;
    switch (state.gesture.groupGesture) {
        case GroupGesture::band:
            if (state.gesture.hasPassedSlop) selectBand(state, host, start, current);
            break;
        case GroupGesture::move:
            if (!state.gesture.hasPassedSlop || !state.gesture.groupStartPage) break;
            if (startsMoving) pushUndoSnapshot(state);
            // The offset runs from the drag's start and applies to the page as it was at the
            // press. From x = 10, events at 15 and 18 shift by 5, then 8, not 13 in sum.
            moveSelectionFrom(state, *state.gesture.groupStartPage, current.x - start.x,
                              current.y - start.y);
            break;
        case GroupGesture::toggled:
        case GroupGesture::none:
            break;
    }
}

void groupDragEnded(EditorState& state, const EditorHost& host, PagePoint start, PagePoint end) {
    switch (state.gesture.groupGesture) {
        case GroupGesture::band:
            if (state.gesture.hasPassedSlop) selectBand(state, host, start, end);
            break;
        case GroupGesture::move:
            if (state.gesture.hasPassedSlop && state.gesture.groupStartPage) {
                moveSelectionFrom(state, *state.gesture.groupStartPage, end.x - start.x,
                                  end.y - start.y);
            } else if (state.selection.selectedElement) {
                // A click on one member of the selection selects it alone.
                const auto hit = state.gesture.groupHit;
                if (hit) selectElements(state, {*hit});
            }
            break;
        case GroupGesture::toggled:
        case GroupGesture::none:
            break;
    }
    // Reset only after the switch, whose cases still read these fields.
    state.gesture.groupGesture = GroupGesture::none;
    state.gesture.bandBase.clear();
    state.gesture.groupStartPage.reset();
    state.gesture.groupHit.reset();
}

std::optional<render::Rect> rubberBand(const EditorState& state) {
    if (state.gesture.groupGesture != GroupGesture::band || !state.gesture.hasPassedSlop ||
        !state.gesture.dragStartCanvasPt || !state.gesture.dragCurrentCanvasPt) {
        return std::nullopt;
    }
    return rectBetween(*state.gesture.dragStartCanvasPt, *state.gesture.dragCurrentCanvasPt);
}

}  // namespace kestrin::editor
