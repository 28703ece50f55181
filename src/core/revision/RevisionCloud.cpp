/*
 * Builds a closed scalloped outline around a rectangle and strokes one such outline per box.
 * revisionCloudOutline rejects unusable sizes, then walks the corners and has appendSide add the
 * points of each side to one shared list, so the sides join in walking order. drawRevisionClouds
 * sets the pen once, turns each non-empty outline into its own path, and puts the context's state
 * back at the end.
 */
#include "revision/RevisionCloud.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace kestrin::revision {
namespace {

constexpr int kStepsPerScallop = 8;

// Scallops from `from` to `to`, bulging to the left of the direction of travel (outwards for a
// clockwise walk round the box on a y-down page).
void appendSide(std::vector<render::Point>& outline, render::Point from, render::Point to,
                double scallop) {
    // Must not be zero, since the unit direction below divides by it; the size check in
    // revisionCloudOutline ensures that.
    const double length = std::hypot(to.x - from.x, to.y - from.y);
    // Rounds to the nearest whole scallop: a side of 100 with scallop 24 gives 4, each of radius
    // 12.5. The minimum of 1 keeps a side much shorter than a scallop from giving 0 and dividing
    // by zero in the radius.
    const int count = std::max(1, static_cast<int>(std::lround(length / scallop)));
    const double ux = (to.x - from.x) / length;
    const double uy = (to.y - from.y) / length;
    const double radius = length / count / 2;
    for (int i = 0; i < count; ++i) {
        const double cx = from.x + ux * radius * (2 * i + 1);
        const double cy = from.y + uy * radius * (2 * i + 1);
        // Both ends are included, so each scallop adds 9 points and its last point coincides with
        // the first of the next, leaving no gap.
        for (int step = 0; step <= kStepsPerScallop; ++step) {
            const double t = std::numbers::pi * step / kStepsPerScallop;
            // From the scallop's start (−u) round through the left normal (uy, −ux) to +u.
            const double along = -std::cos(t) * radius;
            const double across = std::sin(t) * radius;
            outline.push_back({cx + ux * along + uy * across, cy + uy * along - ux * across});
        }
    }
}

}  // namespace

render::Color revisionCloudColor() {
    return {0.85, 0.1, 0.75, 1};
}

std::vector<render::Point> revisionCloudOutline(render::Rect box, double scallop) {
    std::vector<render::Point> outline;
    // Written as negated comparisons so that NaN is rejected along with zero and negative sizes.
    if (!(box.width > 0) || !(box.height > 0) || !(scallop > 0)) return outline;
    // The first corner is repeated at the end so that the pairwise loop also covers the left side.
    const std::array<render::Point, 5> corners{
        render::Point{box.x, box.y}, render::Point{box.x + box.width, box.y},
        render::Point{box.x + box.width, box.y + box.height},
        render::Point{box.x, box.y + box.height}, render::Point{box.x, box.y}};
    for (std::size_t i = 0; i + 1 < corners.size(); ++i) {
        appendSide(outline, corners[i], corners[i + 1], scallop);
    }
    return outline;
}

void drawRevisionClouds(render::GraphicsContext& cg, const std::vector<render::Rect>& boxes,
                        double lineWidth) {
    cg.save();
    cg.setStrokeColor(revisionCloudColor());
    cg.setLineWidth(lineWidth);
    cg.setLineJoin(render::LineJoin::round);
    cg.setLineCap(render::LineCap::round);
    for (const render::Rect& box : boxes) {
        const std::vector<render::Point> outline = revisionCloudOutline(box);
        // An empty box has no first point, and front() on an empty vector is undefined.
        if (outline.empty()) continue;
        cg.beginPath();
        cg.moveTo(outline.front().x, outline.front().y);
        for (const render::Point& point : outline) cg.lineTo(point.x, point.y);
        cg.closePath();
        cg.strokePath();
    }
    cg.restore();
}

}  // namespace kestrin::revision
