/*
 * Keeps the selection as pairs of kind and list index, and checks them against the current page
 * whenever they are read. selectElements is where this code writes the selection: it leaves the
 * group empty for none or one, and otherwise puts the whole list in it, first element included.
 * selectedRefs is the reading side, and toggling, membership tests and the summary all build on
 * it, so an index that no longer names an element drops out there.
 */
#include "editor/Selection.h"

#include <algorithm>
#include <cmath>

#include "editor/EditorDocument.h"
#include "editor/ElementAt.h"
#include "editor/ElementGeometry.h"
#include "model/UnicodeText.h"
#include "render/MarkupBoxes.h"

namespace kestrin::editor {
namespace {

// An index counts only within its kind's list: pin 0 and shape 0 are different elements.
bool names(const PageAnnotations& page, const SelectedElementRef& ref) {
    switch (ref.kind) {
        case ElementKind::shape:
            return elementAt(page.shapes, ref.index) != nullptr;
        case ElementKind::pin:
            return elementAt(page.pins, ref.index) != nullptr;
        case ElementKind::text:
            return elementAt(page.texts, ref.index) != nullptr;
    }
    return false;
}

// Edges count as inside: a band at x 10 with width 20 takes boxes from 10 to 30. The band's width
// and height must not be negative, which rectBetween ensures.
bool contains(const render::Rect& band, double left, double top, double right, double bottom) {
    return left >= band.x && top >= band.y && right <= band.x + band.width &&
           bottom <= band.y + band.height;
}

template <typename Element>
void addInside(std::vector<SelectedElementRef>& out, const std::vector<Element>& list,
               ElementKind kind, const render::LayerVisibility& visible, auto&& inside) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (visible.shows(list[i]) && inside(list[i])) {
            // Records the position in the full list, not among the visible elements, because that
            // is what later lookups use.
            out.push_back({kind, static_cast<std::int64_t>(i)});
        }
    }
}

}  // namespace

std::vector<SelectedElementRef> selectedRefs(const EditorState& state) {
    const auto& selected = state.selection.selectedElement;
    if (!selected) return {};
    const PageAnnotations& page = activePageView(state);
    std::vector<SelectedElementRef> refs;
    if (names(page, *selected)) refs.push_back(*selected);
    const auto& group = state.selection.group;
    // The group counts only while it contains the selected element. If selectedElement was set
    // alone and an old group remained, that group is ignored and the single selection stands.
    if (std::find(group.begin(), group.end(), *selected) == group.end()) return refs;
    for (const SelectedElementRef& ref : group) {
        // Skips the element already added, indexes past the end and repeated entries, so each
        // reference appears once.
        if (ref != *selected && names(page, ref) &&
            std::find(refs.begin(), refs.end(), ref) == refs.end()) {
            refs.push_back(ref);
        }
    }
    return refs;
}

// Counts elements that still exist: a group of two of which one index has gone stale is no longer
// a group.
bool hasGroupSelection(const EditorState& state) {
    return selectedRefs(state).size() > 1;
}

bool isSelected(const EditorState& state, const SelectedElementRef& ref) {
    const auto refs = selectedRefs(state);
    return std::find(refs.begin(), refs.end(), ref) != refs.end();
}

// Every change of selection also drops the alignment guide and returns to move mode, so neither
// carries over from the element selected before.
void selectElements(EditorState& state, std::vector<SelectedElementRef> refs) {
    state.selection.smartAlignmentGuide.reset();
    state.selection.selectionManipMode = SelectionManipMode::move;
    if (refs.empty()) {
        state.selection.selectedElement.reset();
        state.selection.group.clear();
        return;
    }
    state.selection.selectedElement = refs.front();
    // One element is held by selectedElement alone. The front was copied above, so clearing the
    // list loses nothing.
    if (refs.size() == 1) refs.clear();
    state.selection.group = std::move(refs);
}

void clearSelection(EditorState& state) {
    selectElements(state, {});
}

// Starts from the checked list, so stale references disappear along the way. With A, B, C
// selected, toggling A leaves B as selectedElement and B, C as the group; toggling the only
// selected element clears the selection.
void toggleSelected(EditorState& state, const SelectedElementRef& ref) {
    std::vector<SelectedElementRef> refs = selectedRefs(state);
    const auto found = std::find(refs.begin(), refs.end(), ref);
    if (found == refs.end()) {
        refs.push_back(ref);
    } else {
        refs.erase(found);
    }
    selectElements(state, std::move(refs));
}

bool selectAllOnPage(EditorState& state) {
    const PageAnnotations& page = activePageView(state);
    const render::LayerVisibility& visible = state.view.layers;
    std::vector<SelectedElementRef> refs;
    auto everything = [](const auto&) { return true; };
    addInside(refs, page.pins, ElementKind::pin, visible, everything);
    addInside(refs, page.texts, ElementKind::text, visible, everything);
    addInside(refs, page.shapes, ElementKind::shape, visible, everything);
    // With nothing visible to select, the present selection is left as it is.
    if (refs.empty()) return false;
    selectElements(state, std::move(refs));
    return true;
}

// The corners may come in any order: (30, 10) and (10, 40) give x 10, y 10, width 20, height 30.
render::Rect rectBetween(PagePoint a, PagePoint b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

std::vector<SelectedElementRef> elementsInside(const PageAnnotations& page,
                                               const render::Rect& band,
                                               const render::TextMeasurer& measurer,
                                               const render::LayerVisibility& visible) {
    std::vector<SelectedElementRef> refs;
    addInside(refs, page.pins, ElementKind::pin, visible,
              [&](const PinAnnotation& pin) { return contains(band, pin.x, pin.y, pin.x, pin.y); });
    addInside(refs, page.texts, ElementKind::text, visible, [&](const TextAnnotation& text) {
        const render::Rect box = render::textBox(text, measurer);
        return contains(band, box.x, box.y, box.x + box.width, box.y + box.height);
    });
    addInside(refs, page.shapes, ElementKind::shape, visible, [&](const ShapeAnnotation& shape) {
        // The geometry gives a centre and half sizes, from which the four edges are worked out.
        const ElementGeometry g = shapeGeometry(shape, 0);
        return contains(band, g.cx - g.halfW, g.cy - g.halfH, g.cx + g.halfW, g.cy + g.halfH);
    });
    return refs;
}

SelectionSummary summarizeSelection(const EditorState& state) {
    SelectionSummary summary;
    const PageAnnotations& page = activePageView(state);
    // These flags remember a disagreement after the value has been reset. Without them red, blue,
    // red would end as red, because the third element would find the value empty and fill it
    // again.
    bool colorsAgree = true;
    bool widthsAgree = true;
    bool stylesAgree = true;
    auto takeColor = [&](const std::string& color) {
        if (!summary.color) {
            if (colorsAgree) summary.color = color;
        } else if (!unicode::equalIgnoringCase(*summary.color, color)) {
            summary.color.reset();
            colorsAgree = false;
        }
    };
    for (const SelectedElementRef& ref : selectedRefs(state)) {
        ++summary.count;
        switch (ref.kind) {
            case ElementKind::shape: {
                // Indexed without a check because selectedRefs has just tested each reference
                // against this same page.
                const ShapeAnnotation& shape = page.shapes[static_cast<std::size_t>(ref.index)];
                ++summary.shapes;
                takeColor(shape.color);
                // Compares the parsed style, so two spellings that parse alike agree.
                const LineStyle style = parseLineStyle(shape.lineStyle);
                if (!summary.lineStyle) {
                    if (stylesAgree) summary.lineStyle = style;
                } else if (*summary.lineStyle != style) {
                    summary.lineStyle.reset();
                    stylesAgree = false;
                }
                if (!summary.lineWidth) {
                    if (widthsAgree) summary.lineWidth = shape.lineWidth;
                } else if (*summary.lineWidth != shape.lineWidth) {
                    summary.lineWidth.reset();
                    widthsAgree = false;
                }
                break;
            }
            case ElementKind::text:
                ++summary.texts;
                takeColor(page.texts[static_cast<std::size_t>(ref.index)].color);
                break;
            case ElementKind::pin:
                ++summary.pins;
                takeColor(page.pins[static_cast<std::size_t>(ref.index)].color);
                break;
        }
    }
    return summary;
}

std::string selectionCountLabel(const SelectionSummary& summary) {
    if (summary.count < 2) return {};
    return std::to_string(summary.count) + " markups selected";
}

}  // namespace kestrin::editor
