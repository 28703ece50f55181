/*
 * Lines up an old and a new page raster and reports what changed between them. Both are first
 * reduced to one working density, then the found transform feeds the differencing, whose regions
 * and common area feed the counted changes and the confidence that decides whether the pages pass
 * as aligned.
 */
#include "compare/PageComparer.h"

#include <cmath>

#include "compare/PageDifference.h"
#include "compare/PageRegistration.h"
#include "revision/ChangeRegions.h"

namespace kestrin::compare {
namespace {

// Pages whose sizes differ by less than this (page units) are the same size.
constexpr double kSameSizeTolerance = 1;

bool sameSize(render::Size a, render::Size b) {
    return std::abs(a.width - b.width) < kSameSizeTolerance &&
           std::abs(a.height - b.height) < kSameSizeTolerance;
}

// Both pages at one pixel a page unit at most, once, for every scale after.
PageRaster atMostOnePixelAUnit(const PageRaster& page) {
    if (page.pixelsPerUnit() <= 1) return page;
    return {grayAt(page, 1), page.sizeInUnits};
}

}  // namespace

revision::PageComparison comparePages(const PageRaster& oldInput, const PageRaster& newInput,
                                      std::int64_t pageNumber) {
    const PageRaster oldPage = atMostOnePixelAUnit(oldInput);
    const PageRaster newPage = atMostOnePixelAUnit(newInput);
    revision::PageComparison comparison;
    comparison.page = pageNumber;
    comparison.pageSize = newPage.sizeInUnits;
    Registration registration = registerPages(oldPage, newPage);
    // Dropped before differencing, so the regions and the reported transform come from the same
    // placement.
    if (revision::isNegligible(registration.transform, newPage.sizeInUnits)) {
        registration.transform = {};
    }
    const PageDifference difference = differenceOf(oldPage, newPage, registration.transform);
    comparison.transform = registration.transform;
    comparison.changes = revision::countedChanges(difference.regions, difference.commonArea);
    comparison.confidence =
        revision::alignmentConfidence(comparison.changes, difference.commonArea);
    comparison.aligned = comparison.confidence >= revision::kMinAlignmentConfidence;
    // The common area is filled in just for pages of different size: widths 612 and 612.6 count as
    // the same, 612 and 613 do not, as the tolerance itself is excluded.
    if (!sameSize(oldPage.sizeInUnits, newPage.sizeInUnits)) {
        comparison.commonArea = difference.commonArea;
    }
    return comparison;
}

}  // namespace kestrin::compare
