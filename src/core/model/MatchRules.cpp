/*
 * Answers two separate questions about a pair of markups. The match functions ask whether two
 * elements stand for the same markup, by a distance test in within followed by a few key fields.
 * The writtenAlike overloads ask whether both would be spelled the same in the document, and hand
 * each field to sameNumber, sameText, sameOptional or a plain ==. No state is kept, so calls may
 * come in any order.
 */
#include "model/MatchRules.h"

#include <cmath>

#include "model/JsonWriter.h"
#include "model/UnicodeText.h"

namespace kestrin::merge {
namespace {

// Numbers are written in their shortest round-trip form, so equal finite numbers are spelled
// alike unless one is a negative zero; every non-finite number is written as null.
bool sameNumber(double a, double b) {
    // NaN and infinity count as alike here, since both end up as null. Without this line NaN would
    // differ even from itself in the comparison below.
    if (!std::isfinite(a) || !std::isfinite(b)) return !std::isfinite(a) && !std::isfinite(b);
    // 0.0 == -0.0 is true, so the sign bit is what tells the two spellings apart.
    return a == b && std::signbit(a) == std::signbit(b);
}

// Unlike bytes can still be written alike: what is not UTF-8 is written as U+FFFD.
bool sameText(const std::string& a, const std::string& b) {
    // Equal bytes are always written alike, so the usual case builds no strings.
    if (a == b) return true;
    std::string first;
    std::string second;
    appendJsonString(first, a);
    appendJsonString(second, b);
    return first == second;
}

// An absent field is left out, so it is written alike only with another absent one.
template <typename T, typename Same>
bool sameOptional(const std::optional<T>& a, const std::optional<T>& b, Same same) {
    // Past this line both hold a value, which the dereferences below need. An absent string and a
    // present empty one differ.
    if (!a || !b) return !a && !b;
    return same(*a, *b);
}

bool samePoints(const std::vector<Point2D>& a, const std::vector<Point2D>& b) {
    // Comes first because the loop indexes b by the size of a. Two empty lists are alike.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!sameNumber(a[i].x, b[i].x) || !sameNumber(a[i].y, b[i].y)) return false;
    }
    return true;
}

}  // namespace

using unicode::canonicallyEqual;
using unicode::equalIgnoringCase;

// With a distance of 4, points (0, 0) and (2, 3) are about 3.61 apart and pass, while (0, 0) and
// (4, 0) are exactly 4 apart and fail.
bool within(double ax, double ay, double bx, double by, double distance) {
    const double dx = ax - bx;
    const double dy = ay - by;
    return std::sqrt(dx * dx + dy * dy) < distance;
}

// A pin nudged by 3 units and then turned or rescaled still counts as the same pin.
bool pinsMatch(const PinAnnotation& s, const PinAnnotation& e) {
    return within(s.x, s.y, e.x, e.y, kMatchDistance) && canonicallyEqual(s.type, e.type) &&
           equalIgnoringCase(s.color, e.color);
}

// Rotation must be exactly equal; only the position has a tolerance.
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
    // Must come before the point tests, since such a shape has no first or last point to measure.
    if (isPointlessPointShape(s)) return s == e;
    if (!canonicallyEqual(s.type, e.type) || !equalIgnoringCase(s.color, e.color)) return false;
    if (s.isPointBased()) {
        // s has at least one point by now, so equal sizes mean e has one too; front() and back()
        // below rely on that.
        if (!s.points || !e.points || s.points->size() != e.points->size()) return false;
        const auto& sp = *s.points;
        const auto& ep = *e.points;
        // Only the ends are measured: two 50-point strokes that take different paths between close
        // ends still match.
        return within(sp.front().x, sp.front().y, ep.front().x, ep.front().y, kMatchDistance) &&
               within(sp.back().x, sp.back().y, ep.back().x, ep.back().y, kMatchDistance) &&
               s.fill == e.fill;
    }
    // Corners are compared in stored order, so (0, 0)-(100, 50) does not match the same box stored
    // as (100, 50)-(0, 0).
    return within(s.x, s.y, e.x, e.y, kMatchDistance) &&
           within(s.x2, s.y2, e.x2, e.y2, kMatchDistance);
}

// Either field is enough, so a photo keeps its match when only its caption is reworded or only its
// url changes.
bool photosMatch(const PhotoAnnotation& s, const PhotoAnnotation& e) {
    return within(s.x, s.y, e.x, e.y, kPhotoMatchDistance) &&
           (canonicallyEqual(s.url, e.url) || canonicallyEqual(s.caption, e.caption));
}

// Field by field, in the order writeJson writes them.
bool writtenAlike(const PinAnnotation& a, const PinAnnotation& b) {
    // A field added to writeJson has to be added to its overload here too, or a change in it would
    // go unnoticed.
    return sameNumber(a.x, b.x) && sameNumber(a.y, b.y) && sameText(a.type, b.type) &&
           sameText(a.baseType, b.baseType) && sameText(a.color, b.color) &&
           sameNumber(a.scale, b.scale) && sameNumber(a.rotation, b.rotation) &&
           sameOptional(a.note, b.note, sameText) && sameOptional(a.status, b.status, sameText) &&
           a.userId == b.userId;
}

bool writtenAlike(const TextAnnotation& a, const TextAnnotation& b) {
    return sameNumber(a.x, b.x) && sameNumber(a.y, b.y) && sameText(a.text, b.text) &&
           sameText(a.color, b.color) && sameOptional(a.bgColor, b.bgColor, sameText) &&
           a.hasBorder == b.hasBorder && sameOptional(a.borderColor, b.borderColor, sameText) &&
           sameNumber(a.borderWidth, b.borderWidth) && a.fontSize == b.fontSize &&
           sameText(a.fontWeight, b.fontWeight) && sameText(a.fontFamily, b.fontFamily) &&
           a.rotation == b.rotation && a.origRotation == b.origRotation &&
           sameText(a.layout, b.layout) && a.isPdfReplacement == b.isPdfReplacement &&
           sameNumber(a.origWidth, b.origWidth) && sameNumber(a.boxLeft, b.boxLeft) &&
           sameNumber(a.boxRight, b.boxRight) && sameNumber(a.boxTop, b.boxTop) &&
           sameNumber(a.boxBottom, b.boxBottom) &&
           sameOptional(a.wrapWidth, b.wrapWidth, sameNumber) && a.userId == b.userId;
}

bool writtenAlike(const ShapeAnnotation& a, const ShapeAnnotation& b) {
    // An absent point list differs from a present empty one here, though isPointlessPointShape
    // treats them the same. The line style is compared as text, so an unknown value differs from
    // none even if both draw solid.
    return sameText(a.type, b.type) && sameNumber(a.x, b.x) && sameNumber(a.y, b.y) &&
           sameNumber(a.x2, b.x2) && sameNumber(a.y2, b.y2) &&
           sameOptional(a.points, b.points, samePoints) && sameText(a.color, b.color) &&
           a.fill == b.fill && a.isClosed == b.isClosed && sameText(a.orientation, b.orientation) &&
           sameNumber(a.rotation, b.rotation) && sameNumber(a.lineWidth, b.lineWidth) &&
           sameOptional(a.lineStyle, b.lineStyle, sameText) && a.userId == b.userId;
}

bool writtenAlike(const PhotoAnnotation& a, const PhotoAnnotation& b) {
    return sameNumber(a.x, b.x) && sameNumber(a.y, b.y) && sameText(a.url, b.url) &&
           sameOptional(a.localPath, b.localPath, sameText) && sameText(a.caption, b.caption) &&
           sameNumber(a.scale, b.scale) && sameNumber(a.rotation, b.rotation) &&
           a.userId == b.userId;
}

}  // namespace kestrin::merge
