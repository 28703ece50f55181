// When a server element counts as the same markup as another element of its kind. Elements
// carry no ids, so the merge matches them by position within a small distance (in page
// units) and a few key fields; every other field plays no part.
#pragma once

#include "model/PhotoAnnotation.h"
#include "model/PinAnnotation.h"
#include "model/ShapeAnnotation.h"
#include "model/TextAnnotation.h"

namespace kestrin::merge {

// Pins, texts and shape points match within this distance.
inline constexpr double kMatchDistance = 4;
// Photos match within this distance.
inline constexpr double kPhotoMatchDistance = 6;
// A server text is not added when any merged text lies within this distance of it.
inline constexpr double kTextNeighbourDistance = 8;

// Euclidean distance strictly less than `distance`; never true for NaN or infinite input.
bool within(double ax, double ay, double bx, double by, double distance);

// (x, y) within 4, same `type`, colours equal without letter case.
bool pinsMatch(const PinAnnotation& s, const PinAnnotation& e);
// (x, y) within 4, same `text`, `rotation` and `layout`.
bool textsMatch(const TextAnnotation& s, const TextAnnotation& e);
// (x, y) within 8, whatever the content.
bool textsNear(const TextAnnotation& s, const TextAnnotation& e);
// Same `type`, colours equal without letter case, and then: for "pen" and "polygon" equal
// point counts (at least one) with first and last points within 4 and the same `fill`; for
// other types both corner points within 4. A "pen" or "polygon" without points matches an
// equal shape only, so repeated merges do not pile up copies of it.
bool shapesMatch(const ShapeAnnotation& s, const ShapeAnnotation& e);
// (x, y) within 6, and the same `url` or the same `caption`.
bool photosMatch(const PhotoAnnotation& s, const PhotoAnnotation& e);

// A "pen" or "polygon" whose points are absent or empty.
bool isPointlessPointShape(const ShapeAnnotation& shape);

// The two are written alike: the document would spell every field of both the same, so any
// change at all (a new line width, a nudge by a hair, another letter case) tells them apart.
bool writtenAlike(const PinAnnotation& a, const PinAnnotation& b);
bool writtenAlike(const TextAnnotation& a, const TextAnnotation& b);
bool writtenAlike(const ShapeAnnotation& a, const ShapeAnnotation& b);
bool writtenAlike(const PhotoAnnotation& a, const PhotoAnnotation& b);

}  // namespace kestrin::merge
