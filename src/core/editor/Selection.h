// The selection of many: which elements of the current page are selected, choosing them one by
// one (Shift or Ctrl adds and removes), by a rubber band or all at once, and what the selected
// elements share for the property bar. The first selected element stays the state's
// `selectedElement`, so every single-element rule reads it as before; the others ride along in
// `SelectionState::group`.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "editor/EditorState.h"
#include "render/GraphicsContext.h"
#include "render/MarkupLayers.h"

namespace kestrin::editor {

// The selected elements whose index still names an element, `selectedElement` first and the
// others in the order they were chosen; empty without a selection.
std::vector<SelectedElementRef> selectedRefs(const EditorState& state);
// More than one element is selected.
bool hasGroupSelection(const EditorState& state);
bool isSelected(const EditorState& state, const SelectedElementRef& ref);

// Selects exactly `refs` (the first becomes `selectedElement`); none clears the selection.
void selectElements(EditorState& state, std::vector<SelectedElementRef> refs);
void clearSelection(EditorState& state);
// Shift- or Ctrl-click: adds `ref` to the selection or takes it out.
void toggleSelected(EditorState& state, const SelectedElementRef& ref);
// Ctrl+A: every element of the current page on a layer that shows. False when there is none.
bool selectAllOnPage(EditorState& state);

// The upright rectangle two corners span.
render::Rect rectBetween(PagePoint a, PagePoint b);
// The elements of `page` lying wholly inside `band`, on layers that show: a shape by its
// corners or points, a text by its box, a pin by the point it stands on. Pins, then texts,
// then shapes, each in list order.
std::vector<SelectedElementRef> elementsInside(const PageAnnotations& page,
                                               const render::Rect& band,
                                               const render::TextMeasurer& measurer,
                                               const render::LayerVisibility& visible);

// What every selected element has in common, for the property bar: a value is present only
// when all selected elements that have one agree.
struct SelectionSummary {
    std::size_t count = 0;
    std::size_t shapes = 0;
    std::size_t texts = 0;
    std::size_t pins = 0;
    std::optional<std::string> color;    // as the first spells it; letter case ignored
    std::optional<double> lineWidth;     // shapes' line widths
    std::optional<LineStyle> lineStyle;  // shapes' outlines
};
SelectionSummary summarizeSelection(const EditorState& state);
// "3 markups selected"; empty without a selection of many.
std::string selectionCountLabel(const SelectionSummary& summary);

}  // namespace kestrin::editor
