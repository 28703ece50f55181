/*
 * Applies one edit to the whole selection by copying the active page, changing the copy and
 * storing it back. The selection is a list of kind and index pairs that point into separate lists
 * of shapes, pins and texts. Deleting and arranging shift those indices, so the first clears the
 * selection and the second rewrites it. Undo snapshots are pushed before storePage, while the
 * state still holds the old page; moveSelectionFrom pushes none and leaves that to its caller.
 */
#include "editor/GroupEdits.h"

#include <algorithm>
#include <type_traits>

#include "editor/EditorDocument.h"
#include "editor/ElementAt.h"
#include "editor/Selection.h"

namespace kestrin::editor {
namespace {

// Replaces the element in `to` by a shifted copy of the one in `from`, so (dx, dy) is the whole
// offset: from x = 10, steps of 5 and then 8 give 15 and 18, not 23.
template <typename Element>
void moveOne(const std::vector<Element>& from, std::vector<Element>& to, std::int64_t index,
             double dx, double dy) {
    const Element* before = elementAt(from, index);
    Element* now = elementAt(to, index);
    // An index that is missing from either list is skipped.
    if (before == nullptr || now == nullptr) return;
    Element moved = *before;
    moved.x += dx;
    moved.y += dy;
    // Resolved at compile time, since this template is also used for pins and texts. A shape has
    // to move its second corner and its points along with the first corner, or it would be
    // distorted.
    if constexpr (std::is_same_v<Element, ShapeAnnotation>) {
        moved.x2 += dx;
        moved.y2 += dy;
        if (moved.points) {
            for (auto& p : *moved.points) {
                p.x += dx;
                p.y += dy;
            }
        }
    }
    // When the sum has overflowed, nothing is assigned and the element keeps what `to` holds.
    if (moved.allFinite()) *now = std::move(moved);
}

// The indices of `kind` among `refs`, ascending.
std::vector<std::int64_t> indicesOf(const std::vector<SelectedElementRef>& refs, ElementKind kind) {
    std::vector<std::int64_t> indices;
    for (const auto& ref : refs) {
        if (ref.kind == kind) indices.push_back(ref.index);
    }
    // eraseIndices depends on this order.
    std::sort(indices.begin(), indices.end());
    return indices;
}

// Erases from the back so that the remaining indices stay valid. Taking 1 and 3 out of A B C D E
// removes D and then B; from the front, 3 would hit E after B had gone. The indices must lie in
// the list and must not repeat.
template <typename Element>
void eraseIndices(std::vector<Element>& list, const std::vector<std::int64_t>& ascending) {
    for (auto it = ascending.rbegin(); it != ascending.rend(); ++it) {
        list.erase(list.begin() + *it);
    }
}

// Moves the elements at `ascending` to the end (or the start) of `list`; writes where each
// old index went into `moved`. False when the order stays as it was.
template <typename Element>
bool arrange(std::vector<Element>& list, const std::vector<std::int64_t>& ascending,
             Arrangement arrangement, std::vector<std::int64_t>& newIndex) {
    // Holds the old index for each new position; newIndex is the inverse of it.
    std::vector<std::size_t> order;
    std::vector<bool> chosen(list.size(), false);
    for (const auto i : ascending) chosen[static_cast<std::size_t>(i)] = true;
    const bool front = arrangement == Arrangement::toFront;
    for (int pass = 0; pass < 2; ++pass) {
        // The first pass takes the elements that are drawn first: the others for toFront, the
        // chosen ones for toBack. Choosing 0 and 2 of four for toFront gives the order 1, 3, 0, 2,
        // so newIndex becomes 2, 0, 3, 1.
        const bool takeChosen = (pass == 0) != front;
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (chosen[i] == takeChosen) order.push_back(i);
        }
    }
    newIndex.assign(list.size(), 0);
    bool changed = false;
    std::vector<Element> arranged;
    arranged.reserve(list.size());
    for (std::size_t position = 0; position < order.size(); ++position) {
        newIndex[order[position]] = static_cast<std::int64_t>(position);
        // False throughout when the chosen elements already sit at that end, in which case the
        // order equals the old one.
        changed = changed || order[position] != position;
        arranged.push_back(std::move(list[order[position]]));
    }
    // Needed even without a change, because the elements were moved out of `list` above.
    list = std::move(arranged);
    return changed;
}

// Runs `edit` on each selected element (shape, pin or text) after one undo snapshot.
template <typename Edit>
void editSelected(EditorState& state, Edit&& edit) {
    // `edit` is called with three element types, so it must compile for each of them; callers
    // branch inside with if constexpr.
    const auto refs = selectedRefs(state);
    if (refs.empty()) return;
    pushUndoSnapshot(state);
    PageAnnotations page = activePageAnnotations(state);
    for (const SelectedElementRef& ref : refs) {
        // Relies on selectedRefs giving indices that exist on the active page.
        const auto i = static_cast<std::size_t>(ref.index);
        switch (ref.kind) {
            case ElementKind::shape:
                edit(page.shapes[i]);
                break;
            case ElementKind::pin:
                edit(page.pins[i]);
                break;
            case ElementKind::text:
                edit(page.texts[i]);
                break;
        }
    }
    storePage(state, std::move(page));
}

}  // namespace

void moveSelectionFrom(EditorState& state, const PageAnnotations& start, double dx, double dy) {
    // Starts from the current page and not from `start`, so whatever is not selected keeps its
    // present state.
    PageAnnotations page = activePageAnnotations(state);
    for (const SelectedElementRef& ref : selectedRefs(state)) {
        switch (ref.kind) {
            case ElementKind::shape:
                moveOne(start.shapes, page.shapes, ref.index, dx, dy);
                break;
            case ElementKind::pin:
                moveOne(start.pins, page.pins, ref.index, dx, dy);
                break;
            case ElementKind::text:
                moveOne(start.texts, page.texts, ref.index, dx, dy);
                break;
        }
    }
    storePage(state, std::move(page));
}

bool deleteSelection(EditorState& state) {
    const auto refs = selectedRefs(state);
    if (refs.empty()) return false;
    pushUndoSnapshot(state);
    PageAnnotations page = activePageAnnotations(state);
    eraseIndices(page.shapes, indicesOf(refs, ElementKind::shape));
    eraseIndices(page.pins, indicesOf(refs, ElementKind::pin));
    eraseIndices(page.texts, indicesOf(refs, ElementKind::text));
    storePage(state, std::move(page));
    // The old indices would now name other elements or none.
    clearSelection(state);
    return true;
}

void recolourSelection(EditorState& state, const std::string& color) {
    // Set even when nothing is selected; editSelected then returns without an undo step.
    state.style.drawColorHex = color;
    editSelected(state, [&](auto& element) {
        element.color = color;
        if constexpr (std::is_same_v<std::decay_t<decltype(element)>, TextAnnotation>) {
            element.borderColor = color;
        }
    });
}

void setSelectionWidth(EditorState& state, double width) {
    // A width of 0 only takes text borders away. The style and the selected shapes keep the width
    // they had.
    if (width > 0) state.style.lineWidthPx = width;
    editSelected(state, [&](auto& element) {
        using Element = std::decay_t<decltype(element)>;
        if constexpr (std::is_same_v<Element, ShapeAnnotation>) {
            if (width > 0) element.lineWidth = width;
        } else if constexpr (std::is_same_v<Element, TextAnnotation>) {
            // Switching the border off leaves borderWidth as it was.
            element.hasBorder = width > 0;
            if (width > 0) element.borderWidth = width;
        }
    });
}

void setSelectionLineStyle(EditorState& state, LineStyle style) {
    state.style.lineStyle = style;
    const auto refs = selectedRefs(state);
    // Stops before editSelected, which would otherwise push an undo step for a selection where
    // nothing can change.
    if (std::none_of(refs.begin(), refs.end(),
                     [](const auto& ref) { return ref.kind == ElementKind::shape; })) {
        return;
    }
    editSelected(state, [&](auto& element) {
        if constexpr (std::is_same_v<std::decay_t<decltype(element)>, ShapeAnnotation>) {
            element.lineStyle = lineStyleField(style);
        }
    });
}

bool arrangeSelection(EditorState& state, Arrangement arrangement) {
    const auto refs = selectedRefs(state);
    if (refs.empty()) return false;
    PageAnnotations page = activePageAnnotations(state);
    std::vector<std::int64_t> shapeIndex, pinIndex, textIndex;
    bool changed =
        arrange(page.shapes, indicesOf(refs, ElementKind::shape), arrangement, shapeIndex);
    // arrange stands on the left of || so that it runs even when the shapes have changed. If it
    // were skipped, pinIndex would stay empty and the lookup below would read past its end.
    changed =
        arrange(page.pins, indicesOf(refs, ElementKind::pin), arrangement, pinIndex) || changed;
    changed =
        arrange(page.texts, indicesOf(refs, ElementKind::text), arrangement, textIndex) || changed;
    // Only the copy has been touched so far, so leaving here drops it and adds no undo step.
    if (!changed) return false;
    pushUndoSnapshot(state);
    storePage(state, std::move(page));
    std::vector<SelectedElementRef> moved;
    for (const SelectedElementRef& ref : refs) {
        const auto i = static_cast<std::size_t>(ref.index);
        switch (ref.kind) {
            case ElementKind::shape:
                // The tables are indexed by the old position and give the new one.
                moved.push_back({ref.kind, shapeIndex[i]});
                break;
            case ElementKind::pin:
                moved.push_back({ref.kind, pinIndex[i]});
                break;
            case ElementKind::text:
                moved.push_back({ref.kind, textIndex[i]});
                break;
        }
    }
    // Comes after storePage because the new indices fit only the rearranged page.
    selectElements(state, std::move(moved));
    return true;
}

}  // namespace kestrin::editor
