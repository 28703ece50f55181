/*
 * Flags the markups whose box comes close enough to a changed region. markupsInChangedAreas runs
 * flagKind once per selectable kind, and flagKind gets each element's box from the editor and
 * tests it against the changes with gapBetween. The order of those calls is the order of the
 * result.
 */
#include "revision/ChangedAreaMarkups.h"

#include <algorithm>
#include <cmath>

#include "editor/ElementGeometry.h"
#include "revision/ChangeRegions.h"

namespace kestrin::revision {
namespace {

bool nearAnyChange(const editor::ElementGeometry& geometry,
                   const std::vector<render::Rect>& changes, double reach) {
    const render::Rect box{geometry.cx - geometry.halfW, geometry.cy - geometry.halfH,
                           2 * geometry.halfW, 2 * geometry.halfH};
    // Without this check a NaN edge could flag a markup: comparisons with NaN are false, so the
    // std::max in gapBetween would keep its 0.0 and report no distance.
    if (!std::isfinite(box.x) || !std::isfinite(box.y) || !std::isfinite(box.width) ||
        !std::isfinite(box.height)) {
        return false;
    }
    return std::any_of(changes.begin(), changes.end(), [&](const render::Rect& change) {
        return gapBetween(box, change) <= reach;
    });
}

void flagKind(const PageAnnotations& page, editor::ElementKind kind, std::size_t count,
              const std::vector<render::Rect>& changes, const render::TextMeasurer& measurer,
              double reach, std::vector<editor::SelectedElementRef>& flagged) {
    for (std::size_t i = 0; i < count; ++i) {
        // The reference holds the element's position in its list, so it is valid only while that
        // list keeps its order.
        const editor::SelectedElementRef ref{kind, static_cast<std::int64_t>(i)};
        const auto geometry = editor::getElementGeometry(page, ref, measurer);
        if (geometry && nearAnyChange(*geometry, changes, reach)) flagged.push_back(ref);
    }
}

}  // namespace

std::vector<editor::SelectedElementRef> markupsInChangedAreas(
    const PageAnnotations& page, const std::vector<render::Rect>& changes,
    const render::TextMeasurer& measurer, double reach) {
    std::vector<editor::SelectedElementRef> flagged;
    // With no changes nothing can be flagged, so no element is measured.
    if (changes.empty()) return flagged;
    flagKind(page, editor::ElementKind::pin, page.pins.size(), changes, measurer, reach, flagged);
    flagKind(page, editor::ElementKind::text, page.texts.size(), changes, measurer, reach, flagged);
    flagKind(page, editor::ElementKind::shape, page.shapes.size(), changes, measurer, reach,
             flagged);
    return flagged;
}

}  // namespace kestrin::revision
