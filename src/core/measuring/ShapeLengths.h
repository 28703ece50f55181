// Lengths along shapes: a polyline's legs and total (a "line" with points, which the length
// tool draws), and the length a line or ruler measures.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "model/Point2D.h"
#include "model/ShapeAnnotation.h"

namespace kestrin::measuring {

struct PolylineMeasure {
    std::vector<double> legs;  // page units, one per pair of neighbouring points
    double total = 0;
};

PolylineMeasure polylineMeasure(std::span<const Point2D> points);

// A "line" drawn through two points or more: the length tool's shape. Readers that predate it
// draw the straight line between its first and last points, which its (x, y) and (x2, y2) are.
bool isPolyline(const ShapeAnnotation& shape);

// The length a measuring shape measures in page units: a polyline's total, a ruler's from
// (x, y) to (x2, y2); absent for every other shape (a plain line or an arrow marks, it does
// not measure), and for a length that is not finite.
std::optional<double> shapeLength(const ShapeAnnotation& shape);

}  // namespace kestrin::measuring
