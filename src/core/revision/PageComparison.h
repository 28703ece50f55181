// What comparing one page of two revisions found, and the JSON text `kestrin compare` prints.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "render/GraphicsContext.h"
#include "revision/PageTransform.h"

namespace kestrin::revision {

// Below this confidence the alignment is not trusted: nothing moves and the engineer is told.
inline constexpr double kMinAlignmentConfidence = 0.8;

struct PageComparison {
    std::int64_t page = 1;
    // The transform is trusted (confidence at least kMinAlignmentConfidence).
    bool aligned = false;
    // 0 to 1: revision::alignmentConfidence of the changes.
    double confidence = 0;
    // Old page to new page, in page units.
    PageTransform transform;
    // The changed regions, in page units of the new page.
    std::vector<render::Rect> changes;
    // The new page's size in page units.
    render::Size pageSize;
    // Set when the two pages differ in size: the part of the new page both cover, within which
    // they were compared.
    std::optional<render::Rect> commonArea;

    // Aligned and moving some corner of the page by kNegligibleCornerMove or more.
    bool movesMarkups() const;
};

// {"pages":[{"page":1,"aligned":true,"confidence":0.97,"transform":{…},"changes":[…]}, …]}
// with each box as whole page units enclosing it, the confidence to two decimals, the scale
// to four, the rotation to three and the shifts to two; "commonArea" only where it is set.
std::string comparisonJson(const std::vector<PageComparison>& pages);

// The length of the shift the transform gives the new page's centre, in millimetres of the
// printed sheet (a page unit is half a PDF point).
double centreShiftMillimetres(const PageComparison& comparison);

}  // namespace kestrin::revision
