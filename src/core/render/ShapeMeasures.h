// The area and perimeter of a shape's outline as the painter draws it, for the quantities an
// engineer takes off a plan (a room's floor area, a run of cable tray), and their labels.
//
// Page units throughout (page image points): area in page units squared, perimeter in page
// units. A shape's rotation turns it about its centre and changes neither measure.
//
// - rect: the box between its corner points (cornerBox).
// - circle: the ellipse inscribed in that box. Its perimeter is the exact one, to double
//   precision (Gauss's arithmetic-geometric mean series), not an approximation.
// - triangle: the triangle triangleCorners inscribes in the box for its orientation.
// - polygon: its points as a closed outline, the last joined back to the first; three points
//   or more (the painter draws nothing with fewer). An outline that crosses itself measures
//   what the shoelace formula gives, in absolute value: lobes that run opposite ways subtract,
//   so a symmetric figure of eight measures 0. Its perimeter is the length drawn.
// - pen: a closed stroke only, one of three points or more whose last point lies within
//   kPenClosedTolerance of its first; it measures as the polygon through its points. An open
//   stroke has no area, whatever its `isClosed` field says (the painter leaves it open).
// - line, arrow, ruler, and a type the painter does not draw: no measures. Nor has a shape
//   with a coordinate that is not finite.
#pragma once

#include <optional>
#include <string>

#include "measuring/MeasureLabels.h"
#include "model/ShapeAnnotation.h"

namespace kestrin::render {

// Half a page unit: a stroke whose ends fall within the same page pixel is closed.
inline constexpr double kPenClosedTolerance = 0.5;

struct ShapeMeasures {
    double area = 0;       // page units squared
    double perimeter = 0;  // page units
};

std::optional<ShapeMeasures> shapeMeasures(const ShapeAnnotation& shape);

// The measures as the engineer reads them, by the ruler's rules (RulerLabel): with a usable
// scale (page units per metre) "12.50 m²" and "14.20 m", without "1250 px²" and "142 px".
struct ShapeMeasureLabels {
    std::string area;
    std::string perimeter;
};

ShapeMeasureLabels shapeMeasureLabels(const ShapeMeasures& measures,
                                      std::optional<double> scaleRatio);

// What a shape measures, in full, at `scale`: "Area 12.50 m² · Perimeter 14.20 m" for a shape
// with an area, "Length 8.00 m · 2 legs: 5.00 m, 3.00 m" for the length tool's line,
// "Length 4.00 m" for a ruler; empty for a shape that measures nothing.
std::string shapeReadout(const ShapeAnnotation& shape, const measuring::MeasureScale& scale);

}  // namespace kestrin::render
