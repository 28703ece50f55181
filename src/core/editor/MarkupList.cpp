/*
 * Lists the markups of a whole drawing in sorted groups, narrowed by a filter, and brings a chosen
 * one into view. markupGroups turns each markup into a row, files it under a sort key and returns
 * the groups in key order; statusCounts runs the same grouping and tallies its rows. A row names
 * its markup by page, kind and index, so it holds only as long as those lists are unchanged.
 * showMarkup takes such a row, opens its page, selects the markup, reveals its layer and centres
 * it.
 */
#include "editor/MarkupList.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "editor/EditorDocument.h"
#include "editor/ElementGeometry.h"
#include "editor/ViewTransform.h"
#include "model/DeviceTakeoff.h"
#include "model/PinCatalog.h"
#include "model/ShapeKind.h"
#include "render/MarkupLayers.h"
#include "render/ShapeTakeoff.h"

namespace kestrin::editor {
namespace {

constexpr std::string_view kTexts = "Texts";
constexpr std::string_view kShapes = "Shapes";

// Where a group sorts: pins by trade and catalogue item (items the catalogue does not hold
// after the trade's own, by name), then texts, then shapes by kind.
struct GroupKey {
    int band = 0;       // 0 pins, 1 texts, 2 shapes
    std::size_t a = 0;  // trade, or shape kind
    std::size_t b = 0;  // catalogue item; DeviceKind::kNotInCatalogue for base types it lacks
    std::string name;   // the device type, or the shape's type
    // The comparison goes through the fields in the order they are declared, so moving a field
    // changes the order of the list. Markups with equal keys share one group.
    friend auto operator<=>(const GroupKey&, const GroupKey&) = default;
};

std::size_t shapeOrder(std::string_view type) {
    const auto kind = shapeKindOf(type);
    // Types that are not a known kind get the place after the last one; the title in the key then
    // keeps them apart and sorts them by name.
    return kind ? static_cast<std::size_t>(*kind) : kAllShapeKinds.size();
}

// A condition that is not set lets every row through, and those that are set must all hold. Texts
// and shapes carry no status and a markup may have no author, so a filter on either one drops such
// rows.
bool passes(const MarkupFilter& filter, const std::string& section, const MarkupRow& row) {
    if (filter.section && *filter.section != section) return false;
    if (filter.authorId && row.authorId != filter.authorId) return false;
    if (filter.page && row.page != *filter.page) return false;
    if (filter.status && row.status != filter.status) return false;
    // A list that is set but empty matches nothing, which differs from no list at all.
    if (filter.only &&
        std::find(filter.only->begin(), filter.only->end(),
                  MarkupOnPage{row.page, row.kind, row.index}) == filter.only->end()) {
        return false;
    }
    return true;
}

}  // namespace

const std::vector<std::string>& markupSections() {
    // Built on the first call and kept, so the returned reference stays valid. The trades come
    // first, then texts and shapes, the same sequence as the bands of GroupKey.
    static const std::vector<std::string> sections = [] {
        std::vector<std::string> all;
        for (const auto& category : PinCatalog::categories()) {
            all.emplace_back(PinCatalog::tradeName(category));
        }
        all.emplace_back(kTexts);
        all.emplace_back(kShapes);
        return all;
    }();
    return sections;
}

std::vector<MarkupGroup> markupGroups(const PageMap& pages, std::int64_t currentPage,
                                      const MarkupFilter& filter) {
    std::map<GroupKey, MarkupGroup> groups;
    const auto add = [&](const GroupKey& key, std::string section, std::string title,
                         MarkupRow row) {
        // The filter must run before the lookup below, because operator[] creates a missing group;
        // this way no empty group appears and the counts cover just the rows that pass.
        if (!passes(filter, section, row)) return;
        MarkupGroup& group = groups[key];
        // The first row to arrive names the group; the section and title of later rows are
        // dropped.
        if (group.rows.empty()) {
            group.section = std::move(section);
            group.title = std::move(title);
        }
        group.inDrawing += 1;
        if (row.page == currentPage) group.onPage += 1;
        group.rows.push_back(std::move(row));
    };
    for (const auto& [number, page] : pages) {
        for (std::size_t i = 0; i < page.pins.size(); ++i) {
            const PinAnnotation& pin = page.pins[i];
            DeviceKind device = deviceKindOf(pin.baseType);
            // The trade's name can be moved out because the key holds its index instead, while the
            // device type is copied since both the key and the title need it.
            add({0, device.tradeIndex, device.itemIndex, device.deviceType},
                std::move(device.trade), device.deviceType,
                {number, ElementKind::pin, static_cast<std::int64_t>(i), pin.type, pin.userId,
                 pinStatusOf(pin)});
        }
        for (std::size_t i = 0; i < page.texts.size(); ++i) {
            const TextAnnotation& text = page.texts[i];
            add({1, 0, 0, {}}, std::string(kTexts), std::string(kTexts),
                {number, ElementKind::text, static_cast<std::int64_t>(i), text.text, text.userId,
                 std::nullopt});
        }
        for (std::size_t i = 0; i < page.shapes.size(); ++i) {
            const ShapeAnnotation& shape = page.shapes[i];
            const std::string title = render::shapeTitle(shape.type);
            add({2, shapeOrder(shape.type), 0, title}, std::string(kShapes), title,
                {number, ElementKind::shape, static_cast<std::int64_t>(i), title, shape.userId,
                 std::nullopt});
        }
    }
    std::vector<MarkupGroup> ordered;
    ordered.reserve(groups.size());
    // The map yields its groups in key order. Within a group the rows follow the order of the
    // pages and then the index on the page.
    for (auto& [key, group] : groups) ordered.push_back(std::move(group));
    return ordered;
}

std::vector<StatusCount> statusCounts(const PageMap& pages, const MarkupFilter& filter) {
    // The chosen status is cleared, while the other conditions stay, so the counts show how many
    // rows each status would give and not zero for all but the chosen one.
    MarkupFilter anyStatus = filter;
    anyStatus.status.reset();
    std::vector<StatusCount> counts;
    for (const PinStatus status : allPinStatuses()) counts.push_back({status, 0});
    // The page number passed here affects only the onPage counts, which are not read.
    for (const auto& group : markupGroups(pages, 0, anyStatus)) {
        for (const auto& row : group.rows) {
            // The status value serves as the index, so allPinStatuses must list the statuses in
            // the order of their values, starting at zero.
            if (row.status) counts[static_cast<std::size_t>(*row.status)].count += 1;
        }
    }
    return counts;
}

std::vector<std::int64_t> markupAuthors(const PageMap& pages) {
    // The set removes duplicates and returns the ids in ascending order; markups without an author
    // add nothing.
    std::set<std::int64_t> authors;
    for (const auto& [number, page] : pages) {
        for (const auto& pin : page.pins) {
            if (pin.userId) authors.insert(*pin.userId);
        }
        for (const auto& text : page.texts) {
            if (text.userId) authors.insert(*text.userId);
        }
        for (const auto& shape : page.shapes) {
            if (shape.userId) authors.insert(*shape.userId);
        }
    }
    return {authors.begin(), authors.end()};
}

std::string authorName(std::int64_t userId, const std::map<std::int64_t, std::string>& team) {
    const auto found = team.find(userId);
    // An empty name counts as missing, so user 7 without a name is shown as "User 7".
    if (found != team.end() && !found->second.empty()) return found->second;
    return "User " + std::to_string(userId);
}

// Returns false when the page cannot be opened or the row no longer matches a markup. In the
// second case the page may already have changed, but the selection is not set here.
bool showMarkup(EditorState& state, EditorHost& host, const MarkupRow& row, SizeValue canvas) {
    if (row.page != state.document.currentPage && !changePage(state, host, row.page)) return false;
    const SelectedElementRef ref{row.kind, row.index};
    const auto geometry = getElementGeometry(activePageView(state), ref, host.textMeasurer());
    if (!geometry) return false;
    state.selection.selectedElement = ref;
    state.selection.selectionManipMode = SelectionManipMode::move;
    state.selection.smartAlignmentGuide.reset();
    // The markup comes into sight even where its layer was hidden.
    render::LayerVisibility& layers = state.view.layers;
    // These lookups go by the selection, so it must be set before them.
    if (const auto shape = selectedShapeObj(state)) layers.setShown(render::layerOf(*shape), true);
    if (const auto text = selectedTextObj(state)) layers.setShown(render::layerOf(*text), true);
    if (const auto pin = selectedPinObj(state)) layers.setShown(render::layerOf(*pin), true);
    const ViewTransform view = computeViewTransform(state, canvas);
    const CanvasPoint at = view.toCanvas({geometry->cx, geometry->cy});
    if (std::isfinite(at.x) && std::isfinite(at.y)) {
        // Adds the distance from the markup's present place on the canvas to the canvas centre.
        // With a canvas 800 wide, the markup at 200 and a pan of 50, the new pan is 50 + 400 - 200
        // = 250. If the place is not finite the pan stays, yet the markup remains selected and the
        // result is true.
        state.view.panOffset = {state.view.panOffset.width + canvas.width / 2 - at.x,
                                state.view.panOffset.height + canvas.height / 2 - at.y};
        state.view.lastPanOffset = state.view.panOffset;
    }
    return true;
}

}  // namespace kestrin::editor
