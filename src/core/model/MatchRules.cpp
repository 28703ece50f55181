/*
 * Each test compares one element with another of its kind, pairing a distance check with the few
 * fields that identify the kind. All distances go through within, and text is compared by Unicode
 * canonical equivalence, or without letter case for colours. The functions keep no state and
 * change nothing.
 */
#include "model/MatchRules.h"

#include <cmath>

#include "model/UnicodeText.h"

namespace kestrin::merge {

using unicode::canonicallyEqual;
using unicode::equalIgnoringCase;

bool within(double ax, double ay, double bx, double by, double distance) {
    const double dx = ax - bx;
    const double dy = ay - by;
    // Offsets of 2 and 3 give about 3.61 and match at distance 4; an offset of exactly 4 does not.
    // A NaN makes the comparison false.
    return std::sqrt(dx * dx + dy * dy) < distance;
}

bool pinsMatch(const PinAnnotation& s, const PinAnnotation& e) {
    return within(s.x, s.y, e.x, e.y, kMatchDistance) && canonicallyEqual(s.type, e.type) &&
           equalIgnoringCase(s.color, e.color);
}

bool textsMatch(const TextAnnotation& s, const TextAnnotation& e) {
    return within(s.x, s.y, e.x, e.y, kMatchDistance) && canonicallyEqual(s.text, e.text) &&
           s.rotation == e.rotation && canonicallyEqual(s.layout, e.layout);
}

bool textsNear(const TextAnnotation& s, const TextAnnotation& e) {
    return within(s.x, s.y, e.x, e.y, kTextNeighbourDistance);
}

bool isPointlessPointShape(const ShapeAnnotation& shape) {
    return shape.isPointBased() && (!shape.points || shape.points->empty());
}

bool shapesMatch(const ShapeAnnotation& s, const ShapeAnnotation& e) {
    // Must come first: front() and back() below are undefined on an empty list. Past this line a
    // point-based s has points, so the equal-size check also guarantees that e has some.
    if (isPointlessPointShape(s)) return s == e;
    if (!canonicallyEqual(s.type, e.type) || !equalIgnoringCase(s.color, e.color)) return false;
    if (s.isPointBased()) {
        if (!s.points || !e.points || s.points->size() != e.points->size()) return false;
        const auto& sp = *s.points;
        const auto& ep = *e.points;
        // Points between the first and last are not compared, only their number.
        return within(sp.front().x, sp.front().y, ep.front().x, ep.front().y, kMatchDistance) &&
               within(sp.back().x, sp.back().y, ep.back().x, ep.back().y, kMatchDistance) &&
               s.fill == e.fill;
    }
    // Corners are compared in their stored order, so a long line drawn from the other end does not
    // match.
    return within(s.x, s.y, e.x, e.y, kMatchDistance) &&
           within(s.x2, s.y2, e.x2, e.y2, kMatchDistance);
}

bool photosMatch(const PhotoAnnotation& s, const PhotoAnnotation& e) {
    // Either field is enough, so a photo with a different url is still recognised by its caption.
    return within(s.x, s.y, e.x, e.y, kPhotoMatchDistance) &&
           (canonicallyEqual(s.url, e.url) || canonicallyEqual(s.caption, e.caption));
}

}  // namespace kestrin::merge
