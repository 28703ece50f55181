// Smart snapping: which elements count as peers, how the best alignment on one axis is picked,
// how far snapping reaches, and which axis the guide shows with what it records.
#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "MarkupBuilders.h"
#include "RecordingContext.h"
#include "editor/SmartSnap.h"

namespace kestrin::editor {

// Readable failure messages for the values compared below.
void PrintTo(const ElementGeometry& g, std::ostream* os) {
    *os << "(" << g.cx << ", " << g.cy << " ± " << g.halfW << ", " << g.halfH << ")";
}

// Must stay outside the unnamed namespace below: googletest finds PrintTo by argument-dependent
// lookup, which does not reach into an unnamed namespace. PrintToString then uses the overload
// above for the peers.
void PrintTo(const AxisAlignment& a, std::ostream* os) {
    *os << "primary ";
    PrintTo(a.primary, os);
    *os << " of " << ::testing::PrintToString(a.peers);
}

namespace {

// Comparisons such as less-than or equality with NaN are false, so a distance test fails for it
// without a special case, and results holding it need std::isnan.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Infinity minus infinity is NaN, which is why an infinite centre is not even in line with itself
// in the alignment table.
constexpr double kInf = std::numeric_limits<double>::infinity();

// Hands text measuring to the recording context's fixed metrics, so the text boxes expected below
// can be written as plain numbers.
class FixedMeasurer final : public render::TextMeasurer {
public:
    render::Size measureText(std::string_view text, const render::Font& font) const override {
        return render::RecordingContext::fixedMetrics(text, font);
    }
};

const FixedMeasurer kMeasurer;

// A rectangle centred on (cx, cy), 40 × 40: its peer geometry is (cx, cy, 20, 20).
ShapeAnnotation rectAt(double cx, double cy) {
    return testing::shape("rect", cx - 20, cy - 20, cx + 20, cy + 20);
}

using testing::shape;

// The base type forms the part of the key after "pin:", and (x, y) is the centre of the pin's
// geometry. At scale 1 its half size is 20, the same as that of rectAt.
PinAnnotation pin(std::string baseType, double x, double y, double scale = 1.0) {
    PinAnnotation p;
    p.baseType = std::move(baseType);
    p.x = x;
    p.y = y;
    p.scale = scale;
    return p;
}

using testing::label;

// Shapes keep the order of the centres, so a reference to shape 1 means the second centre in the
// list.
PageAnnotations rects(const std::vector<PagePoint>& centres) {
    PageAnnotations page;
    for (const PagePoint c : centres) page.shapes.push_back(rectAt(c.x, c.y));
    return page;
}

// The default half size matches rectAt and an unscaled pin, so g(0, 0) is the geometry of either
// at the origin.
ElementGeometry g(double cx, double cy, double half = 20) {
    return {cx, cy, half, half};
}

void expectGeometriesNear(const std::vector<ElementGeometry>& actual,
                          const std::vector<ElementGeometry>& expected) {
    // A fatal failure in a helper leaves only the helper, so the caller's table carries on with
    // its next row. It also guards the indexing of both lists below.
    ASSERT_EQ(actual.size(), expected.size()) << ::testing::PrintToString(actual);
    for (std::size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(i);
        // Compared with a small allowance because text boxes have values such as -2.48 that a
        // double cannot hold exactly.
        EXPECT_NEAR(actual[i].cx, expected[i].cx, 1e-9);
        EXPECT_NEAR(actual[i].cy, expected[i].cy, 1e-9);
        EXPECT_NEAR(actual[i].halfW, expected[i].halfW, 1e-9);
        EXPECT_NEAR(actual[i].halfH, expected[i].halfH, 1e-9);
    }
}

// Moves a 40 × 40 box, given as half sizes of 20, to the raw centre. Just the snap tolerance can
// vary; the guide tolerance stays that of a move. Pass no self when the moved element is not on
// the page, otherwise its own geometry would be among its peers.
SmartSnapResult snapMove(const PageAnnotations& page, const std::string& key,
                         std::optional<SelectedElementRef> self, PagePoint raw,
                         double snapTol = kMoveSnapTolerance) {
    return computeSmartSnap(page, key, self, raw.x, raw.y, 20, 20, snapTol, kMoveGuideTolerance,
                            kMeasurer);
}

// Shapes and pins carry their type in the key, with its case and spaces kept, while texts share
// one key.
TEST(ElementTypeKey, NamesPeersByKindAndType) {
    PageAnnotations page;
    page.shapes = {shape("line", 0, 0, 10, 10)};
    page.pins = {pin("Smoke Detector", 0, 0)};
    page.texts = {label("a", 16, 0, 0)};

    EXPECT_EQ(elementTypeKey(rectAt(0, 0)), "shape:rect");
    EXPECT_EQ(elementTypeKey(page, {ElementKind::shape, 0}), "shape:line");
    EXPECT_EQ(elementTypeKey(page, {ElementKind::pin, 0}), "pin:Smoke Detector");
    EXPECT_EQ(elementTypeKey(page, {ElementKind::text, 0}), "text");
    // An index just past the end, a negative one and one further out: a reference that outlived
    // its element must give no key instead of reading outside the list.
    for (const SelectedElementRef& stale :
         {SelectedElementRef{ElementKind::shape, 1}, SelectedElementRef{ElementKind::pin, -1},
          SelectedElementRef{ElementKind::text, 2}}) {
        EXPECT_EQ(elementTypeKey(page, stale), std::nullopt)
            << elementKindName(stale.kind) << " " << stale.index;
    }
}

// An excluded element is matched by kind and index together. Excluding pin 2 leaves the rect at
// shape index 2 in the list, where a comparison by index alone would drop it.
TEST(SameTypeGeometries, PeersAreElementsOfTheKeysKindAndTypeExceptTheExcludedOne) {
    PageAnnotations page;
    page.shapes = {shape("rect", 0, 0, 100, 10), shape("line", 0, 0, 100, 0),
                   shape("rect", 200, 200, 210, 300), shape("pen", 0, 0, 0, 0)};
    // A pen is measured by its points, not its zero box: x from 300 to 330 and y from 300 to 340
    // give the centre (315, 320) and half sizes 15 and 20.
    page.shapes[3].points = std::vector<Point2D>{{300, 300}, {330, 340}};
    // The last pin spells é as e plus a combining accent, while its key below uses the single
    // character. They must match as equal text; if they did not, the fallback for an absent base
    // type would return the other pins too.
    page.pins = {pin("Smoke", 0, 0), pin("Smoke", 100, 0, 0.2), pin("Bell", 50, 50, 2),
                 pin("De\u0301tecteur", 7, 7)};
    page.texts = {label("", 8, 0, 0), label("abcd", 20, 100, 100)};

    const ElementGeometry wideRect{50, 5, 50, 12};  // thin side grown to 12
    // The 10 wide side has a half size of 5, raised to the minimum of 12. The centre does not
    // move, and the long side keeps its 50.
    const ElementGeometry tallRect{205, 250, 12, 50};
    const ElementGeometry smoke = g(0, 0);
    // A scale of 0.2 would give a half size of 4, but small pins are held at 10.
    const ElementGeometry smallSmoke = g(100, 0, 10);
    const ElementGeometry bell = g(50, 50, 40);
    const ElementGeometry detecteur = g(7, 7);
    // Centres of the text boxes; an empty text's box is 16 wide, grown to 24.
    const ElementGeometry emptyText{0, -2.48, 12, 9.6};
    const ElementGeometry wordText{124, 93.8, 33, 15.4};

    struct Case {
        const char* key;
        std::optional<SelectedElementRef> exclude;
        std::vector<ElementGeometry> expected;
    };
    // Keys are exact about case and prefix: "Text" and a bare "rect" find nothing, though a
    // doubled "shape:" prefix is accepted. The fallback to other types belongs to pins, so
    // "pin:Siren" returns the four pins on the page.
    const Case cases[] = {
        {"shape:rect", std::nullopt, {wideRect, tallRect}},
        {"shape:rect", SelectedElementRef{ElementKind::shape, 2}, {wideRect}},
        {"shape:rect", SelectedElementRef{ElementKind::pin, 2}, {wideRect, tallRect}},
        {"shape:line", SelectedElementRef{ElementKind::shape, 0}, {{50, 0, 50, 12}}},
        {"shape:pen", std::nullopt, {{315, 320, 15, 20}}},
        {"shape:shape:rect", std::nullopt, {wideRect, tallRect}},
        {"pin:Smoke", SelectedElementRef{ElementKind::pin, 0}, {smallSmoke}},
        {"pin:Siren", std::nullopt, {smoke, smallSmoke, bell, detecteur}},
        // The only bell is the one moved, so every other pin is its peer.
        {"pin:Bell", SelectedElementRef{ElementKind::pin, 2}, {smoke, smallSmoke, detecteur}},
        {"pin:D\u00e9tecteur", std::nullopt, {detecteur}},
        {"text", SelectedElementRef{ElementKind::text, 1}, {emptyText}},
        {"text", SelectedElementRef{ElementKind::shape, 1}, {emptyText, wordText}},
        {"photo", std::nullopt, {}},
        {"rect", std::nullopt, {}},
        {"Text", std::nullopt, {}},
        {"", std::nullopt, {}},
    };
    for (const Case& c : cases) {
        // Several rows share a key, so the trace adds the excluded element to tell them apart.
        SCOPED_TRACE(std::string(c.key) +
                     (c.exclude ? " without " + std::string(elementKindName(c.exclude->kind)) +
                                      " " + std::to_string(c.exclude->index)
                                : ""));
        expectGeometriesNear(getAllSameTypeGeometries(page, c.key, c.exclude, kMeasurer),
                             c.expected);
    }
}

// Candidates compete by their distance on one axis, less a bonus for having others in line. The
// peers come back in the order of the candidates, whichever of them is primary.
TEST(FindBestAxisAlignment, PicksTheNearestAlignmentFavouringCompany) {
    // With horizontal set the y values are compared, otherwise the x values. The tolerance limits
    // how far the primary may be from the target, not how far its peers may be.
    struct Case {
        const char* name;
        PagePoint target;
        std::vector<ElementGeometry> candidates;
        bool horizontal;
        double maxTol;
        std::optional<AxisAlignment> expected;
    };
    // Levels 2 and 3 away count as equally near, so the centre decides: (110, 97) is about 10 from
    // the target and (300, 102) about 200. In the row about peers beyond the reach, 7.4 is more
    // than 5 from the target but 3.4 from the primary at 4, so it is in line; 11 is 7 from the
    // primary and is not.
    const Case cases[] = {
        {"nothing within reach", {0, 0}, {g(0, 15), g(15, 100)}, true, 14, std::nullopt},
        {"reach includes its limit",
         {0, 0},
         {g(500, 14)},
         true,
         14,
         AxisAlignment{g(500, 14), {g(500, 14)}}},
        // Row at 10 - 5 against a loner at 8; of the two row members equally near the target
        // the first is primary.
        {"a row beats a slightly nearer loner",
         {100, 100},
         {g(300, 92), g(0, 110), g(200, 110), g(400, 110)},
         true,
         14,
         AxisAlignment{g(0, 110), {g(0, 110), g(200, 110), g(400, 110)}}},
        {"a much nearer loner beats a row",
         {100, 100},
         {g(0, 110), g(200, 110), g(300, 99)},
         true,
         14,
         AxisAlignment{g(300, 99), {g(300, 99)}}},
        {"equally near loners: the nearer centre, not the nearer level",
         {100, 100},
         {g(300, 102), g(110, 97)},
         true,
         14,
         AxisAlignment{g(110, 97), {g(110, 97)}}},
        {"equally near after the bonus: the larger company",
         {100, 100},
         {g(300, 99.5), g(0, 104), g(10, 104)},
         true,
         14,
         AxisAlignment{g(10, 104), {g(0, 104), g(10, 104)}}},
        {"peers in line beyond the reach still count",
         {0, 0},
         {g(100, 4), g(200, 7.4), g(300, 11)},
         true,
         5,
         AxisAlignment{g(100, 4), {g(100, 4), g(200, 7.4)}}},
        {"a vertical line compares x",
         {100, 100},
         {g(50, 100), g(110, 0)},
         false,
         14,
         AxisAlignment{g(110, 0), {g(110, 0)}}},
        {"an infinite reach finds an infinite centre, in line with nothing, not even itself",
         {0, 0},
         {g(kInf, 0)},
         false,
         kInf,
         AxisAlignment{g(kInf, 0), {g(kInf, 0)}}},
        {"NaN is in line with nothing",
         {0, 0},
         {g(kNaN, kNaN), g(0, 2)},
         true,
         14,
         AxisAlignment{g(0, 2), {g(0, 2)}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            findBestAxisAlignment(c.target.x, c.target.y, c.candidates, c.horizontal, c.maxTol),
            c.expected)
            << c.name;
    }
}

// The raw centre (5, 5) is close enough to (0, 0) to snap there, so an element that was not
// excluded from its own peers would be pulled back to where it started.
TEST(ComputeSmartSnap, LeavesAnElementWithoutPeersWhereItIs) {
    PageAnnotations pins;
    pins.pins = {pin("Bell", 0, 0)};
    PageAnnotations texts;
    texts.texts = {label("a", 16, 0, 0)};
    // The rectangle lies within reach of the line but must not attract it: shapes have no fallback
    // to other types as pins do.
    PageAnnotations rectAndLine = rects({{0, 0}});
    rectAndLine.shapes.push_back(shape("line", 0, 0, 10, 10));

    struct Case {
        const char* name;
        PageAnnotations page;
        const char* key;
        SelectedElementRef self;
    };
    const Case cases[] = {
        {"the only rectangle", rects({{0, 0}}), "shape:rect", {ElementKind::shape, 0}},
        {"the only pin", pins, "pin:Bell", {ElementKind::pin, 0}},
        {"the only text", texts, "text", {ElementKind::text, 0}},
        {"a line among rectangles", rectAndLine, "shape:line", {ElementKind::shape, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(snapMove(c.page, c.key, c.self, {5, 5}), (SmartSnapResult{5, 5, std::nullopt}))
            << c.name;
    }
}

// The two rows sit on either side of the snap tolerance: a level 10 away pulls the element onto
// it, while one 20 away leaves it in place and still draws the guide.
TEST(ComputeSmartSnap, SnapsToAPeersLevelWithinTheSnapToleranceAndGuidesWithinTheGuideOne) {
    struct Case {
        double rawCy;
        double cy;
        bool snapped;
    };
    for (const Case c : {Case{10, 0, true}, Case{20, 20, false}}) {
        SCOPED_TRACE(c.rawCy);
        // The moved element is on the page at its raw centre as shape 1 and is passed as self,
        // which leaves the rectangle at the origin as its one peer.
        const PageAnnotations page = rects({{0, 0}, {100, c.rawCy}});
        SmartAlignmentGuide guide;
        guide.isHorizontalLevel = true;
        guide.isSnapped = c.snapped;
        guide.refCx = 0;
        guide.refCy = 0;
        guide.refBottomY = 20;
        guide.refRightX = 20;
        guide.targetCx = 100;
        guide.targetCy = c.cy;
        guide.targetLeftX = 80;
        // The target's edges follow the snapped centre, not the raw one: for a raw y of 10 the top
        // is 0 - 20 = -20, not -10.
        guide.targetTopY = c.cy - 20;
        guide.targetBottomY = c.cy + 20;
        guide.targetRightX = 120;
        // Measured between the two centres after snapping: 100 in the first row and hypot(100,
        // 20), about 101.98, in the second.
        guide.distancePx = std::hypot(100, c.cy);
        guide.alignedPeers = {g(0, 0)};
        EXPECT_EQ(
            snapMove(page, "shape:rect", SelectedElementRef{ElementKind::shape, 1}, {100, c.rawCy}),
            (SmartSnapResult{100, c.cy, guide}));
    }
}

TEST(ComputeSmartSnap, APinFollowsOtherBaseTypesOnlyWhileItsOwnIsAbsent) {
    PageAnnotations page;
    page.pins = {pin("Smoke", 0, 0), pin("Bell", 100, 5)};
    // With no other bell on the page the smoke pin stands in as peer, and its level 5 away takes y
    // from 5 to 0.
    const SmartSnapResult alone =
        snapMove(page, "pin:Bell", SelectedElementRef{ElementKind::pin, 1}, {100, 5});
    EXPECT_EQ(alone.cy, 0);
    EXPECT_TRUE(alone.guide.has_value());

    // Appended last so that index 1 still means the moved bell. The new bell is far out of reach,
    // yet its presence is enough to rule out the smoke pin, so nothing snaps.
    page.pins.push_back(pin("Bell", 500, 500));
    EXPECT_EQ(snapMove(page, "pin:Bell", SelectedElementRef{ElementKind::pin, 1}, {100, 5}),
              (SmartSnapResult{100, 5, std::nullopt}));
}

// Both axes snap in the first check, which puts the element exactly on its peer; the distance is
// then 0 and a guide would have no length.
TEST(ComputeSmartSnap, SnapsOntoAPeerJustBesideItWithoutAGuide) {
    EXPECT_EQ(snapMove(rects({{0, 0}}), "shape:rect", std::nullopt, {2, 3}),
              (SmartSnapResult{0, 0, std::nullopt}));
    // At rest, an element up to 4 from its peer's centre is too close for a guide; only past 4
    // does the guide (on the vertical line through both) show.
    struct Case {
        double cy;
        bool guided;
    };
    for (const Case c : {Case{3.9, false}, Case{4, false}, Case{4.01, true}}) {
        SCOPED_TRACE(c.cy);
        // Called directly because snapMove fixes the guide tolerance of a move. The resting snap
        // tolerance is below 3.9, so y keeps its value and the distance to the peer stays the one
        // under test.
        const SmartSnapResult result =
            computeSmartSnap(rects({{0, 0}}), "shape:rect", std::nullopt, 0, c.cy, 20, 20,
                             kRestingSnapTolerance, kRestingGuideTolerance, kMeasurer);
        EXPECT_EQ(result.cx, 0);
        EXPECT_EQ(result.cy, c.cy);
        ASSERT_EQ(result.guide.has_value(), c.guided);
        if (c.guided) {
            EXPECT_FALSE(result.guide->isHorizontalLevel);
            EXPECT_EQ(result.guide->distancePx, c.cy);
        }
    }
}

// A snapped axis goes before an unsnapped one, and the level wins if both snapped. With neither
// snapped, a larger company within 1.8 snap tolerances wins, and otherwise the nearer axis.
TEST(ComputeSmartSnap, ChoosesTheGuidesAxis) {
    struct Case {
        const char* name;
        std::vector<PagePoint> peers;
        PagePoint raw;
        double snapTol;
        PagePoint snapped;
        bool horizontal;
        bool isSnapped;
        PagePoint ref;
        std::size_t alignedCount;
    };
    // With a tolerance of 14 the crowd's reach is 25.2, so a crowd at 20 beats the loner at 16 but
    // one at 30 does not. With a tolerance of 5 the reach is 9, which lets the crowd at 8 beat the
    // level at 6. In the last row 1.25 exceeds the tolerance of 1, so y stays put, yet the guide
    // reports a snap.
    const Case cases[] = {
        {"snapped on one axis beats a crowd on the other",
         {{300, 0}, {20, 200}, {20, 400}},
         {0, 5},
         14,
         {0, 0},
         true,
         true,
         {300, 0},
         1},
        {"snapped on both: the level",
         {{300, 0}, {0, 300}},
         {3, 4},
         14,
         {0, 0},
         true,
         true,
         {300, 0},
         1},
        {"snapped on neither: the nearer axis",
         {{300, 30}, {40, 300}},
         {0, 0},
         14,
         {0, 0},
         true,
         false,
         {300, 30},
         1},
        {"a crowd within 1.8 snap tolerances beats a nearer loner",
         {{300, 20}, {400, 20}, {16, 300}},
         {0, 0},
         14,
         {0, 0},
         true,
         false,
         {300, 20},
         2},
        {"a crowd beyond that reach loses to a nearer loner",
         {{300, 30}, {400, 30}, {16, 300}},
         {0, 0},
         14,
         {0, 0},
         false,
         false,
         {16, 300},
         1},
        {"a nearer level loses to a crowd within reach",
         {{300, 6}, {8, 300}, {8, 400}},
         {0, 0},
         5,
         {0, 0},
         false,
         false,
         {8, 300},
         2},
        {"only a vertical line within the guide tolerance",
         {{10, 300}},
         {0, 0},
         14,
         {10, 0},
         false,
         true,
         {10, 300},
         1},
        {"within 1.5 of the level counts as on it",
         {{300, 1.25}},
         {0, 0},
         1,
         {0, 0},
         true,
         true,
         {300, 1.25},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SmartSnapResult result =
            snapMove(rects(c.peers), "shape:rect", std::nullopt, c.raw, c.snapTol);
        EXPECT_EQ(result.cx, c.snapped.x);
        EXPECT_EQ(result.cy, c.snapped.y);
        // Stops here if there is no guide, since the checks below dereference it.
        ASSERT_TRUE(result.guide.has_value());
        EXPECT_EQ(result.guide->isHorizontalLevel, c.horizontal);
        EXPECT_EQ(result.guide->isSnapped, c.isSnapped);
        // The reference is the centre of the chosen axis's primary peer: of a crowd at x 300 and
        // 400, the one at 300, nearer to the element.
        EXPECT_EQ(result.guide->refCx, c.ref.x);
        EXPECT_EQ(result.guide->refCy, c.ref.y);
        EXPECT_EQ(result.guide->alignedPeers.size(), c.alignedCount);
    }
}

// The two broken rectangles share the page with a whole one, which must go on working as a peer as
// if they were not there.
TEST(ComputeSmartSnap, BrokenCentresAndPeersDoNotSnap) {
    PageAnnotations page = rects({{0, 0}});
    page.shapes.push_back(shape("rect", kNaN, 0, 40, 40));
    page.shapes.push_back(shape("rect", 0, kNaN, 40, 40));

    // The level is still found from the finite y, but a guide to nowhere is not shown.
    const SmartSnapResult lost = snapMove(page, "shape:rect", std::nullopt, {kNaN, 5});
    // Needs std::isnan because NaN does not equal itself. The x passes through unchanged while y
    // still snaps from 5 to 0.
    EXPECT_TRUE(std::isnan(lost.cx));
    EXPECT_EQ(lost.cy, 0);
    EXPECT_FALSE(lost.guide.has_value());

    // With a finite centre on the same page the guide returns, and its aligned peers hold just the
    // whole rectangle.
    const SmartSnapResult near = snapMove(page, "shape:rect", std::nullopt, {100, 5});
    EXPECT_EQ(near.cy, 0);
    ASSERT_TRUE(near.guide.has_value());
    EXPECT_EQ(near.guide->alignedPeers, std::vector<ElementGeometry>{g(0, 0)});
}

}  // namespace
}  // namespace kestrin::editor
