/*
 * Applies, fits and compares similarity transforms between two revisions of a page. applied is the
 * one place where a point is mapped; cornerDistance builds on it, and isNegligible is
 * cornerDistance measured against the identity.
 */
#include "revision/PageTransform.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace kestrin::revision {
namespace {

double radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

}  // namespace

render::Point applied(const PageTransform& transform, render::Point point) {
    const double r = radians(transform.rotationDegrees);
    const double c = std::cos(r);
    const double s = std::sin(r);
    // Turn and scale act about the page's origin and the shift comes last: (10, 0) at scale 2,
    // turned 90° and shifted by (5, 5), lands on (5, 25).
    return {transform.scale * (point.x * c - point.y * s) + transform.dx,
            transform.scale * (point.x * s + point.y * c) + transform.dy};
}

PageTransform similarityNearest(double a, double b, double c, double d, double tx, double ty) {
    // The similarity [[p, −q], [q, p]] nearest in the Frobenius norm: p and q the means.
    const double p = (a + d) / 2;
    const double q = (c - b) / 2;
    // atan2 gives the angle in its right quadrant even when p is 0: the matrix [[0, -1], [1, 0]]
    // has p 0 and q 1, hence scale 1 and 90°.
    return {std::hypot(p, q), std::atan2(q, p) * 180.0 / std::numbers::pi, tx, ty};
}

PageTransform inPixels(const PageTransform& transform, double pixelsPerUnit) {
    // Only the shift is a length; scale and angle are the same at any density.
    return {transform.scale, transform.rotationDegrees, transform.dx * pixelsPerUnit,
            transform.dy * pixelsPerUnit};
}

double cornerDistance(const PageTransform& a, const PageTransform& b, render::Size page) {
    // Four corners are enough: the gap between two such maps is largest at a corner, since it is
    // the length of an affine function of the point.
    const std::array<render::Point, 4> corners{render::Point{0, 0}, render::Point{page.width, 0},
                                               render::Point{0, page.height},
                                               render::Point{page.width, page.height}};
    double largest = 0;
    for (const render::Point corner : corners) {
        const render::Point pa = applied(a, corner);
        const render::Point pb = applied(b, corner);
        largest = std::max(largest, std::hypot(pa.x - pb.x, pa.y - pb.y));
    }
    return largest;
}

bool isNegligible(const PageTransform& transform, render::Size page) {
    // A default PageTransform is the identity. Even a turn of 0.01° matters on a big sheet: a
    // corner 2000 units from the origin moves about 0.35.
    return cornerDistance(transform, PageTransform{}, page) < kNegligibleCornerMove;
}

}  // namespace kestrin::revision
