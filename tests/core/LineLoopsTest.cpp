// Endpoint snapping, corner vertices and the closable-loop search, including a randomised
// comparison of the search with a plain reading of its rules kept here.
#include "editor/LineLoops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numbers>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "MarkupBuilders.h"

namespace kestrin::editor {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

using testing::line;

ShapeAnnotation line(PagePoint from, PagePoint to) {
    return line(from.x, from.y, to.x, to.y);
}

ShapeAnnotation withType(ShapeAnnotation s, std::string type) {
    s.type = std::move(type);
    return s;
}

ShapeAnnotation withPoints(ShapeAnnotation s, std::vector<Point2D> points) {
    s.points = std::move(points);
    return s;
}

std::vector<std::int64_t> indicesOf(const std::optional<ClosableLineLoop>& loop) {
    return loop ? loop->shapeIndices : std::vector<std::int64_t>{};
}

// ---------------------------------------------------------------------------------------------
// A plain reading of the rules, without any of the implementation's shortcuts.

double dist(PagePoint a, PagePoint b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

bool referenceQualifies(const ShapeAnnotation& s) {
    return s.type == "line" && (!s.points || s.points->empty());
}

std::optional<PagePoint> referenceNearestEndpoint(const std::vector<ShapeAnnotation>& shapes,
                                                  PagePoint pt, double maxDist,
                                                  std::optional<PagePoint> excludePt) {
    std::optional<PagePoint> best;
    double bestDist = maxDist;
    for (std::size_t i = shapes.size(); i-- > 0;) {
        if (!referenceQualifies(shapes[i])) continue;
        for (PagePoint p :
             {PagePoint{shapes[i].x, shapes[i].y}, PagePoint{shapes[i].x2, shapes[i].y2}}) {
            if (excludePt && dist(*excludePt, p) < 3) continue;
            const double d = dist(pt, p);
            if (d <= bestDist) {
                best = p;
                bestDist = d;
            }
        }
    }
    return best;
}

std::optional<ClosableLineLoop> referenceLoop(const std::vector<ShapeAnnotation>& shapes,
                                              PagePoint s, PagePoint e, double cornerTol,
                                              double closeTol, std::int64_t exclude) {
    if (dist(s, e) < 10) return std::nullopt;
    std::vector<DirectedSeg> segs;
    for (std::size_t i = shapes.size(); i-- > 0;) {
        const ShapeAnnotation& sh = shapes[i];
        if (!referenceQualifies(sh) || static_cast<std::int64_t>(i) == exclude) continue;
        const DirectedSeg g{static_cast<std::int64_t>(i), {sh.x, sh.y}, {sh.x2, sh.y2}};
        if (dist(g.start, g.end) <= 4) continue;
        segs.push_back(g);
    }
    if (segs.size() < 2) return std::nullopt;
    double bestScore = std::numeric_limits<double>::max();
    std::optional<std::vector<DirectedSeg>> bestPath;

    // The path and its visited set grow and shrink in place as the search backtracks.
    std::vector<DirectedSeg> path;
    std::set<std::int64_t> visited;
    std::function<void()> search = [&]() {
        const DirectedSeg last = path.back();
        if (path.size() >= 2 && dist(e, last.start) <= closeTol) {
            std::vector<PagePoint> corners;
            for (const DirectedSeg& g : path) corners.push_back(g.start);
            corners.push_back(s);
            double sum = 0;
            for (std::size_t i = 0; i < corners.size(); ++i) {
                const PagePoint a = corners[i];
                const PagePoint b = corners[(i + 1) % corners.size()];
                sum += a.x * b.y - b.x * a.y;
            }
            if (corners.size() > 2 && std::fabs(sum) > 120) {
                const double score =
                    dist(e, last.start) -
                    1.5 * static_cast<double>(std::min<std::size_t>(path.size(), 8));
                if (score < bestScore) {
                    bestScore = score;
                    bestPath = path;
                }
            }
        }
        if (path.size() > 15) return;
        for (const DirectedSeg& g : segs) {
            if (visited.contains(g.index)) continue;
            const double d = dist(last.start, g.end);
            const double f = dist(last.start, g.start);
            if (d <= cornerTol && d <= f) {
                path.push_back(g);
            } else if (f <= cornerTol) {
                path.push_back(g.reversed());
            } else {
                continue;
            }
            visited.insert(g.index);
            search();
            visited.erase(g.index);
            path.pop_back();
        }
    };

    for (const DirectedSeg& g : segs) {
        const double v = dist(s, g.end);
        const double w = dist(s, g.start);
        for (const bool reversed : {false, true}) {
            if (reversed ? w <= cornerTol : v <= cornerTol && v <= w) {
                path = {reversed ? g.reversed() : g};
                visited = {g.index};
                search();
            }
        }
    }
    if (!bestPath) return std::nullopt;
    const std::vector<DirectedSeg>& p = *bestPath;
    ClosableLineLoop loop;
    for (const DirectedSeg& g : p) loop.shapeIndices.push_back(g.index);
    loop.vertices.push_back(computeCornerVertex(s, e, p.back().start, p.back().end, cornerTol));
    loop.vertices.push_back(computeCornerVertex(p[0].start, p[0].end, s, e, cornerTol));
    for (std::size_t k = 1; k < p.size(); ++k) {
        loop.vertices.push_back(
            computeCornerVertex(p[k].start, p[k].end, p[k - 1].start, p[k - 1].end, cornerTol));
    }
    return loop;
}

// Like ==, except that NaN coordinates in the same place count as equal.
bool sameLoop(const std::optional<ClosableLineLoop>& a, const std::optional<ClosableLineLoop>& b) {
    if (a.has_value() != b.has_value()) return false;
    if (!a) return true;
    if (a->shapeIndices != b->shapeIndices || a->vertices.size() != b->vertices.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a->vertices.size(); ++i) {
        const PagePoint p = a->vertices[i];
        const PagePoint q = b->vertices[i];
        const auto same = [](double u, double v) {
            return u == v || (std::isnan(u) && std::isnan(v));
        };
        if (!same(p.x, q.x) || !same(p.y, q.y)) return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// findNearestLineEndpoint

TEST(NearestLineEndpoint, TakesEndpointsUpToMaxDistInclusive) {
    const std::vector<ShapeAnnotation> shapes{line(42, 0, 500, 500)};
    EXPECT_EQ(findNearestLineEndpoint(shapes, {0, 0}, 42, std::nullopt), (PagePoint{42, 0}));
    EXPECT_EQ(findNearestLineEndpoint(shapes, {-0.001, 0}, 42, std::nullopt), std::nullopt);
}

TEST(NearestLineEndpoint, ExcludedPointHidesEndpointsStrictlyNearerThanThree) {
    const std::vector<ShapeAnnotation> shapes{line(10, 0, 500, 500)};
    EXPECT_EQ(findNearestLineEndpoint(shapes, {0, 0}, 42, PagePoint{12.9, 0}), std::nullopt);
    EXPECT_EQ(findNearestLineEndpoint(shapes, {0, 0}, 42, PagePoint{13.0, 0}), (PagePoint{10, 0}));
    // The hidden endpoint does not hide a farther one.
    const std::vector<ShapeAnnotation> two{line(10, 0, 500, 500), line(0, 20, 600, 600)};
    EXPECT_EQ(findNearestLineEndpoint(two, {0, 0}, 42, PagePoint{10, 1}), (PagePoint{0, 20}));
}

TEST(NearestLineEndpoint, NearestWinsAndOfEqualOnesTheLastExamined) {
    // Examined from the last line to the first, start before end.
    const std::vector<ShapeAnnotation> shapes{line(10, 0, 0, -10), line(-10, 0, 0, 10),
                                              line(0, 7, 300, 300)};
    EXPECT_EQ(findNearestLineEndpoint(shapes, {0, 0}, 42, std::nullopt), (PagePoint{0, 7}));
    const std::vector<ShapeAnnotation> tied{line(10, 0, 0, -10), line(-10, 0, 0, 10)};
    EXPECT_EQ(findNearestLineEndpoint(tied, {0, 0}, 42, std::nullopt), (PagePoint{0, -10}));
}

TEST(NearestLineEndpoint, OnlyPlainLinesCount) {
    const ShapeAnnotation base = line(5, 0, 400, 400);
    const std::vector<ShapeAnnotation> others{withType(base, "arrow"), withType(base, "ruler"),
                                              withType(base, "rect"),
                                              withPoints(withType(base, "pen"), {{5, 0}, {6, 1}}),
                                              withPoints(base, {{5, 0}, {400, 400}})};
    EXPECT_EQ(findNearestLineEndpoint(others, {0, 0}, 42, std::nullopt), std::nullopt);
    const std::vector<ShapeAnnotation> emptyPoints{withPoints(base, {})};
    EXPECT_EQ(findNearestLineEndpoint(emptyPoints, {0, 0}, 42, std::nullopt), (PagePoint{5, 0}));
}

TEST(NearestLineEndpoint, NonFiniteCoordinatesNeverMatchNorCrash) {
    const std::vector<ShapeAnnotation> shapes{line(kNaN, 0, 1e308, -1e308), line(kInf, kNaN, 4, 3),
                                              line(-1e308, 1e308, kInf, -kInf)};
    EXPECT_EQ(findNearestLineEndpoint(shapes, {0, 0}, 42, std::nullopt), (PagePoint{4, 3}));
    EXPECT_EQ(findNearestLineEndpoint(shapes, {kNaN, 0}, 42, std::nullopt), std::nullopt);
    EXPECT_EQ(findNearestLineEndpoint(shapes, {1e308, -1e308}, 42, std::nullopt),
              (PagePoint{1e308, -1e308}));
    EXPECT_EQ(findNearestLineEndpoint(shapes, {0, 0}, kNaN, std::nullopt), std::nullopt);
    EXPECT_EQ(findNearestLineEndpoint(shapes, {4, 3}, 42, PagePoint{kNaN, kNaN}),
              (PagePoint{4, 3}));
}

// ---------------------------------------------------------------------------------------------
// computeCornerVertex

struct CornerCase {
    const char* name;
    PagePoint p1, p2, p3, p4;
    double maxSnapDist;
    PagePoint expected;
    friend void PrintTo(const CornerCase& c, std::ostream* os) { *os << c.name; }
};

class CornerVertex : public ::testing::TestWithParam<CornerCase> {};

TEST_P(CornerVertex, Corner) {
    const CornerCase& c = GetParam();
    const PagePoint got = computeCornerVertex(c.p1, c.p2, c.p3, c.p4, c.maxSnapDist);
    EXPECT_NEAR(got.x, c.expected.x, 1e-9);
    EXPECT_NEAR(got.y, c.expected.y, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CornerVertex,
    ::testing::Values(
        // The ends already meet (within 3) even though the lines cross elsewhere.
        CornerCase{"EndsMeet", {0, 0}, {100, 0}, {102, 2}, {150, 100}, 65, {100, 0}},
        CornerCase{"Collinear", {0, 0}, {100, 0}, {120, 0}, {200, 0}, 65, {100, 0}},
        // The second line meets the first at (104,0), but |cross| = 100 × 5e-6 ≤ 0.001.
        CornerCase{"NearlyParallel", {0, 0}, {100, 0}, {104, 0}, {204, 5e-6}, 65, {100, 0}},
        CornerCase{"SlightlyTurned", {0, 0}, {100, 0}, {104, 0}, {204, 2e-5}, 65, {104, 0}},
        CornerCase{"NearlyMeet", {0, 0}, {95, 0}, {100, 5}, {100, 100}, 65, {100, 0}},
        // Lines cross 100 from p2 and from p3; 100 > 1.3 × 65.
        CornerCase{"CrossingBeyondReach", {0, 0}, {100, 0}, {200, 100}, {200, 300}, 65, {100, 0}},
        CornerCase{
            "CrossingNearP2OnlyKeepsP2", {0, 0}, {95, 0}, {100, 90}, {100, 200}, 65, {95, 0}},
        // 1.3 × 65 is exactly 84.5, and the reach is inclusive.
        CornerCase{"CrossingAtReach", {-169, 0}, {-84.5, 0}, {0, 84.5}, {0, 169}, 65, {0, 0}},
        CornerCase{"CrossingJustBeyondReach",
                   {-169.2, 0},
                   {-84.6, 0},
                   {0, 84.6},
                   {0, 169.2},
                   65,
                   {-84.6, 0}},
        // The crossing may lie before p2 on the arriving segment (overshoot).
        CornerCase{"Overshoot", {0, 0}, {110, 0}, {100, 10}, {100, 100}, 65, {100, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CornerVertexNonFinite, NaNAndHugeInputsFallBackToP2) {
    const PagePoint nanPt{kNaN, kNaN};
    const PagePoint p2{100, 0};
    EXPECT_EQ(computeCornerVertex({0, 0}, p2, nanPt, {100, 100}, 65), p2);
    EXPECT_EQ(computeCornerVertex({0, 0}, p2, {1e308, -1e308}, {-1e308, 1e308}, 65), p2);
    EXPECT_EQ(computeCornerVertex({0, 0}, p2, {100, 5}, {100, 100}, kNaN), p2);
    const PagePoint got = computeCornerVertex(nanPt, nanPt, {0, 0}, {1, 1}, 65);
    EXPECT_TRUE(std::isnan(got.x) && std::isnan(got.y));
}

// ---------------------------------------------------------------------------------------------
// findClosableLineLoop

TEST(ClosableLineLoop, LShapeAndNewLineFormATriangle) {
    // The lines stop short of their shared corner, so that corner comes from their crossing.
    const std::vector<ShapeAnnotation> shapes{line(0, 0, 95, 0), line(100, 5, 100, 100)};
    const PagePoint s{101, 102};
    const PagePoint e{2, 1};
    const auto loop = findClosableLineLoop(shapes, s, e, 65, 60, kNoExcludedShape);
    ASSERT_TRUE(loop);
    EXPECT_EQ(loop->shapeIndices, (std::vector<std::int64_t>{1, 0}));
    ASSERT_EQ(loop->vertices.size(), 3u);
    // E (the first line starts within 3 of it), then where the chain meets S, then the corner
    // between the two lines.
    EXPECT_EQ(loop->vertices[0], e);
    EXPECT_EQ(loop->vertices[1], (PagePoint{100, 100}));
    EXPECT_NEAR(loop->vertices[2].x, 100, 1e-9);
    EXPECT_NEAR(loop->vertices[2].y, 0, 1e-9);
}

TEST(ClosableLineLoop, VerticesFollowTheChainBackFromS) {
    // Three sides of a square, drawn in a scattered order; the new line closes the fourth.
    const std::vector<ShapeAnnotation> shapes{line(0, 200, 200, 200), line(0, 0, 0, 200),
                                              line(200, 0, 200, 200), line(900, 900, 990, 990)};
    const auto loop = findClosableLineLoop(shapes, {5, 0}, {196, 0}, 65, 60, kNoExcludedShape);
    ASSERT_TRUE(loop);
    // Chain from S: line 1 and line 0 against their drawn direction, then line 2 as drawn,
    // starting near E. Corners more than 3 apart meet where their lines cross.
    EXPECT_EQ(loop->shapeIndices, (std::vector<std::int64_t>{1, 0, 2}));
    const std::vector<PagePoint> expected{{200, 0}, {0, 0}, {0, 200}, {200, 200}};
    ASSERT_EQ(loop->vertices.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(loop->vertices[i].x, expected[i].x, 1e-9) << i;
        EXPECT_NEAR(loop->vertices[i].y, expected[i].y, 1e-9) << i;
    }
}

TEST(ClosableLineLoop, SelectedLineClosesTheOtherLinesWhenLeftOut) {
    // The fill command passes a selected line of the ring as the new line.
    const std::vector<ShapeAnnotation> shapes{line(0, 0, 300, 0), line(300, 0, 300, 300),
                                              line(300, 300, 0, 300), line(0, 300, 0, 0)};
    const auto loop = findClosableLineLoop(shapes, {0, 300}, {0, 0}, kFillLoopCornerTolerance,
                                           kFillLoopCloseTolerance, 3);
    ASSERT_TRUE(loop);
    EXPECT_EQ(loop->shapeIndices, (std::vector<std::int64_t>{2, 1, 0}));
    EXPECT_EQ(loop->vertices, (std::vector<PagePoint>{{0, 0}, {0, 300}, {300, 300}, {300, 0}}));
}

TEST(ClosableLineLoop, EnclosedAreaMustExceedSixtySquareUnits) {
    // Chain (256,0)→(512,y) then (0,0)→(256,0), new line from (512,y) back to (0,0): twice
    // the enclosed area is 256·y.
    struct Case {
        double y;
        bool closes;
    };
    for (const Case c : {Case{0.25, false}, Case{0.46875, false}, Case{0.5, true}}) {
        const std::vector<ShapeAnnotation> shapes{line(0, 0, 256, 0), line(256, 0, 512, c.y)};
        const auto loop = findClosableLineLoop(shapes, {512, c.y}, {0, 0}, 65, 60, -1);
        EXPECT_EQ(loop.has_value(), c.closes) << "y = " << c.y;
    }
}

TEST(ClosableLineLoop, NeedsTwoLinesAndANewLineOfTen) {
    EXPECT_FALSE(findClosableLineLoop({line(0, 0, 100, 0)}, {100, 0}, {0, 10}, 65, 60, -1));
    EXPECT_FALSE(findClosableLineLoop({line(0, 100, 100, 0), line(900, 900, 990, 990)}, {100, 0},
                                      {0, 90}, 65, 60, -1));
    // A narrow U of three lines, closed across its opening of the given width.
    for (const double width : {9.9, 10.0}) {
        const std::vector<ShapeAnnotation> u{line(width, 100, width, 0), line(0, 100, width, 100),
                                             line(0, 0, 0, 100)};
        EXPECT_EQ(findClosableLineLoop(u, {width, 0}, {0, 0}, 65, 60, -1).has_value(), width >= 10)
            << width;
    }
}

TEST(ClosableLineLoop, OnlyPlainLinesLongerThanFourJoin) {
    // Chain: B from (length,0) to S=(0,0), then A from (0,100) to B's start; E near A's start.
    // A alone cannot close anything.
    struct Case {
        const char* name;
        double length;
        std::function<ShapeAnnotation(ShapeAnnotation)> alterB;
        std::int64_t exclude;
        bool closes;
    };
    const auto same = [](ShapeAnnotation b) { return b; };
    const std::vector<Case> cases{
        {"plain", 5, same, -1, true},
        {"emptyPoints", 5, [](auto b) { return withPoints(b, {}); }, -1, true},
        {"excludedOtherIndex", 5, same, 7, true},
        {"lengthFour", 4, same, -1, false},
        {"arrow", 5, [](auto b) { return withType(b, "arrow"); }, -1, false},
        {"ruler", 5, [](auto b) { return withType(b, "ruler"); }, -1, false},
        {"lineWithPoints", 5,
         [](auto b) {
             return withPoints(b, {{5, 0}, {0, 0}});
         },
         -1, false},
        {"pen", 5,
         [](auto b) {
             return withPoints(withType(b, "pen"), {{5, 0}, {0, 0}});
         },
         -1, false},
        {"excluded", 5, same, 1, false},
    };
    for (const Case& c : cases) {
        const std::vector<ShapeAnnotation> shapes{line(0, 100, c.length, 0),
                                                  c.alterB(line(c.length, 0, 0, 0))};
        const auto loop = findClosableLineLoop(shapes, {0, 0}, {10, 110}, 65, 60, c.exclude);
        EXPECT_EQ(loop.has_value(), c.closes) << c.name;
        if (loop) {
            EXPECT_EQ(loop->shapeIndices, (std::vector<std::int64_t>{1, 0})) << c.name;
        }
    }
}

// Two chains from S=(0,0) towards E=(0,300): X of two lines ending xGap right of E, Y of three
// lines ending yGap left of E.
std::vector<ShapeAnnotation> twoChains(double xGap, double yGap, bool yFirst) {
    const std::vector<ShapeAnnotation> x{line(200, 0, 0, 0), line(xGap, 300, 200, 0)};
    const std::vector<ShapeAnnotation> y{line(-200, 0, 0, 0), line(-200, 150, -200, 0),
                                         line(-yGap, 300, -200, 150)};
    std::vector<ShapeAnnotation> shapes = yFirst ? y : x;
    for (const auto& s : yFirst ? x : y) shapes.push_back(s);
    return shapes;
}

TEST(ClosableLineLoop, NearestEndWinsWithBonusPerLine) {
    struct Case {
        const char* name;
        double xGap, yGap;
        bool yFirst;
        std::size_t winnerLines;
    };
    // Scores: X = xGap − 3, Y = yGap − 4.5. Lines are searched from the last shape to the
    // first, so the chain stored later is found first and keeps a tie.
    const std::vector<Case> cases{
        {"longerChainWinsByItsBonus", 10, 11, false, 3},
        {"nearerEndBeatsTheBonus", 10, 12, false, 2},
        {"tieKeepsFirstFoundY", 10, 11.5, false, 3},
        {"tieKeepsFirstFoundX", 10, 11.5, true, 2},
    };
    for (const Case& c : cases) {
        const auto loop =
            findClosableLineLoop(twoChains(c.xGap, c.yGap, c.yFirst), {0, 0}, {0, 300}, 65, 60, -1);
        ASSERT_TRUE(loop) << c.name;
        EXPECT_EQ(loop->shapeIndices.size(), c.winnerLines) << c.name;
    }
}

// A chain growing back from S through `corners` (corners[0] = S): line k runs from
// corners[k + 1] to corners[k].
std::vector<ShapeAnnotation> chainThrough(const std::vector<PagePoint>& corners) {
    std::vector<ShapeAnnotation> shapes;
    for (std::size_t k = 0; k + 1 < corners.size(); ++k) {
        shapes.push_back(line(corners[k + 1], corners[k]));
    }
    return shapes;
}

std::vector<std::int64_t> iota(std::int64_t n) {
    std::vector<std::int64_t> v;
    for (std::int64_t i = 0; i < n; ++i) v.push_back(i);
    return v;
}

TEST(ClosableLineLoop, BonusStopsGrowingAtEightLines) {
    // Both the 8-line chain (ending 20 from E) and its 9-line extension (ending 21 from E)
    // close; without the cap the ninth line's bonus would outweigh its extra unit.
    const std::vector<PagePoint> corners{{0, 0},     {100, 0},   {200, 0},   {300, 0},   {300, 100},
                                         {300, 200}, {200, 200}, {100, 200}, {-20, 100}, {0, 121}};
    const auto loop = findClosableLineLoop(chainThrough(corners), {0, 0}, {0, 100}, 65, 60, -1);
    ASSERT_TRUE(loop);
    EXPECT_EQ(loop->shapeIndices, iota(8));
}

TEST(ClosableLineLoop, ALongChainToAFartherEndStillWins) {
    // Two lines end exactly at E (score 0 − 3); nine others end 5 from E (score 5 − 12), and
    // are searched after the first chain has closed.
    std::vector<ShapeAnnotation> shapes = chainThrough({{0, 0},
                                                        {-100, 0},
                                                        {-200, 0},
                                                        {-300, 0},
                                                        {-300, 100},
                                                        {-300, 200},
                                                        {-300, 300},
                                                        {-200, 300},
                                                        {-100, 300},
                                                        {-5, 300}});
    for (const auto& s : chainThrough({{0, 0}, {300, 150}, {0, 300}})) shapes.push_back(s);
    const auto loop = findClosableLineLoop(shapes, {0, 0}, {0, 300}, 65, 60, -1);
    EXPECT_EQ(indicesOf(loop), iota(9));
}

// A ring of n + 1 sides around a circle, the new line being the last side, and `spikes` dead
// ends at S that the search tries first.
struct Ring {
    std::vector<ShapeAnnotation> shapes;
    PagePoint s, e;
};

Ring ringWithSpikes(int n, int spikes) {
    std::vector<PagePoint> corners;
    for (int k = 0; k <= n; ++k) {
        const double phi = 2 * std::numbers::pi * k / (n + 1);
        corners.push_back({400 * std::cos(phi), 400 * std::sin(phi)});
    }
    Ring ring{chainThrough(corners), corners.front(), corners.back()};
    for (int k = 0; k < spikes; ++k) {
        ring.shapes.push_back(line({-3000.0 - 100 * k, -3000}, {ring.s.x + 5, ring.s.y + 5}));
    }
    return ring;
}

TEST(ClosableLineLoop, ChainsReachSixteenLines) {
    for (const int spikes : {0, 100}) {
        for (const int n : {16, 17}) {
            const Ring ring = ringWithSpikes(n, spikes);
            const auto loop = findClosableLineLoop(ring.shapes, ring.s, ring.e, 65, 60, -1);
            EXPECT_EQ(indicesOf(loop), n <= 16 ? iota(n) : std::vector<std::int64_t>{})
                << n << " lines, " << spikes << " dead ends";
        }
    }
}

TEST(ClosableLineLoop, EitherDirectionOfALineNearSCanSeedAChain) {
    // Both ends of line 1 lie near S; only the direction that ends farther from S leads on
    // to line 0, whose start is near E.
    const std::vector<ShapeAnnotation> shapes{line(-40, 200, -40, 0), line(50, 0, 10, 0)};
    const auto loop = findClosableLineLoop(shapes, {0, 0}, {-40, 210}, 65, 60, -1);
    EXPECT_EQ(indicesOf(loop), (std::vector<std::int64_t>{1, 0}));
}

TEST(ClosableLineLoop, RingsFarOutAreFoundLikeRingsNearTheOrigin) {
    // Exactly representable corners, so that only the place differs. Far out, the enclosed
    // area drowns in rounding, so there the plain reading is the measure.
    for (const double offset : {0.0, 1e9, 1e15, 2e17, 1e18, -1e18}) {
        const std::vector<PagePoint> square{{offset, offset},
                                            {offset + 4096, offset},
                                            {offset + 4096, offset + 4096},
                                            {offset, offset + 4096}};
        const auto shapes = chainThrough(square);
        const auto loop = findClosableLineLoop(shapes, square.front(), square.back(), 65, 60, -1);
        EXPECT_TRUE(
            sameLoop(loop, referenceLoop(shapes, square.front(), square.back(), 65, 60, -1)))
            << offset;
        if (std::fabs(offset) <= 1e9) {
            ASSERT_TRUE(loop) << offset;
            EXPECT_EQ(loop->vertices,
                      (std::vector<PagePoint>{square[3], square[0], square[1], square[2]}));
        }
    }
}

TEST(ClosableLineLoop, NonFiniteInputsNeverCrashNorSpoilARealLoop) {
    const std::vector<ShapeAnnotation> triangle{line(0, 0, 100, 0), line(100, 0, 100, 100)};
    std::vector<ShapeAnnotation> shapes = triangle;
    for (const double bad : {kNaN, kInf, -kInf, 1e308, -1e308}) {
        shapes.push_back(line(bad, 0, 100, 100));
        shapes.push_back(line(0, 0, bad, bad));
        shapes.push_back(line(bad, bad, bad, bad));
    }
    const PagePoint s{100, 100};
    const PagePoint e{0, 1};
    const auto clean = findClosableLineLoop(triangle, s, e, 65, 60, -1);
    ASSERT_TRUE(clean);
    EXPECT_EQ(findClosableLineLoop(shapes, s, e, 65, 60, -1), clean);

    EXPECT_FALSE(findClosableLineLoop(shapes, {kNaN, 0}, e, 65, 60, -1));
    EXPECT_FALSE(findClosableLineLoop(shapes, s, {0, kNaN}, 65, 60, -1));
    // Huge but finite ends are ordinary points: a line ending at (1e308, 0) may seed a chain.
    for (const PagePoint odd : {PagePoint{kInf, kInf}, PagePoint{1e308, 1}, PagePoint{-kInf, 0},
                                PagePoint{-1e308, 1e308}}) {
        EXPECT_TRUE(sameLoop(findClosableLineLoop(shapes, odd, e, 65, 60, -1),
                             referenceLoop(shapes, odd, e, 65, 60, -1)));
        EXPECT_TRUE(sameLoop(findClosableLineLoop(shapes, s, odd, 65, 60, -1),
                             referenceLoop(shapes, s, odd, 65, 60, -1)));
    }
    for (const double tol : {kNaN, -1.0}) {
        EXPECT_FALSE(findClosableLineLoop(shapes, s, e, tol, 60, -1));
    }
    for (const double tol : {kNaN, -1.0, 0.0}) {
        EXPECT_FALSE(findClosableLineLoop(shapes, s, e, 65, tol, -1));
    }
    // An endless tolerance joins even lines at infinity.
    std::vector<ShapeAnnotation> few = triangle;
    few.push_back(line(kInf, 0, 100, 100));
    few.push_back(line(0, 0, 1e308, -1e308));
    few.push_back(line(kNaN, 5, 50, 50));
    EXPECT_TRUE(sameLoop(findClosableLineLoop(few, s, e, kInf, kInf, -1),
                         referenceLoop(few, s, e, kInf, kInf, -1)));
    // On a crowded page it joins everything; the budget still ends the search.
    EXPECT_LE(searchClosableLineLoop(shapes, s, e, kInf, kInf, -1, 10'000).extendedChains, 10'000u);
}

// ---------------------------------------------------------------------------------------------
// The work budget

// `count` lines whose ends all lie in a box about the origin `width` by `height`.
std::vector<ShapeAnnotation> cluster(int count, double width, double height) {
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> x(-width / 2, width / 2);
    std::uniform_real_distribution<double> y(-height / 2, height / 2);
    std::vector<ShapeAnnotation> shapes;
    for (int i = 0; i < count; ++i) shapes.push_back(line(x(rng), y(rng), x(rng), y(rng)));
    return shapes;
}

TEST(LineLoopBudget, FlatClusterStopsAtTheBudget) {
    // 200 lines traced over one another along a wall: every end is within the corner tolerance
    // of every other and near E, but no ring encloses 60 square units, so nothing bounds the
    // search but the budget.
    const auto shapes = cluster(200, 40, 0.02);
    const auto first = searchClosableLineLoop(shapes, {0, 0}, {15, 0}, 65, 60, -1);
    EXPECT_TRUE(first.budgetExhausted);
    EXPECT_EQ(first.extendedChains, kLoopSearchBudget);
    EXPECT_FALSE(first.loop);

    const auto none = searchClosableLineLoop(shapes, {0, 0}, {15, 0}, 65, 60, -1, 0);
    EXPECT_TRUE(none.budgetExhausted);
    EXPECT_EQ(none.extendedChains, 0u);
}

TEST(LineLoopBudget, ClusterSearchEndsOnceNothingCanBeatTheBest) {
    // In a round cluster a chain of eight or more lines soon ends at the endpoint nearest E;
    // no later chain can score below that.
    const auto shapes = cluster(200, 40, 40);
    const auto full = searchClosableLineLoop(shapes, {0, 0}, {15, 10}, 65, 60, -1);
    EXPECT_FALSE(full.budgetExhausted);
    ASSERT_TRUE(full.loop);
    EXPECT_GE(full.loop->shapeIndices.size(), kLoopBonusSegmentCap);
    EXPECT_EQ(searchClosableLineLoop(shapes, {0, 0}, {15, 10}, 65, 60, -1).loop, full.loop);

    // Cut short, the search still offers the best loop it found.
    const auto cut =
        searchClosableLineLoop(shapes, {0, 0}, {15, 10}, 65, 60, -1, full.extendedChains / 2);
    EXPECT_TRUE(cut.budgetExhausted);
    EXPECT_TRUE(cut.loop);
}

// ---------------------------------------------------------------------------------------------
// Randomised comparison with the plain reading

struct RandomPage {
    std::vector<ShapeAnnotation> shapes;
    PagePoint s, e;
    double cornerTol, closeTol;
    std::int64_t exclude;
};

// Lines between a handful of anchor points with some jitter, so that chains and loops form;
// on a coarse grid of whole numbers, so that ties between distances occur too.
RandomPage randomPage(std::mt19937_64& rng, int minLines, int maxLines) {
    auto uniform = [&](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(rng);
    };
    auto below = [&](int n) { return static_cast<int>(rng() % static_cast<std::uint64_t>(n)); };
    const bool onGrid = below(2) == 0;
    auto coord = [&](double v) { return onGrid ? 10 * std::round(v / 10) : v; };
    std::vector<PagePoint> anchors(3 + below(5));
    for (PagePoint& a : anchors) a = {uniform(0, 400), uniform(0, 400)};
    const double jitter = uniform(0, 50);
    auto near = [&](PagePoint a) {
        return PagePoint{coord(a.x + uniform(-jitter, jitter)),
                         coord(a.y + uniform(-jitter, jitter))};
    };
    RandomPage page;
    const int count = minLines + below(maxLines - minLines + 1);
    for (int i = 0; i < count; ++i) {
        const PagePoint p = near(anchors[below(static_cast<int>(anchors.size()))]);
        const PagePoint q = near(anchors[below(static_cast<int>(anchors.size()))]);
        ShapeAnnotation s = line(p, q);
        switch (below(12)) {
            case 0:
                s.type = "arrow";
                break;
            case 1:
                s.points = std::vector<Point2D>{{p.x, p.y}};
                break;
            case 2:  // 4 long (ignored) or 4.5 long
                s.x2 = s.x + (below(2) == 0 ? 4 : 4.5);
                s.y2 = s.y;
                break;
            case 3:
                s.y = kNaN;
                break;
            default:
                break;
        }
        page.shapes.push_back(s);
    }
    page.s = near(anchors[below(static_cast<int>(anchors.size()))]);
    page.e = near(anchors[below(static_cast<int>(anchors.size()))]);
    const bool fill = below(3) == 0;
    page.cornerTol = fill ? 120 : 65;
    page.closeTol = fill ? 120 : 60;
    page.exclude = below(3) == 0 ? below(count) : -1;
    return page;
}

TEST(LineLoopDifferential, MatchesThePlainReadingOfTheRules) {
    std::mt19937_64 rng(20240611);
    int loops = 0;
    int longSearches = 0;
    for (int round = 0; round < 4000; ++round) {
        const RandomPage p = randomPage(rng, 2, 8);
        const auto expected = referenceLoop(p.shapes, p.s, p.e, p.cornerTol, p.closeTol, p.exclude);
        const auto got = searchClosableLineLoop(p.shapes, p.s, p.e, p.cornerTol, p.closeTol,
                                                p.exclude, std::numeric_limits<std::size_t>::max());
        ASSERT_TRUE(sameLoop(got.loop, expected)) << "round " << round;
        if (expected) ++loops;
        if (got.extendedChains > 100) ++longSearches;

        const PagePoint pt = p.e;
        ASSERT_EQ(findNearestLineEndpoint(p.shapes, pt, 42, p.s),
                  referenceNearestEndpoint(p.shapes, pt, 42, p.s))
            << "round " << round;
    }
    // The pages must actually exercise the search.
    EXPECT_GT(loops, 400);
    EXPECT_GT(longSearches, 100);
}

// A block of rooms drawn wall by wall, with jittered corners, some walls missing and some drawn
// backwards, and S and E at corners: many chains, many loops.
RandomPage roomBlock(std::mt19937_64& rng) {
    auto uniform = [&](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(rng);
    };
    auto below = [&](int n) { return static_cast<int>(rng() % static_cast<std::uint64_t>(n)); };
    const int cols = 1 + below(2);
    const int rows = 1 + below(2);
    const double jitter = uniform(0, 12);
    auto corner = [&](int i, int j) {
        return PagePoint{150.0 * i + uniform(-jitter, jitter),
                         120.0 * j + uniform(-jitter, jitter)};
    };
    RandomPage page;
    auto wall = [&](PagePoint a, PagePoint b) {
        if (below(8) == 0) return;
        page.shapes.push_back(below(2) == 0 ? line(a, b) : line(b, a));
    };
    for (int j = 0; j <= rows; ++j) {
        for (int i = 0; i < cols; ++i) wall(corner(i, j), corner(i + 1, j));
    }
    for (int i = 0; i <= cols; ++i) {
        for (int j = 0; j < rows; ++j) wall(corner(i, j), corner(i, j + 1));
    }
    for (int extra = below(3); extra > 0; --extra) {
        const PagePoint a = corner(below(cols + 1), below(rows + 1));
        page.shapes.push_back(line(a, {a.x + uniform(-100, 100), a.y + uniform(-100, 100)}));
    }
    page.s = corner(below(cols + 1), below(rows + 1));
    page.e = corner(below(cols + 1), below(rows + 1));
    const bool fill = below(3) == 0;
    page.cornerTol = fill ? 120 : 65;
    page.closeTol = fill ? 120 : 60;
    page.exclude = -1;
    return page;
}

// Pages crowded enough that the search runs long, so that its bounds come into play.
TEST(LineLoopDifferential, MatchesThePlainReadingOnCrowdedPages) {
    std::mt19937_64 rng(5);
    int longSearches = 0;
    for (int round = 0; round < 1000; ++round) {
        const RandomPage p = roomBlock(rng);
        const auto expected = referenceLoop(p.shapes, p.s, p.e, p.cornerTol, p.closeTol, p.exclude);
        const auto got = searchClosableLineLoop(p.shapes, p.s, p.e, p.cornerTol, p.closeTol,
                                                p.exclude, std::numeric_limits<std::size_t>::max());
        ASSERT_TRUE(sameLoop(got.loop, expected)) << "round " << round;
        if (got.extendedChains > 100) ++longSearches;
    }
    EXPECT_GT(longSearches, 50);  // pages where the search has to work
}

TEST(LineLoopDifferential, BelowTheBudgetTheResultIsTheFullSearchs) {
    std::mt19937_64 rng(99);
    int cut = 0;
    for (int round = 0; round < 2000; ++round) {
        const RandomPage p = round % 2 == 0 ? randomPage(rng, 2, 8) : roomBlock(rng);
        const auto full =
            searchClosableLineLoop(p.shapes, p.s, p.e, p.cornerTol, p.closeTol, p.exclude,
                                   std::numeric_limits<std::size_t>::max());
        ASSERT_FALSE(full.budgetExhausted);
        const auto exact = searchClosableLineLoop(p.shapes, p.s, p.e, p.cornerTol, p.closeTol,
                                                  p.exclude, full.extendedChains);
        EXPECT_FALSE(exact.budgetExhausted);
        EXPECT_TRUE(sameLoop(exact.loop, full.loop)) << "round " << round;
        if (full.extendedChains > 0) {
            const auto shorter = searchClosableLineLoop(p.shapes, p.s, p.e, p.cornerTol, p.closeTol,
                                                        p.exclude, full.extendedChains - 1);
            EXPECT_TRUE(shorter.budgetExhausted) << "round " << round;
            EXPECT_EQ(shorter.extendedChains, full.extendedChains - 1);
            if (shorter.loop != full.loop) ++cut;
        }
    }
    EXPECT_GT(cut, 0);  // the budget does cut some searches short
}

}  // namespace
}  // namespace kestrin::editor
