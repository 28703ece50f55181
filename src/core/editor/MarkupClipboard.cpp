/*
 * Takes the selected markups out of a page, carries them as a document and puts them onto a page
 * again. A copy goes through copiedMarkups and clipboardDocument, a paste through
 * markupsFromClipboard and pasteMarkups, while duplicateSelection hands the copy straight to
 * pasteMarkups without any text in between. Every check that can refuse a paste comes before the
 * undo snapshot, so a refused paste leaves the editor state as it was.
 */
#include "editor/MarkupClipboard.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "editor/EditorDocument.h"
#include "editor/ElementGeometry.h"
#include "editor/GroupEdits.h"
#include "editor/Selection.h"
#include "model/AnnotationsEnvelope.h"
#include "render/MarkupBoxes.h"

namespace kestrin::editor {
namespace {

// Starts inside out, with left and top at plus infinity and right and bottom at minus infinity, so
// the first box added sets all four sides.
struct Bounds {
    double left = std::numeric_limits<double>::infinity();
    double top = std::numeric_limits<double>::infinity();
    double right = -std::numeric_limits<double>::infinity();
    double bottom = -std::numeric_limits<double>::infinity();
    void add(double l, double t, double r, double b) {
        left = std::min(left, l);
        top = std::min(top, t);
        right = std::max(right, r);
        bottom = std::max(bottom, b);
    }
};

Bounds boundsOf(const PageAnnotations& markups, const render::TextMeasurer& measurer) {
    Bounds bounds;
    for (const auto& shape : markups.shapes) {
        const ElementGeometry g = shapeGeometry(shape, 0);
        bounds.add(g.cx - g.halfW, g.cy - g.halfH, g.cx + g.halfW, g.cy + g.halfH);
    }
    // A pin counts as a bare point, without its drawn size, so a pin pasted alone at a centre
    // lands with its position exactly there.
    for (const auto& pin : markups.pins) bounds.add(pin.x, pin.y, pin.x, pin.y);
    for (const auto& text : markups.texts) {
        const render::Rect box = render::textBox(text, measurer);
        bounds.add(box.x, box.y, box.x + box.width, box.y + box.height);
    }
    return bounds;
}

// The number a caption ends with ("Smoke Detector 12" → 12, where the number starts).
std::optional<std::pair<std::int64_t, std::size_t>> trailingNumber(std::string_view caption) {
    std::size_t start = caption.size();
    while (start > 0 && caption[start - 1] >= '0' && caption[start - 1] <= '9') --start;
    // The digits must follow a space: "Smoke 12" gives 12 starting at 6, while "A12" and "12" give
    // nothing. The test for start == 0 must come before the character in front is read.
    if (start == caption.size() || start == 0 || caption[start - 1] != ' ') return std::nullopt;
    std::int64_t number = 0;
    const auto [end, error] =
        std::from_chars(caption.data() + start, caption.data() + caption.size(), number);
    // A number too large for 64 bits counts as no number, so such a caption is pasted unchanged.
    if (error != std::errc{}) return std::nullopt;
    return std::pair{number, start};
}

// The next number for a pin captioned `prefix` + number: past every number the page's pins
// of that prefix carry, and never below the page's pin count + 1 (the numbering a placed pin
// takes).
std::int64_t nextNumber(const std::vector<PinAnnotation>& pins, std::string_view prefix) {
    std::int64_t next = static_cast<std::int64_t>(pins.size()) + 1;
    for (const auto& pin : pins) {
        const auto number = trailingNumber(pin.type);
        // The prefix includes its closing space and must match exactly. The largest 64-bit value
        // is passed over because adding 1 to it would overflow. With three pins on the page, one
        // of them "Smoke Detector 7", the next number is max(4, 8) = 8.
        if (number && std::string_view(pin.type).substr(0, number->second) == prefix &&
            number->first < std::numeric_limits<std::int64_t>::max()) {
            next = std::max(next, number->first + 1);
        }
    }
    return next;
}

// Sorting the indices gives the copy the order of the page instead of the order of selection. The
// indices are not checked here, so each must lie within `from`.
template <typename Element>
void appendSelected(std::vector<Element>& to, const std::vector<Element>& from,
                    const std::vector<SelectedElementRef>& refs, ElementKind kind) {
    std::vector<std::int64_t> indices;
    for (const auto& ref : refs) {
        if (ref.kind == kind) indices.push_back(ref.index);
    }
    std::sort(indices.begin(), indices.end());
    for (const auto i : indices) to.push_back(from[static_cast<std::size_t>(i)]);
}

}  // namespace

PageAnnotations copiedMarkups(const EditorState& state) {
    const PageAnnotations& page = activePageView(state);
    const auto refs = selectedRefs(state);
    PageAnnotations copy;
    appendSelected(copy.shapes, page.shapes, refs, ElementKind::shape);
    appendSelected(copy.pins, page.pins, refs, ElementKind::pin);
    appendSelected(copy.texts, page.texts, refs, ElementKind::text);
    return copy;
}

std::string clipboardDocument(const PageAnnotations& markups) {
    return AnnotationsEnvelope::serialize(PageMap{{1, markups}});
}

std::optional<PageAnnotations> markupsFromClipboard(std::string_view document) {
    const PageMap pages = AnnotationsEnvelope::parse(document);
    PageAnnotations all;
    // The markups of all pages are joined into one set, so the page number written by
    // clipboardDocument has no effect on a paste.
    for (const auto& [number, page] : pages) {
        all.shapes.insert(all.shapes.end(), page.shapes.begin(), page.shapes.end());
        all.pins.insert(all.pins.end(), page.pins.begin(), page.pins.end());
        all.texts.insert(all.texts.end(), page.texts.begin(), page.texts.end());
    }
    if (all.shapes.empty() && all.pins.empty() && all.texts.empty()) return std::nullopt;
    return all;
}

std::string clipboardText(const PageAnnotations& markups) {
    std::string text;
    auto line = [&](std::string_view s) { text.append(s).append("\n"); };
    for (const auto& pin : markups.pins) line(pin.type);
    for (const auto& label : markups.texts) line(label.text);
    for (const auto& shape : markups.shapes) line(shape.type);
    return text;
}

// Works out the displacement, moves the markups on a page of their own, then appends them to the
// current page behind what is there. The real state is first touched at the undo snapshot.
bool pasteMarkups(EditorState& state, const EditorHost& host, const PageAnnotations& markups,
                  const PastePlace& place) {
    if (markups.shapes.empty() && markups.pins.empty() && markups.texts.empty()) return false;
    double dx = kPasteStep * place.steps;
    double dy = dx;
    if (place.centre) {
        const Bounds b = boundsOf(markups, host.textMeasurer());
        // Each side is halved before adding, so that the sum of two huge coordinates does not
        // overflow. A box from 100 to 300 with the centre wanted at 500 gives dx = 300.
        dx = place.centre->x - (b.left / 2 + b.right / 2);
        dy = place.centre->y - (b.top / 2 + b.bottom / 2);
    }
    if (!std::isfinite(dx) || !std::isfinite(dy)) return false;
    const PageAnnotations start = markups;
    PageAnnotations moved;
    // Moving works on a page of the markups alone, all of them selected.
    EditorState scratch;
    // The moving code acts on the current page of a state, so this relies on a new EditorState
    // having page 1 open. The user's own page and selection stay out of it.
    scratch.document.allPagesAnnotations[1] = markups;
    std::vector<SelectedElementRef> all;
    for (std::size_t i = 0; i < markups.shapes.size(); ++i)
        all.push_back({ElementKind::shape, static_cast<std::int64_t>(i)});
    for (std::size_t i = 0; i < markups.pins.size(); ++i)
        all.push_back({ElementKind::pin, static_cast<std::int64_t>(i)});
    for (std::size_t i = 0; i < markups.texts.size(); ++i)
        all.push_back({ElementKind::text, static_cast<std::int64_t>(i)});
    selectElements(scratch, all);
    moveSelectionFrom(scratch, start, dx, dy);
    moved = activePageAnnotations(scratch);

    // Taken before the page is stored, so that one undo removes the whole paste.
    pushUndoSnapshot(state);
    PageAnnotations page = activePageAnnotations(state);
    std::vector<SelectedElementRef> pasted;
    for (auto& shape : moved.shapes) {
        // The size before the push is the index the new element will have.
        pasted.push_back({ElementKind::shape, static_cast<std::int64_t>(page.shapes.size())});
        page.shapes.push_back(std::move(shape));
    }
    for (auto& pin : moved.pins) {
        if (const auto number = trailingNumber(pin.type)) {
            const std::string prefix = pin.type.substr(0, number->second);
            // Numbers are taken from the page as it grows, so each pin must be appended before the
            // next is numbered. On a page with only "Smoke Detector 1" and 2, pasting copies of
            // both gives 3 and then 4.
            pin.type = prefix + std::to_string(nextNumber(page.pins, prefix));
        }
        pasted.push_back({ElementKind::pin, static_cast<std::int64_t>(page.pins.size())});
        page.pins.push_back(std::move(pin));
    }
    for (auto& text : moved.texts) {
        pasted.push_back({ElementKind::text, static_cast<std::int64_t>(page.texts.size())});
        page.texts.push_back(std::move(text));
    }
    storePage(state, std::move(page));
    // The new indices exist on the page only once it is stored, so the selection follows
    // storePage.
    selectElements(state, std::move(pasted));
    return true;
}

bool duplicateSelection(EditorState& state, const EditorHost& host) {
    // The default place is one step, 24 units right and down. With nothing selected the copy is
    // empty and pasteMarkups returns false.
    return pasteMarkups(state, host, copiedMarkups(state), PastePlace{});
}

}  // namespace kestrin::editor
