// Endpoint snapping and the closable-loop search over a page's plain lines.
//
// The loop search is an exhaustive depth-first search over chains of up to 16 lines that
// returns exactly what the plain search returns, skipping only work that cannot change that:
// lines without a finite length, chains that could no longer reach a line starting near E, and
// everything once no chain could score below the best one found. Which lines extend a chain
// depends only on its free end, so that list is made once per directed line, from a grid of
// line ends. A work budget bounds whatever is left.
#include "editor/LineLoops.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace kestrin::editor {
namespace {

double distance(PagePoint a, PagePoint b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// hypot(dx, dy) is never below |dx| or |dy|, so a point outside the box is beyond `tol`
// without computing the distance. NaN differences pass and are decided by the distance.
bool insideBox(PagePoint a, PagePoint b, double tol) {
    return !(std::fabs(a.x - b.x) > tol) && !(std::fabs(a.y - b.y) > tol);
}

bool within(PagePoint a, PagePoint b, double tol) {
    return insideBox(a, b, tol) && distance(a, b) <= tol;
}

double cross(PagePoint a, PagePoint b) {
    return a.x * b.y - b.x * a.y;
}

PagePoint startPoint(const ShapeAnnotation& s) {
    return {s.x, s.y};
}
PagePoint endPoint(const ShapeAnnotation& s) {
    return {s.x2, s.y2};
}

// The lines that may join a loop, from the last shape to the first. A line whose length is
// not a number has a NaN end, and a chain reaching a NaN end can neither close nor go on, so
// leaving it out changes no result.
std::vector<DirectedSeg> loopSegments(const std::vector<ShapeAnnotation>& shapes,
                                      std::int64_t excludeShapeIndex) {
    std::vector<DirectedSeg> segs;
    for (std::size_t i = shapes.size(); i-- > 0;) {
        const ShapeAnnotation& s = shapes[i];
        const auto index = static_cast<std::int64_t>(i);
        if (index == excludeShapeIndex || !isPlainLine(s)) continue;
        const DirectedSeg seg{index, startPoint(s), endPoint(s)};
        if (insideBox(seg.start, seg.end, kLoopMaxIgnoredLineLength) &&
            !(distance(seg.start, seg.end) > kLoopMaxIgnoredLineLength)) {
            continue;
        }
        segs.push_back(seg);
    }
    return segs;
}

// How segment g continues a chain whose free end is `from`: as drawn when its end is within
// `tol` and no farther than its start, otherwise reversed when its start is within `tol`.
enum class Link { none, asDrawn, reversed };

Link linkFrom(PagePoint from, const DirectedSeg& g, double tol) {
    if (insideBox(from, g.end, tol)) {
        const double d = distance(from, g.end);
        if (d <= tol && d <= distance(from, g.start)) return Link::asDrawn;
    }
    return within(from, g.start, tol) ? Link::reversed : Link::none;
}

// A directed line is a node `2 × position + reversed`, position being its place in the segment
// list, so that ascending nodes are in segment order. Its start is one end of its line.
PagePoint nodeStart(const std::vector<DirectedSeg>& segs, std::uint32_t node) {
    const DirectedSeg& g = segs[node >> 1];
    return (node & 1) ? g.end : g.start;
}

PagePoint nodeEnd(const std::vector<DirectedSeg>& segs, std::uint32_t node) {
    const DirectedSeg& g = segs[node >> 1];
    return (node & 1) ? g.start : g.end;
}

// Buckets of nodes by the cell of their start, so that the lines near a point are found
// without looking at the whole page. Cells are twice the tolerance wide, which keeps every
// start within the tolerance of a point in the 3 × 3 cells around it despite rounding. Cell
// numbers are only trusted up to a limit: starts beyond it are left out, and a point beyond
// half of it is answered with every node, so no start near it can be missed.
class EndpointGrid {
public:
    EndpointGrid(const std::vector<DirectedSeg>& segs, double tol)
        : cell_(tol > 0.5 ? 2 * tol : 1.0),
          nodeCount_(static_cast<std::uint32_t>(2 * segs.size())) {
        std::uint32_t buckets = 1;
        while (buckets < nodeCount_) buckets <<= 1;
        mask_ = buckets - 1;
        std::vector<std::uint32_t> bucketOfNode(nodeCount_, buckets);
        bucketStart_.assign(buckets + 1, 0);
        for (std::uint32_t node = 0; node < nodeCount_; ++node) {
            std::int64_t cx = 0;
            std::int64_t cy = 0;
            if (cellOf(nodeStart(segs, node), kLargestCell, cx, cy)) {
                bucketOfNode[node] = bucketOf(cx, cy);
                ++bucketStart_[bucketOfNode[node]];
            }
        }
        // Counts become bucket ends, and placing the nodes backwards turns them into starts.
        for (std::uint32_t b = 1; b <= buckets; ++b) bucketStart_[b] += bucketStart_[b - 1];
        items_.resize(bucketStart_[buckets]);
        for (std::uint32_t node = nodeCount_; node-- > 0;) {
            if (bucketOfNode[node] < buckets) items_[--bucketStart_[bucketOfNode[node]]] = node;
        }
    }

    // Every node whose start may lie within the tolerance of `p`, and maybe others; when
    // `ordered`, ascending and without repeats.
    void nodesNear(PagePoint p, bool ordered, std::vector<std::uint32_t>& out) const {
        out.clear();
        std::int64_t cx = 0;
        std::int64_t cy = 0;
        if (!cellOf(p, kLargestCell / 2, cx, cy)) {
            for (std::uint32_t node = 0; node < nodeCount_; ++node) out.push_back(node);
            return;
        }
        for (std::int64_t dy = -1; dy <= 1; ++dy) {
            for (std::int64_t dx = -1; dx <= 1; ++dx) {
                const std::uint32_t b = bucketOf(cx + dx, cy + dy);
                out.insert(out.end(), items_.begin() + bucketStart_[b],
                           items_.begin() + bucketStart_[b + 1]);
            }
        }
        if (!ordered) return;
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
    }

private:
    // Cell numbers this large are still exact to well within a cell and far from overflow.
    static constexpr double kLargestCell = 1e15;

    bool cellOf(PagePoint p, double limit, std::int64_t& cx, std::int64_t& cy) const {
        const double qx = std::floor(p.x / cell_);
        const double qy = std::floor(p.y / cell_);
        if (!(std::fabs(qx) < limit && std::fabs(qy) < limit)) return false;
        cx = static_cast<std::int64_t>(qx);
        cy = static_cast<std::int64_t>(qy);
        return true;
    }

    std::uint32_t bucketOf(std::int64_t cx, std::int64_t cy) const {
        std::uint64_t h = static_cast<std::uint64_t>(cx) * 0x9E3779B97F4A7C15ULL ^
                          static_cast<std::uint64_t>(cy) * 0xC2B2AE3D27D4EB4FULL;
        h ^= h >> 31;
        return static_cast<std::uint32_t>(h) & mask_;
    }

    double cell_;
    std::uint32_t nodeCount_;
    std::uint32_t mask_ = 0;
    std::vector<std::uint32_t> bucketStart_;
    std::vector<std::uint32_t> items_;
};

// The depth-first search over chains. Besides the budget it stops, or skips a chain, only when
// no chain it could still build can score strictly below the best found: every score is at
// least the closing gap minus the largest bonus, and a chain must reach a line starting near E
// within the lines it has left.
class LoopSearcher {
public:
    LoopSearcher(const std::vector<DirectedSeg>& segs, PagePoint s, PagePoint e, double cornerTol,
                 double closeTol, std::size_t budget)
        : segs_(segs),
          s_(s),
          e_(e),
          cornerTol_(cornerTol),
          closeTol_(closeTol),
          budget_(budget),
          successorsAt_(2 * segs.size(), kUnknown),
          successorCount_(2 * segs.size(), 0),
          onPath_(segs.size(), 0) {
        path_.reserve(kLongestChain);
        crossPrefix_.reserve(kLongestChain);
        for (std::uint32_t node = 0; node < 2 * segs.size(); ++node) {
            const PagePoint start = nodeStart(segs, node);
            if (within(e, start, closeTol)) {
                goals_.push_back(node);
                goalGaps_.push_back(distance(e, start));
            }
        }
        usefulGoals_ = goals_.size();
    }

    void run() {
        if (goals_.empty()) return;  // nothing could close
        for (std::uint32_t pos = 0; pos < segs_.size(); ++pos) {
            const DirectedSeg& g = segs_[pos];
            bool forward = false;
            if (insideBox(s_, g.end, cornerTol_)) {
                const double v = distance(s_, g.end);
                forward = v <= cornerTol_ && v <= distance(s_, g.start);
            }
            // Both directions of one line may seed a chain: unlike an extension, a seed has
            // no "otherwise" between them.
            if (forward && !seed(2 * pos)) return;
            if (within(s_, g.start, cornerTol_) && !seed(2 * pos + 1)) return;
        }
    }

    const std::vector<std::uint32_t>& bestPath() const { return bestPath_; }
    std::size_t chains() const { return chains_; }
    bool exhausted() const { return exhausted_; }

    DirectedSeg directed(std::uint32_t node) const {
        const DirectedSeg& g = segs_[node >> 1];
        return (node & 1) ? g.reversed() : g;
    }

private:
    static constexpr std::uint32_t kUnknown = std::numeric_limits<std::uint32_t>::max();
    static constexpr std::size_t kLongestChain = kLoopMaxExtendedChainLength + 1;
    static constexpr std::uint8_t kOutOfReach = std::numeric_limits<std::uint8_t>::max();
    // Small searches end before the reach of the goals would pay for itself.
    static constexpr std::size_t kChainsBeforeReach = 64;

    PagePoint startOf(std::uint32_t node) const { return nodeStart(segs_, node); }

    bool finished() const { return exhausted_ || hopeless_; }

    // A chain of `length` lines ending in `node` can still close within the longest chain.
    bool canReachGoal(std::uint32_t node, std::size_t length) const {
        return !reachKnown_ || length + hopsToGoal_[node] <= kLongestChain;
    }

    // False when the search is over.
    bool seed(std::uint32_t node) {
        if (!canReachGoal(node, 1)) return true;
        crossPrefix_.assign(1, 0.0);
        if (!enter(node)) return false;
        extend();
        leave(node);
        return !finished();
    }

    bool enter(std::uint32_t node) {
        if (chains_ == budget_) {
            exhausted_ = true;
            return false;
        }
        ++chains_;
        if (chains_ == kChainsBeforeReach) computeReach();
        if (!path_.empty()) {
            crossPrefix_.push_back(crossPrefix_.back() +
                                   cross(startOf(path_.back()), startOf(node)));
        }
        path_.push_back(node);
        onPath_[node >> 1] = 1;
        return true;
    }

    void leave(std::uint32_t node) {
        onPath_[node >> 1] = 0;
        path_.pop_back();
        if (crossPrefix_.size() > 1) crossPrefix_.pop_back();
    }

    void extend() {
        const std::uint32_t last = path_.back();
        const std::size_t length = path_.size();
        if (length >= 2) scoreIfClosing(startOf(last), length);
        if (hopeless_ || length > kLoopMaxExtendedChainLength) return;
        const std::uint32_t first = successors(last);
        const std::uint32_t count = successorCount_[last];
        // Indices, not iterators: deeper calls append to the pool.
        for (std::uint32_t i = first; i < first + count; ++i) {
            const std::uint32_t next = pool_[i];
            if (onPath_[next >> 1] || !canReachGoal(next, length + 1)) continue;
            if (!enter(next)) return;
            extend();
            leave(next);
            if (finished()) return;
        }
    }

    void scoreIfClosing(PagePoint lastStart, std::size_t length) {
        const double gap = distance(e_, lastStart);
        if (!(gap <= closeTol_)) return;
        // The shoelace sum over the chain's starts and S, added up in corner order so that it
        // comes out bit for bit as summing the corner list would.
        const double twiceArea =
            crossPrefix_.back() + cross(lastStart, s_) + cross(s_, startOf(path_.front()));
        if (!(std::fabs(twiceArea) > kLoopMinDoubledArea)) return;
        const double score =
            gap - kLoopSegmentBonus * static_cast<double>(std::min(length, kLoopBonusSegmentCap));
        if (!(score < bestScore_)) return;
        bestScore_ = score;
        bestPath_ = path_;
        const std::size_t before = usefulGoals_;
        usefulGoals_ = 0;
        for (const double g : goalGaps_) usefulGoals_ += canStillImprove(g) ? 1 : 0;
        hopeless_ = usefulGoals_ == 0;
        if (reachKnown_ && !hopeless_ && usefulGoals_ < before) computeReach();
    }

    // A chain closing at a gap of `gap` scores at least gap minus the largest bonus.
    bool canStillImprove(double gap) const {
        return gap - kLoopSegmentBonus * static_cast<double>(kLoopBonusSegmentCap) < bestScore_;
    }

    // Offset of the node's successors in the pool, worked out on first use. Which lines extend
    // a chain depends only on its free end, so each directed line's list is made once.
    std::uint32_t successors(std::uint32_t node) {
        if (successorsAt_[node] != kUnknown) return successorsAt_[node];
        const PagePoint from = startOf(node);
        const std::uint32_t own = node >> 1;
        gridNear(from, true);
        const auto first = static_cast<std::uint32_t>(pool_.size());
        std::uint32_t previous = kUnknown;
        for (const std::uint32_t candidate : near_) {
            const std::uint32_t pos = candidate >> 1;
            if (pos == previous || pos == own) continue;  // own line: always on the chain
            previous = pos;
            const Link link = linkFrom(from, segs_[pos], cornerTol_);
            if (link != Link::none) pool_.push_back(2 * pos + (link == Link::reversed ? 1 : 0));
        }
        successorsAt_[node] = first;
        successorCount_[node] = static_cast<std::uint32_t>(pool_.size()) - first;
        return first;
    }

    void gridNear(PagePoint p, bool ordered) {
        if (!grid_) grid_.emplace(segs_, cornerTol_);
        grid_->nodesNear(p, ordered, near_);
    }

    // Fewest further lines from each node to a line that starts near E and could still beat
    // the best score, ignoring which lines a chain has used: breadth first, backwards from
    // those lines. A chain reaches `node` from line X when X's start links to it, and that
    // start lies within the tolerance of the node's end.
    void computeReach() {
        hopsToGoal_.assign(2 * segs_.size(), kOutOfReach);
        std::vector<std::uint32_t> queue;
        usefulGoals_ = 0;
        for (std::size_t i = 0; i < goals_.size(); ++i) {
            if (!canStillImprove(goalGaps_[i])) continue;
            ++usefulGoals_;
            hopsToGoal_[goals_[i]] = 0;
            queue.push_back(goals_[i]);
        }
        for (std::size_t head = 0; head < queue.size(); ++head) {
            const std::uint32_t node = queue[head];
            const std::uint8_t hops = hopsToGoal_[node];
            if (hops + 1u >= kLongestChain) continue;  // a chain has at least one line already
            const std::uint32_t pos = node >> 1;
            const Link wanted = (node & 1) ? Link::reversed : Link::asDrawn;
            gridNear(nodeEnd(segs_, node), false);
            for (const std::uint32_t from : near_) {
                if ((from >> 1) == pos || hopsToGoal_[from] != kOutOfReach) continue;
                if (linkFrom(startOf(from), segs_[pos], cornerTol_) != wanted) continue;
                hopsToGoal_[from] = static_cast<std::uint8_t>(hops + 1);
                queue.push_back(from);
            }
        }
        reachKnown_ = true;
    }

    const std::vector<DirectedSeg>& segs_;
    PagePoint s_;
    PagePoint e_;
    double cornerTol_;
    double closeTol_;
    std::size_t budget_;

    std::optional<EndpointGrid> grid_;
    std::vector<std::uint32_t> near_;
    std::vector<std::uint32_t> successorsAt_;
    std::vector<std::uint32_t> successorCount_;
    std::vector<std::uint32_t> pool_;

    // Nodes whose start lies within the closing tolerance of E, and those distances.
    std::vector<std::uint32_t> goals_;
    std::vector<double> goalGaps_;
    std::size_t usefulGoals_ = 0;
    bool hopeless_ = false;
    bool reachKnown_ = false;
    std::vector<std::uint8_t> hopsToGoal_;

    std::vector<char> onPath_;
    std::vector<std::uint32_t> path_;
    // crossPrefix_[i]: shoelace terms between the starts of path_[0..i], summed in order.
    std::vector<double> crossPrefix_;
    double bestScore_ = std::numeric_limits<double>::max();
    std::vector<std::uint32_t> bestPath_;
    std::size_t chains_ = 0;
    bool exhausted_ = false;
};

ClosableLineLoop loopThrough(const std::vector<DirectedSeg>& chain, PagePoint s, PagePoint e,
                             double cornerTol) {
    ClosableLineLoop loop;
    const std::size_t n = chain.size();
    loop.shapeIndices.reserve(n);
    for (const DirectedSeg& seg : chain) loop.shapeIndices.push_back(seg.index);
    loop.vertices.reserve(n + 1);
    const DirectedSeg& lastSeg = chain.back();
    loop.vertices.push_back(computeCornerVertex(s, e, lastSeg.start, lastSeg.end, cornerTol));
    loop.vertices.push_back(computeCornerVertex(chain[0].start, chain[0].end, s, e, cornerTol));
    for (std::size_t k = 1; k < n; ++k) {
        loop.vertices.push_back(computeCornerVertex(
            chain[k].start, chain[k].end, chain[k - 1].start, chain[k - 1].end, cornerTol));
    }
    return loop;
}

}  // namespace

bool isPlainLine(const ShapeAnnotation& shape) {
    // Byte equality is canonical equality here: no other text is canonically equivalent to
    // the ASCII "line".
    return shape.type == "line" && (!shape.points || shape.points->empty());
}

std::optional<PagePoint> findNearestLineEndpoint(const std::vector<ShapeAnnotation>& shapes,
                                                 PagePoint pt, double maxDist,
                                                 std::optional<PagePoint> excludePt) {
    std::optional<PagePoint> best;
    double bestDist = maxDist;
    for (std::size_t i = shapes.size(); i-- > 0;) {
        const ShapeAnnotation& shape = shapes[i];
        if (!isPlainLine(shape)) continue;
        for (const PagePoint candidate : {startPoint(shape), endPoint(shape)}) {
            if (!insideBox(pt, candidate, bestDist)) continue;
            const double d = distance(pt, candidate);
            if (!(d <= bestDist)) continue;
            if (excludePt && distance(*excludePt, candidate) < kEndpointExcludeRadius) continue;
            best = candidate;
            bestDist = d;
        }
    }
    return best;
}

PagePoint computeCornerVertex(PagePoint p1, PagePoint p2, PagePoint p3, PagePoint p4,
                              double maxSnapDist) {
    if (distance(p2, p3) <= kCornerJoinGap) return p2;
    const double d = (p2.x - p1.x) * (p4.y - p3.y) - (p2.y - p1.y) * (p4.x - p3.x);
    // A NaN `d` falls through and yields a NaN crossing, which is never within reach.
    if (std::fabs(d) <= kParallelCrossLimit) return p2;
    const double t = ((p3.x - p1.x) * (p4.y - p3.y) - (p3.y - p1.y) * (p4.x - p3.x)) / d;
    const PagePoint crossing{p1.x + t * (p2.x - p1.x), p1.y + t * (p2.y - p1.y)};
    const double reach = kCornerReachFactor * maxSnapDist;
    if (distance(crossing, p2) <= reach && distance(crossing, p3) <= reach) return crossing;
    return p2;
}

LineLoopSearch searchClosableLineLoop(const std::vector<ShapeAnnotation>& shapes,
                                      PagePoint newStartPt, PagePoint newEndPt, double cornerTol,
                                      double closeTol, std::int64_t excludeShapeIndex,
                                      std::size_t maxExtendedChains) {
    LineLoopSearch result;
    // Also leaves when an end is NaN: no chain could then touch S or close at E.
    if (!(distance(newStartPt, newEndPt) >= kLoopMinNewLineLength)) return result;
    const std::vector<DirectedSeg> segs = loopSegments(shapes, excludeShapeIndex);
    if (segs.size() < 2) return result;

    LoopSearcher searcher(segs, newStartPt, newEndPt, cornerTol, closeTol, maxExtendedChains);
    searcher.run();
    result.extendedChains = searcher.chains();
    result.budgetExhausted = searcher.exhausted();
    if (searcher.bestPath().empty()) return result;
    std::vector<DirectedSeg> chain;
    chain.reserve(searcher.bestPath().size());
    for (const std::uint32_t node : searcher.bestPath()) chain.push_back(searcher.directed(node));
    result.loop = loopThrough(chain, newStartPt, newEndPt, cornerTol);
    return result;
}

std::optional<ClosableLineLoop> findClosableLineLoop(const std::vector<ShapeAnnotation>& shapes,
                                                     PagePoint newStartPt, PagePoint newEndPt,
                                                     double cornerTol, double closeTol,
                                                     std::int64_t excludeShapeIndex,
                                                     std::size_t maxExtendedChains) {
    return searchClosableLineLoop(shapes, newStartPt, newEndPt, cornerTol, closeTol,
                                  excludeShapeIndex, maxExtendedChains)
        .loop;
}

ShapeAnnotation polygonThrough(const std::vector<PagePoint>& vertices) {
    ShapeAnnotation polygon;
    polygon.type = "polygon";
    std::vector<Point2D> points;
    points.reserve(vertices.size());
    for (const PagePoint& v : vertices) points.push_back({v.x, v.y});
    if (!points.empty()) {
        polygon.x = polygon.x2 = points.front().x;
        polygon.y = polygon.y2 = points.front().y;
        for (const Point2D& p : points) {
            polygon.x = std::min(polygon.x, p.x);
            polygon.y = std::min(polygon.y, p.y);
            polygon.x2 = std::max(polygon.x2, p.x);
            polygon.y2 = std::max(polygon.y2, p.y);
        }
    }
    polygon.points = std::move(points);
    return polygon;
}

std::vector<ShapeAnnotation> shapesWithout(const std::vector<ShapeAnnotation>& shapes,
                                           const std::vector<std::int64_t>& indices) {
    std::vector<ShapeAnnotation> kept;
    kept.reserve(shapes.size());
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        if (std::find(indices.begin(), indices.end(), static_cast<std::int64_t>(i)) ==
            indices.end()) {
            kept.push_back(shapes[i]);
        }
    }
    return kept;
}

}  // namespace kestrin::editor
