/*
 * Settles a scale by falling through candidates from the most local to the most general. A shape
 * is reduced to its first point, scaleAt tries the regions around that point, and pageScaleOf
 * handles whatever no region claimed. Every result carries the page's units, even when no scale is
 * found.
 */
#include "measuring/ScaleChoice.h"

#include <cmath>

namespace kestrin::measuring {
namespace {

// Stricter than MeasureScale::usable(), which lets infinity through.
bool positive(std::optional<double> value) {
    return value && std::isfinite(*value) && *value > 0;
}

}  // namespace

ScaleChoice scaleAt(const PageScales& page, std::optional<double> drawingRatio, double x,
                    double y) {
    const MeasureUnits units = page.units.value_or(MeasureUnits::metres);
    // Counting down makes the region drawn last win. The test runs before the decrement, so three
    // regions are visited as 2, 1, 0 and an empty list is skipped.
    for (std::size_t i = page.regions.size(); i-- > 0;) {
        const ScaleRegion& region = page.regions[i];
        if (positive(region.unitsPerMetre) && region.contains(x, y)) {
            return {{region.unitsPerMetre, units}, ScaleSource::region, region.name, i};
        }
    }
    return pageScaleOf(page, drawingRatio);
}

ScaleChoice pageScaleOf(const PageScales& page, std::optional<double> drawingRatio) {
    const MeasureUnits units = page.units.value_or(MeasureUnits::metres);
    if (positive(page.unitsPerMetre))
        return {{page.unitsPerMetre, units}, ScaleSource::page, {}, std::nullopt};
    if (positive(drawingRatio))
        return {{drawingRatio, units}, ScaleSource::drawing, {}, std::nullopt};
    return {{std::nullopt, units}, ScaleSource::none, {}, std::nullopt};
}

FirstPoint firstPointOf(const ShapeAnnotation& shape) {
    // Guards front(), which must not be called on an empty list.
    if (shape.points && !shape.points->empty()) {
        return {shape.points->front().x, shape.points->front().y};
    }
    return {shape.x, shape.y};
}

ScaleChoice scaleOfShape(const PageScales& page, std::optional<double> drawingRatio,
                         const ShapeAnnotation& shape) {
    const FirstPoint first = firstPointOf(shape);
    return scaleAt(page, drawingRatio, first.x, first.y);
}

}  // namespace kestrin::measuring
