// Where two aligned pages differ: the old page warped onto the new one, both read as ink,
// each page's ink that the other lacks nearby (so anti-aliasing and a fraction of a unit of
// misalignment are no difference), grouped by morphology into connected regions.
#pragma once

#include <vector>

#include "compare/PageRaster.h"
#include "revision/ChangeRegions.h"
#include "revision/PageTransform.h"

namespace kestrin::compare {

struct PageDifference {
    std::vector<revision::DifferingRegion> regions;  // page units of the new page
    // The part of the new page the old page covers once moved, page units.
    render::Rect commonArea;
};

PageDifference differenceOf(const PageRaster& oldPage, const PageRaster& newPage,
                            const revision::PageTransform& oldToNew);

}  // namespace kestrin::compare
