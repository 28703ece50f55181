#include "render/ShapeMeasures.h"

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "measuring/ShapeLengths.h"
#include "model/ShapeKind.h"
#include "render/MarkupBoxes.h"
#include "render/RulerLabel.h"

namespace kestrin::render {
namespace {

// The closed outline through `corners`, the last joined back to the first. Coordinates are
// taken relative to the first corner so that a small figure far out on a large page keeps its
// digits in the shoelace products.
template <typename Corners>
ShapeMeasures closedOutline(const Corners& corners) {
    const double ox = corners[0].x;
    const double oy = corners[0].y;
    double twiceArea = 0;
    double perimeter = 0;
    const std::size_t n = std::size(corners);
    for (std::size_t i = 0; i < n; ++i) {
        const auto& a = corners[i];
        const auto& b = corners[(i + 1) % n];
        twiceArea += (a.x - ox) * (b.y - oy) - (b.x - ox) * (a.y - oy);
        perimeter += std::hypot(b.x - a.x, b.y - a.y);
    }
    return {std::fabs(twiceArea) / 2, perimeter};
}

// The perimeter of an ellipse with semi-axes a and b: 2π (a² − Σ 2ⁿ⁻¹ cₙ²) / M(a, b), with
// M the arithmetic-geometric mean, c₀² = a² − b² and cₙ₊₁ = (aₙ − bₙ) / 2. The series
// converges quadratically; a dozen steps reach double precision for any ratio of the axes.
double ellipsePerimeter(double a, double b) {
    if (a < b) std::swap(a, b);
    if (b == 0) return 4 * a;
    const double aSquared = a * a;
    double sum = (aSquared - b * b) / 2;
    double weight = 1;
    for (int step = 0; step < 64 && a - b > a * 1e-16; ++step) {
        const double c = (a - b) / 2;
        const double g = std::sqrt(a * b);
        a = (a + b) / 2;
        b = g;
        sum += weight * c * c;
        weight *= 2;
    }
    return 2 * std::numbers::pi * (aSquared - sum) / a;
}

std::optional<ShapeMeasures> pointsOutline(const ShapeAnnotation& shape) {
    if (!shape.points || shape.points->size() < 3) return std::nullopt;
    return closedOutline(*shape.points);
}

bool isClosedStroke(const std::vector<Point2D>& points) {
    return points.size() >= 3 &&
           std::hypot(points.back().x - points.front().x, points.back().y - points.front().y) <=
               kPenClosedTolerance;
}

std::optional<ShapeMeasures> measuresOfKind(ShapeKind kind, const ShapeAnnotation& shape) {
    switch (kind) {
        case ShapeKind::line:
        case ShapeKind::arrow:
        case ShapeKind::ruler:
            return std::nullopt;
        case ShapeKind::rect: {
            const Rect box = cornerBox(shape);
            return ShapeMeasures{box.width * box.height, 2 * (box.width + box.height)};
        }
        case ShapeKind::circle: {
            const Rect box = cornerBox(shape);
            const double a = box.width / 2;
            const double b = box.height / 2;
            return ShapeMeasures{std::numbers::pi * a * b, ellipsePerimeter(a, b)};
        }
        case ShapeKind::triangle:
            return closedOutline(triangleCorners(cornerBox(shape), shape.orientation));
        case ShapeKind::polygon:
            return pointsOutline(shape);
        case ShapeKind::pen:
            if (!shape.points || !isClosedStroke(*shape.points)) return std::nullopt;
            return pointsOutline(shape);
    }
    return std::nullopt;
}

}  // namespace

std::optional<ShapeMeasures> shapeMeasures(const ShapeAnnotation& shape) {
    const auto kind = shapeKindOf(shape.type);
    if (!kind) return std::nullopt;
    const auto measures = measuresOfKind(*kind, shape);
    if (!measures || !std::isfinite(measures->area) || !std::isfinite(measures->perimeter)) {
        return std::nullopt;
    }
    return measures;
}

std::string shapeReadout(const ShapeAnnotation& shape, const measuring::MeasureScale& scale) {
    if (const auto measures = shapeMeasures(shape)) {
        return "Area " + measuring::areaLabel(measures->area, scale) + " \u00B7 Perimeter " +
               measuring::lengthLabel(measures->perimeter, scale);
    }
    const auto length = measuring::shapeLength(shape);
    if (!length) return {};
    std::string label = "Length " + measuring::lengthLabel(*length, scale);
    if (measuring::isPolyline(shape)) {
        const auto legs = measuring::polylineMeasure(*shape.points).legs;
        label += " \u00B7 " + std::to_string(legs.size()) + (legs.size() == 1 ? " leg:" : " legs:");
        for (std::size_t i = 0; i < legs.size(); ++i) {
            label += (i == 0 ? " " : ", ") + measuring::lengthLabel(legs[i], scale);
        }
    }
    return label;
}

ShapeMeasureLabels shapeMeasureLabels(const ShapeMeasures& measures,
                                      std::optional<double> scaleRatio) {
    return {areaLabel(measures.area, scaleRatio), rulerLabel(measures.perimeter, scaleRatio)};
}

}  // namespace kestrin::render
