/*
 * Measures shapes in page units, before any scale is applied. shapeLength dispatches on the
 * shape's kind, sends point-drawn lines through polylineMeasure and measures rulers directly
 * between their two ends.
 */
#include "measuring/ShapeLengths.h"

#include <cmath>

#include "model/ShapeKind.h"

namespace kestrin::measuring {

PolylineMeasure polylineMeasure(std::span<const Point2D> points) {
    PolylineMeasure measure;
    // Starts at the second point, so an empty or single-point list gives no legs and a total of 0.
    // Points (0,0), (3,4), (3,10) give legs 5 and 6, total 11.
    for (std::size_t i = 1; i < points.size(); ++i) {
        const double leg = std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
        measure.legs.push_back(leg);
        measure.total += leg;
    }
    return measure;
}

bool isPolyline(const ShapeAnnotation& shape) {
    return shapeKindOf(shape.type) == ShapeKind::line && shape.points && shape.points->size() >= 2;
}

std::optional<double> shapeLength(const ShapeAnnotation& shape) {
    const auto kind = shapeKindOf(shape.type);
    if (!kind) return std::nullopt;
    std::optional<double> length;
    switch (*kind) {
        case ShapeKind::line:
            if (isPolyline(shape)) length = polylineMeasure(*shape.points).total;
            break;
        case ShapeKind::ruler:
            length = std::hypot(shape.x2 - shape.x, shape.y2 - shape.y);
            break;
        case ShapeKind::arrow:
        case ShapeKind::rect:
        case ShapeKind::circle:
        case ShapeKind::triangle:
        case ShapeKind::pen:
        case ShapeKind::polygon:
            break;
    }
    // A NaN or infinite coordinate, or an overflowing sum, ends here as no length.
    if (!length || !std::isfinite(*length)) return std::nullopt;
    return length;
}

}  // namespace kestrin::measuring
