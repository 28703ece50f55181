// Smart snapping: while an element moves, its centre jumps into line with the centres of
// elements of its own kind (same height or same x), and a guide records which peers it lines
// up with so the canvas can draw it. All distances are in page coordinates.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/EditorTypes.h"
#include "model/PageAnnotations.h"
#include "render/GraphicsContext.h"

namespace kestrin::editor {

// Tolerances of a selection being moved, and of a selection at rest (which only shows the guide
// of an element that already sits in line).
inline constexpr double kMoveSnapTolerance = 14;
inline constexpr double kMoveGuideTolerance = 68;
inline constexpr double kRestingSnapTolerance = 2.5;
inline constexpr double kRestingGuideTolerance = 2.5;

// Two centres within this of each other on an axis are in line on it.
inline constexpr double kPeerAlignmentTolerance = 3.5;
// Taken off the distance of an alignment that has company, so a row beats a lone peer at about
// the same distance.
inline constexpr double kAlignmentCompanyBonus = 5;
// Alignments whose (bonus-adjusted) distances differ by no more than this count as equally near.
inline constexpr double kAlignmentTieDistance = 2.5;
// A guide is not worth drawing when the element's centre is this close to its primary peer's.
inline constexpr double kMinGuideDistance = 4;
// Up to this distance from the alignment, the guide shows the element as sitting on it.
inline constexpr double kGuideSnappedDistance = 1.5;
// Times the snap tolerance: how far the alignment with more peers is still preferred.
inline constexpr double kCrowdedAlignmentReachFactor = 1.8;

// The peer sizes snapping uses: half extents of shapes and texts never below these; pins are
// squares of kPinPeerHalfExtent × their scale (scale never below kPinPeerMinScale).
inline constexpr double kShapePeerMinHalfExtent = 12;
inline constexpr double kTextPeerMinHalfWidth = 12;
inline constexpr double kTextPeerMinHalfHeight = 9;
inline constexpr double kPinPeerHalfExtent = 20;
inline constexpr double kPinPeerMinScale = 0.5;

// Type keys name an element's peers: "shape:" + shape type, "pin:" + pin base type, or "text".
std::string elementTypeKey(const ShapeAnnotation& shape);
std::string elementTypeKey(const PinAnnotation& pin);
std::string elementTypeKey(const TextAnnotation& text);
// The key of the element `ref` names on `page`; none when it names nothing there.
std::optional<std::string> elementTypeKey(const PageAnnotations& page,
                                          const SelectedElementRef& ref);

// The geometries of the peers of `typeKey` on `page`, in list order, leaving out the element
// `excludeRef` names. Pins of the key's base type, or every pin when the page has none of it.
// An unknown key has no peers.
std::vector<ElementGeometry> getAllSameTypeGeometries(
    const PageAnnotations& page, std::string_view typeKey,
    const std::optional<SelectedElementRef>& excludeRef, const render::TextMeasurer& measurer);

// One axis's alignment: its primary peer (the one nearest the target) and every peer in line
// with the chosen candidate, the primary among them, in candidate order.
struct AxisAlignment {
    ElementGeometry primary;
    std::vector<ElementGeometry> peers;
    friend bool operator==(const AxisAlignment&, const AxisAlignment&) = default;
};

// The best alignment on one axis (isHorizontal: same y; otherwise same x) among candidates
// whose centre lies within maxTol of the target on that axis; none when none does.
std::optional<AxisAlignment> findBestAxisAlignment(double targetCx, double targetCy,
                                                   const std::vector<ElementGeometry>& candidates,
                                                   bool isHorizontal, double maxTol);

struct SmartSnapResult {
    double cx = 0;  // the snapped centre
    double cy = 0;
    std::optional<SmartAlignmentGuide> guide;
    friend bool operator==(const SmartSnapResult&, const SmartSnapResult&) = default;
};

// Snaps a centre (rawCx, rawCy) of an element of half extents halfW × halfH to its peers within
// snapTol on each axis, and picks the guide among alignments within guideTol of the snapped
// centre.
SmartSnapResult computeSmartSnap(const PageAnnotations& page, std::string_view typeKey,
                                 const std::optional<SelectedElementRef>& excludeRef, double rawCx,
                                 double rawCy, double halfW, double halfH, double snapTol,
                                 double guideTol, const render::TextMeasurer& measurer);

}  // namespace kestrin::editor
