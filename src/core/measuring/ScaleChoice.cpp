#include "measuring/ScaleChoice.h"

#include <cmath>

namespace kestrin::measuring {
namespace {

bool positive(std::optional<double> value) {
    return value && std::isfinite(*value) && *value > 0;
}

}  // namespace

ScaleChoice scaleAt(const PageScales& page, std::optional<double> drawingRatio, double x,
                    double y) {
    const MeasureUnits units = page.units.value_or(MeasureUnits::metres);
    for (auto region = page.regions.rbegin(); region != page.regions.rend(); ++region) {
        if (positive(region->unitsPerMetre) && region->contains(x, y)) {
            return {{region->unitsPerMetre, units}, ScaleSource::region, region->name};
        }
    }
    if (positive(page.unitsPerMetre)) return {{page.unitsPerMetre, units}, ScaleSource::page, {}};
    if (positive(drawingRatio)) return {{drawingRatio, units}, ScaleSource::drawing, {}};
    return {{std::nullopt, units}, ScaleSource::none, {}};
}

FirstPoint firstPointOf(const ShapeAnnotation& shape) {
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
