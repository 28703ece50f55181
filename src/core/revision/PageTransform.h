// How a re-plotted sheet moved: the similarity that takes a point of the previous revision's
// page to the same place on the new one, in page units (y down from the top-left corner).
//   (u', v') = scale · (u·cos r − v·sin r, u·sin r + v·cos r) + (dx, dy)
// with r = rotationDegrees, so a positive rotation turns clockwise as the page is displayed.
#pragma once

#include "render/GraphicsContext.h"

namespace kestrin::revision {

struct PageTransform {
    double scale = 1;
    double rotationDegrees = 0;
    double dx = 0;
    double dy = 0;
    friend bool operator==(const PageTransform&, const PageTransform&) = default;
};

render::Point applied(const PageTransform& transform, render::Point point);

// The transform whose linear part is closest to [[a, b], [c, d]] (a point (u, v) going to
// (a·u + b·v + tx, c·u + d·v + ty)) among rotations with a uniform scale.
PageTransform similarityNearest(double a, double b, double c, double d, double tx, double ty);

// The transform of the same motion measured in pixels of images `pixelsPerUnit` times finer
// than page units (or back, with the inverse density).
PageTransform inPixels(const PageTransform& transform, double pixelsPerUnit);

// How far apart the two transforms put the corners of a page of `page` size: the largest
// distance, in page units, over the four corners.
double cornerDistance(const PageTransform& a, const PageTransform& b, render::Size page);

// Moves below this at every corner of the page count as no move at all.
inline constexpr double kNegligibleCornerMove = 0.25;

// True when the transform moves no corner of the page by kNegligibleCornerMove or more.
bool isNegligible(const PageTransform& transform, render::Size page);

}  // namespace kestrin::revision
