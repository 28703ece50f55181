// Line endpoint snapping and loop closing: a new line's end snaps onto an existing line's end,
// and a new line that closes a chain of existing lines into a ring yields that ring as polygon
// corners. Only plain lines take part (see `isPlainLine`). All distances are in page units
// (page image points), all points in page coordinates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "editor/EditorTypes.h"
#include "model/ShapeAnnotation.h"

namespace kestrin::editor {

// Tolerances the callers pass: the line gesture and its preview, and the fill command.
inline constexpr double kLineEndpointSnapDistance = 42;
inline constexpr double kLineLoopCornerTolerance = 65;
inline constexpr double kLineLoopCloseTolerance = 60;
inline constexpr double kFillLoopCornerTolerance = 120;
inline constexpr double kFillLoopCloseTolerance = 120;

// Endpoints nearer than this to the excluded point are never snapped to (strictly less).
inline constexpr double kEndpointExcludeRadius = 3;
// Two segment ends at most this far apart are one corner as they stand.
inline constexpr double kCornerJoinGap = 3;
// |cross product| of the two direction vectors (page units squared) at or below which two
// segments count as parallel.
inline constexpr double kParallelCrossLimit = 0.001;
// A corner moves to the crossing of the two lines only when the crossing lies within this
// multiple of the caller's snap distance of both segment ends.
inline constexpr double kCornerReachFactor = 1.3;
// A new line must be at least this long to close a loop.
inline constexpr double kLoopMinNewLineLength = 10;
// Existing lines of this length or shorter never join a loop.
inline constexpr double kLoopMaxIgnoredLineLength = 4;
// Twice the enclosed area (page units squared) must exceed this: 60 square units.
inline constexpr double kLoopMinDoubledArea = 120;
// Chains longer than this are not extended, so a loop has at most one more existing line.
inline constexpr std::size_t kLoopMaxExtendedChainLength = 15;
// Each line of a closing chain, up to kLoopBonusSegmentCap of them, makes it this much
// (page units) more attractive than a chain ending nearer to the new line's end.
inline constexpr double kLoopSegmentBonus = 1.5;
inline constexpr std::size_t kLoopBonusSegmentCap = 8;
// The loop search enters at most this many chains, so that it never stalls the editor.
inline constexpr std::size_t kLoopSearchBudget = 200'000;

// No shape is left out of the loop search.
inline constexpr std::int64_t kNoExcludedShape = -1;

// A line of the page with the direction the search chose for it.
struct DirectedSeg {
    std::int64_t index = 0;  // in the page's shapes
    PagePoint start;
    PagePoint end;

    DirectedSeg reversed() const { return {index, end, start}; }
    friend bool operator==(const DirectedSeg&, const DirectedSeg&) = default;
};

struct ClosableLineLoop {
    std::vector<std::int64_t> shapeIndices;  // the chain's lines, in chain order
    std::vector<PagePoint> vertices;         // the polygon's corners, one more than the lines
    friend bool operator==(const ClosableLineLoop&, const ClosableLineLoop&) = default;
};

struct LineLoopSearch {
    std::optional<ClosableLineLoop> loop;
    std::size_t extendedChains = 0;  // chains the search entered, seeds included
    bool budgetExhausted = false;    // the search stopped early; `loop` is the best found before
};

// Type "line" with no points: the only shapes that snap and close loops. Arrows, rulers, pen
// strokes and lines that carry points never do.
bool isPlainLine(const ShapeAnnotation& shape);

// The endpoint of a plain line nearest to `pt`, at most `maxDist` away, ignoring endpoints
// strictly nearer than kEndpointExcludeRadius to `excludePt`. Lines are examined from the last
// to the first, start before end; of equally near endpoints the last examined wins.
std::optional<PagePoint> findNearestLineEndpoint(const std::vector<ShapeAnnotation>& shapes,
                                                 PagePoint pt, double maxDist,
                                                 std::optional<PagePoint> excludePt);

// The corner where segment p1→p2 arrives and segment p3→p4 leaves: the crossing of their lines
// when it lies within kCornerReachFactor × maxSnapDist of both p2 and p3, otherwise p2 (also
// when p2 and p3 already meet, or the segments are parallel).
PagePoint computeCornerVertex(PagePoint p1, PagePoint p2, PagePoint p3, PagePoint p4,
                              double maxSnapDist);

// The best chain of existing plain lines that the new line S→E closes into a ring: chains grow
// backwards from S, each line's end within `cornerTol` of the previous line's start, and close
// when the last line's start is within `closeTol` of E and the ring encloses enough area. Of
// the closing chains the one whose last start lies nearest E wins, each of its lines up to
// kLoopBonusSegmentCap counting kLoopSegmentBonus nearer; of equal ones the first found. The
// shape at `excludeShapeIndex` (kNoExcludedShape for none) is left out. Deterministic. After
// `maxExtendedChains` chains the search stops and returns the best loop found so far; when the
// whole search needs no more chains than that, the result is that of the unlimited search.
std::optional<ClosableLineLoop> findClosableLineLoop(
    const std::vector<ShapeAnnotation>& shapes, PagePoint newStartPt, PagePoint newEndPt,
    double cornerTol, double closeTol, std::int64_t excludeShapeIndex,
    std::size_t maxExtendedChains = kLoopSearchBudget);

// A "polygon" through `vertices`, its corners (x, y) and (x2, y2) their bounding box; every
// other field at its default for the caller to style.
ShapeAnnotation polygonThrough(const std::vector<PagePoint>& vertices);

// `shapes` without those at `indices`, the others in their order.
std::vector<ShapeAnnotation> shapesWithout(const std::vector<ShapeAnnotation>& shapes,
                                           const std::vector<std::int64_t>& indices);

// The same search, also telling how much work it did and whether the budget cut it short.
LineLoopSearch searchClosableLineLoop(const std::vector<ShapeAnnotation>& shapes,
                                      PagePoint newStartPt, PagePoint newEndPt, double cornerTol,
                                      double closeTol, std::int64_t excludeShapeIndex,
                                      std::size_t maxExtendedChains = kLoopSearchBudget);

}  // namespace kestrin::editor
