/*
 * Reduces raw differing regions to the boxes worth reporting and scores how much of the page they
 * leave untouched. countedChanges filters by ink, clips, merges, widens, clips again and sorts,
 * and the order of these steps matters. alignmentConfidence then takes boxes like these and
 * subtracts their share of the common area from 1.
 */
#include "revision/ChangeRegions.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>

namespace kestrin::revision {
namespace {

render::Rect united(render::Rect a, render::Rect b) {
    const double left = std::min(a.x, b.x);
    const double top = std::min(a.y, b.y);
    const double right = std::max(a.x + a.width, b.x + b.width);
    const double bottom = std::max(a.y + a.height, b.y + b.height);
    return {left, top, right - left, bottom - top};
}

std::optional<render::Rect> intersected(render::Rect a, render::Rect b) {
    const double left = std::max(a.x, b.x);
    const double top = std::max(a.y, b.y);
    const double right = std::min(a.x + a.width, b.x + b.width);
    const double bottom = std::min(a.y + a.height, b.y + b.height);
    // Boxes that merely touch share no area and count as not intersecting.
    if (right <= left || bottom <= top) return std::nullopt;
    return render::Rect{left, top, right - left, bottom - top};
}

render::Rect widened(render::Rect box, double by) {
    return {box.x - by, box.y - by, box.width + 2 * by, box.height + 2 * by};
}

// Merges boxes within `gap` of each other until none are; each pass joins every pair it can.
std::vector<render::Rect> merged(std::vector<render::Rect> boxes, double gap) {
    bool joined = true;
    // One pass is not enough, since a box that grew may now reach one already placed. With a gap
    // of 40 and boxes spanning x 0–10, 100–110 and 50–60 on one row, the first pass joins the
    // third to the first (0–60), and only the second pass joins that to 100–110. Each joining pass
    // shortens the list, so the loop ends.
    while (joined) {
        joined = false;
        std::vector<render::Rect> next;
        for (const render::Rect& box : boxes) {
            auto near = std::find_if(next.begin(), next.end(), [&](const render::Rect& other) {
                return gapBetween(box, other) <= gap;
            });
            if (near == next.end()) {
                next.push_back(box);
            } else {
                *near = united(*near, box);
                joined = true;
            }
        }
        boxes = std::move(next);
    }
    return boxes;
}

}  // namespace

bool contains(render::Rect outer, render::Rect inner) {
    return inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

double gapBetween(render::Rect a, render::Rect b) {
    // On each axis at most one difference is positive, and the 0 covers boxes that overlap there.
    // Boxes 30 apart across and 40 down are 50 apart.
    const double gapX = std::max({0.0, a.x - (b.x + b.width), b.x - (a.x + a.width)});
    const double gapY = std::max({0.0, a.y - (b.y + b.height), b.y - (a.y + a.height)});
    return std::hypot(gapX, gapY);
}

double alignmentConfidence(const std::vector<render::Rect>& changes, render::Rect commonArea) {
    const double whole = commonArea.width * commonArea.height;
    // Written as a negation so that a NaN area gives 0 as well as an empty one.
    if (!(whole > 0)) return 0;
    double changed = 0;
    for (const render::Rect& box : changes) {
        if (const auto inside = intersected(box, commonArea)) {
            // Areas are added without removing overlaps. The default rules keep counted boxes
            // apart: they are more than 40 from each other before each grows by 4.
            changed += inside->width * inside->height;
        }
    }
    return std::clamp(1 - changed / whole, 0.0, 1.0);
}

std::vector<render::Rect> countedChanges(const std::vector<DifferingRegion>& regions,
                                         render::Rect commonArea, const ChangeRules& rules) {
    std::vector<render::Rect> kept;
    for (const DifferingRegion& region : regions) {
        // A region with exactly the minimum ink is kept, and one whose ink is NaN is dropped.
        if (!(region.inkArea >= rules.minInkArea)) continue;
        if (const auto inside = intersected(region.box, commonArea)) kept.push_back(*inside);
    }
    std::vector<render::Rect> boxes;
    for (const render::Rect& box : merged(std::move(kept), rules.mergeGap)) {
        // The margin is added after merging, so it does not bring boxes within the merge gap; the
        // second clip cuts off what it pushed past the common area.
        if (const auto inside = intersected(widened(box, rules.margin), commonArea)) {
            boxes.push_back(*inside);
        }
    }
    std::sort(boxes.begin(), boxes.end(), [](const render::Rect& a, const render::Rect& b) {
        return std::tie(a.y, a.x) < std::tie(b.y, b.x);
    });
    return boxes;
}

}  // namespace kestrin::revision
