// The rules on top of the image comparison: which regions count as changes, how confident an
// alignment is, how markups follow a moved sheet, which ones are flagged, and the JSON text.
#include <gtest/gtest.h>

#include <cmath>

#include "MarkupBuilders.h"
#include "revision/ChangeRegions.h"
#include "revision/ChangedAreaMarkups.h"
#include "revision/MarkupsFollowTransform.h"
#include "revision/PageComparison.h"
#include "revision/RevisionCloud.h"

namespace kestrin::revision {
namespace {

using render::Rect;

// Every byte is half the font size wide, so box sizes do not depend on the fonts of the machine:
// "Note" at size 16 measures 32 by 16.
class FixedMeasurer final : public render::TextMeasurer {
public:
    render::Size measureText(std::string_view text, const render::Font& font) const override {
        return {static_cast<double>(text.size()) * font.size * 0.5, font.size};
    }
};

TEST(PageTransform, TurnsClockwiseOnTheDisplayedPageAndScalesAboutTheOrigin) {
    struct Case {
        PageTransform t;
        render::Point in;
        render::Point out;
    };
    // Transforms are written as scale, rotation in degrees, dx, dy. The last case fixes the order
    // of the steps: (1, 0) turned by -90° is (0, -1), and only then does the shift by (1, 1) bring
    // it to (1, 0). Shifting first would give another point.
    const Case cases[] = {
        {{1, 0, 0, 0}, {10, 20}, {10, 20}},
        {{1, 0, 5, -3}, {10, 20}, {15, 17}},
        {{2, 0, 0, 0}, {10, 20}, {20, 40}},
        // y grows downwards: (1, 0) turned by +90° points down, a clockwise turn.
        {{1, 90, 0, 0}, {1, 0}, {0, 1}},
        {{1, -90, 1, 1}, {1, 0}, {1, 0}},
    };
    for (const Case& c : cases) {
        const render::Point p = applied(c.t, c.in);
        // The cosine of 90° is not exactly zero in floating point, so the turned points are
        // compared with a tolerance.
        EXPECT_NEAR(p.x, c.out.x, 1e-9);
        EXPECT_NEAR(p.y, c.out.y, 1e-9);
    }
}

TEST(PageTransform, NearestSimilarityAndNegligibleMoves) {
    const double r = 0.5 * M_PI / 180;
    // The first four arguments are the matrix row by row, the last two the shift. This matrix is a
    // pure scale of 1.02 with a turn of half a degree, so both must come back almost exactly.
    const PageTransform t = similarityNearest(1.02 * std::cos(r), -1.02 * std::sin(r),
                                              1.02 * std::sin(r), 1.02 * std::cos(r), 7, -3);
    EXPECT_NEAR(t.scale, 1.02, 1e-12);
    EXPECT_NEAR(t.rotationDegrees, 0.5, 1e-12);
    EXPECT_EQ(t.dx, 7);
    const render::Size a1{3368, 4768};
    // A shift of 0.1 in both directions moves every corner by about 0.14 units, which is
    // negligible; 0.3 is not.
    EXPECT_TRUE(isNegligible({1, 0, 0.1, 0.1}, a1));
    EXPECT_FALSE(isNegligible({1, 0, 0.3, 0}, a1));
    // A thousandth of a degree moves the far corner of an A1 sheet by 0.1 units.
    EXPECT_TRUE(isNegligible({1, 0.001, 0, 0}, a1));
    // The diagonal is about 5838 units long, so a scale off by one part in ten thousand moves the
    // far corner by 0.58 units.
    EXPECT_FALSE(isNegligible({1.0001, 0, 0, 0}, a1));
    // A pure shift moves each corner alike: (3, 4) is a distance of 5.
    EXPECT_NEAR(cornerDistance({1, 0, 3, 4}, {}, a1), 5, 1e-9);
}

TEST(ChangeRegions, NoiseIsDroppedNearRegionsMergeAndBoxesStayInTheCommonArea) {
    const Rect page{0, 0, 1000, 1000};
    struct Case {
        const char* what;
        std::vector<DifferingRegion> regions;
        Rect area;
        std::vector<Rect> boxes;
    };
    // Boxes grow by 4 on each side: 100 to 150 becomes 96 to 154, 58 wide. The gap is measured
    // between the regions themselves, so 150 to 180 (30 apart) merges and 150 to 200 (50 apart)
    // does not. In the chain the outer regions are 80 apart and join only through the middle one.
    // The merged box would start at -4 and is cut at 0, hence a width of 104. A region wholly
    // outside the area gives no box at all.
    const std::vector<Case> cases = {
        {"a speck is noise", {{{100, 100, 2, 2}, 4}}, page, {}},
        {"one region, widened by the margin",
         {{{100, 100, 50, 20}, 300}},
         page,
         {{96, 96, 58, 28}}},
        {"two within the gap are one",
         {{{100, 100, 50, 20}, 300}, {{180, 100, 20, 20}, 100}},
         page,
         {{96, 96, 108, 28}}},
        {"two beyond the gap stay two",
         {{{100, 100, 50, 20}, 300}, {{200, 100, 20, 20}, 100}},
         page,
         {{96, 96, 58, 28}, {196, 96, 28, 28}}},
        {"a chain merges whole",
         {{{0, 500, 10, 10}, 50}, {{45, 500, 10, 10}, 50}, {{90, 500, 10, 10}, 50}},
         page,
         {{0, 496, 104, 18}}},
        {"clipped to the common area",
         {{{990, 10, 30, 30}, 200}, {{2000, 10, 30, 30}, 200}},
         page,
         {{986, 6, 14, 38}}},
        {"top to bottom, then left to right",
         {{{500, 500, 10, 10}, 50}, {{100, 500, 10, 10}, 50}, {{800, 100, 10, 10}, 50}},
         page,
         {{796, 96, 18, 18}, {96, 496, 18, 18}, {496, 496, 18, 18}}},
    };
    for (const Case& c : cases) {
        // Comparing whole vectors checks the order of the boxes too, not just which ones there
        // are.
        EXPECT_EQ(countedChanges(c.regions, c.area), c.boxes) << c.what;
    }
}

TEST(ChangeRegions, ConfidenceIsTheShareOfTheCommonAreaLeftUnchanged) {
    const Rect page{0, 0, 100, 100};
    EXPECT_EQ(alignmentConfidence({}, page), 1);
    // 50 by 20 is 1000 of the 10000 square units, a tenth, which leaves 0.9.
    EXPECT_NEAR(alignmentConfidence({{0, 0, 50, 20}}, page), 0.9, 1e-12);
    EXPECT_NEAR(alignmentConfidence({{90, 0, 50, 100}}, page), 0.9, 1e-12);  // clipped
    EXPECT_EQ(alignmentConfidence({{-10, -10, 200, 200}}, page), 0);
    // With no common area there is nothing to divide by; the result is no confidence, not full
    // confidence.
    EXPECT_EQ(alignmentConfidence({}, {0, 0, 0, 0}), 0);
}

TEST(MarkupsFollowTransform, EachKindKeepsItsPlaceOnTheDrawing) {
    const PageTransform shift{1, 0, 10, -5};
    const PageTransform turn{2, 90, 0, 0};  // (u, v) -> (-2v, 2u)
    PageAnnotations page;
    page.pins.push_back(testing::pin(100, 50));
    page.texts.push_back(testing::label("Riser", 16, 100, 50));
    page.shapes.push_back(testing::line(0, 0, 100, 0));
    page.shapes.push_back(testing::shape("rect", 0, 0, 40, 20));
    ShapeAnnotation pen = testing::shape("pen", 0, 0, 0, 0);
    // A pen stroke is drawn from its points, so its corner fields are left at zero here to show
    // that they are not moved.
    pen.points = std::vector<Point2D>{{10, 0}, {20, 10}};
    page.shapes.push_back(pen);
    PhotoAnnotation photo;
    photo.x = 5;
    photo.y = 6;
    page.photos.push_back(photo);

    const PageAnnotations shifted = followingTransform(page, shift);
    EXPECT_EQ(shifted.pins[0].x, 110);
    EXPECT_EQ(shifted.pins[0].y, 45);
    EXPECT_EQ(shifted.texts[0].x, 110);
    EXPECT_EQ(shifted.shapes[0].x2, 110);
    EXPECT_EQ(shifted.shapes[1].y2, 15);
    EXPECT_EQ(shifted.shapes[2].points->at(1), (Point2D{30, 5}));
    EXPECT_EQ(shifted.shapes[2].x, 0) << "a pen stroke's corners stay as stored";
    EXPECT_EQ(shifted.photos[0].x, 15);

    const PageAnnotations turned = followingTransform(page, turn);
    // By the mapping above, (100, 50) becomes (-2 * 50, 2 * 100) = (-100, 200).
    EXPECT_NEAR(turned.pins[0].x, -100, 1e-9);
    EXPECT_NEAR(turned.pins[0].y, 200, 1e-9);
    EXPECT_EQ(turned.pins[0].rotation, 90);
    EXPECT_EQ(turned.pins[0].scale, 1) << "a symbol keeps its size";
    EXPECT_EQ(turned.texts[0].rotation, 90);
    // The font size stays 16 although the sheet doubled, as with the pin's scale.
    EXPECT_EQ(turned.texts[0].fontSize, 16);
    // A line's ends carry the turn.
    EXPECT_NEAR(turned.shapes[0].x2, 0, 1e-9);
    EXPECT_NEAR(turned.shapes[0].y2, 200, 1e-9);
    EXPECT_EQ(turned.shapes[0].rotation, 0);
    // A box turns about its moved centre (20, 10) -> (-20, 40), twice its size.
    const ShapeAnnotation& box = turned.shapes[1];
    // The box keeps its unturned extents, 40 by 20 doubled to 80 by 40, and carries the turn in
    // its rotation. Mapping its corners instead would give (0, 0) and (-40, 80), a box 40 by 80,
    // and the rotation would then turn it a second time.
    EXPECT_NEAR((box.x + box.x2) / 2, -20, 1e-9);
    EXPECT_NEAR((box.y + box.y2) / 2, 40, 1e-9);
    EXPECT_NEAR(box.x2 - box.x, 80, 1e-9);
    EXPECT_NEAR(box.y2 - box.y, 40, 1e-9);
    EXPECT_EQ(box.rotation, 90);
    EXPECT_EQ(box.lineWidth, page.shapes[1].lineWidth);
    // Texts store whole degrees.
    EXPECT_EQ(followingTransform(page, {1, 0.4, 0, 0}).texts[0].rotation, 0);
    // Rounded to the nearest degree: 0.4 gives 0, and -0.6 gives -1.
    EXPECT_EQ(followingTransform(page, {1, -0.6, 0, 0}).texts[0].rotation, -1);
}

TEST(ChangedAreaMarkups, MarkupsWithinTwentyUnitsOfAChangeAreFlagged) {
    const FixedMeasurer measurer;
    // The change covers x 1000 to 1200 and y 1000 to 1100; the distances noted below are measured
    // from those edges.
    const std::vector<Rect> changes{{1000, 1000, 200, 100}};
    PageAnnotations page;
    page.pins.push_back(testing::pin(1100, 1050));                        // inside
    page.shapes.push_back(testing::shape("rect", 940, 1040, 980, 1080));  // 20 to the left
    page.shapes.push_back(testing::shape("rect", 939, 1040, 979, 1080));  // 21 to the left
    // A line's box is at least 28 thick: 16 below, then 26 below.
    page.shapes.push_back(testing::line(500, 1130, 1500, 1130));
    page.shapes.push_back(testing::line(500, 1140, 1500, 1140));
    page.texts.push_back(testing::label("Note", 16, 1150, 990));  // its box overlaps
    const auto flagged = markupsInChangedAreas(page, changes, measurer);
    using editor::ElementKind;
    // Pins come first, then texts, then shapes, and each index counts within its own kind. Shapes
    // 1 and 3 lie just beyond the limit and are missing.
    const std::vector<editor::SelectedElementRef> expected{{ElementKind::pin, 0},
                                                           {ElementKind::text, 0},
                                                           {ElementKind::shape, 0},
                                                           {ElementKind::shape, 2}};
    EXPECT_EQ(flagged, expected);
    EXPECT_TRUE(markupsInChangedAreas(page, {}, measurer).empty());
}

TEST(PageComparisonJson, PrintsThePagesAsTheCommandLineShowsThem) {
    PageComparison page;
    page.page = 1;
    page.aligned = true;
    page.confidence = 0.9712;
    page.transform = {1.00412, 0, 24.104, -16};
    // Boxes are rounded outwards so that they never cut into a change. The right edge is 1180.4 +
    // 219.9 = 1400.3, rounded up to 1401, so the width from 1180 is 221; the bottom edge, 819.2,
    // becomes 820 and the height 180.
    page.changes = {{1180.4, 640, 219.9, 179.2}};
    page.pageSize = {3368, 4768};
    EXPECT_EQ(comparisonJson({page}),
              R"({"pages":[{"page":1,"aligned":true,"confidence":0.97,)"
              R"("transform":{"scale":1.0041,"rotation":0.0,"dx":24.1,"dy":-16.0},)"
              R"("changes":[{"x":1180,"y":640,"width":221,"height":180}]}]})");
    page.commonArea = Rect{0, 0, 3000, 4768};
    // Rounded to one decimal, this would print as "-0.0"; the text must show a plain 0.0.
    page.transform.rotationDegrees = -0.00001;
    EXPECT_EQ(comparisonJson({page}).substr(comparisonJson({page}).find("\"rotation\"")),
              R"("rotation":0.0,"dx":24.1,"dy":-16.0},"changes":[{"x":1180,"y":640,)"
              R"("width":221,"height":180}],"commonArea":{"x":0,"y":0,"width":3000,)"
              R"("height":4768}}]})");
    EXPECT_EQ(comparisonJson({}), R"({"pages":[]})");
}

TEST(PageComparison, MovesMarkupsOnlyWhenAlignedAndNotTheIdentity) {
    PageComparison page;
    page.pageSize = {1000, 1000};
    // The transform is a real shift from the start, so the first check fails to move anything only
    // because the page is not aligned.
    page.transform = {1, 0, 34, 0};
    page.aligned = false;
    EXPECT_FALSE(page.movesMarkups());
    page.aligned = true;
    EXPECT_TRUE(page.movesMarkups());
    // 34 page units are 17 points, 6 mm.
    EXPECT_NEAR(centreShiftMillimetres(page), 34 * 25.4 / 144, 1e-9);
    page.transform = {};
    EXPECT_FALSE(page.movesMarkups());
}

TEST(RevisionCloud, ScallopsBulgeOutwardsAndCloseTheBox) {
    const Rect box{100, 100, 240, 120};
    const auto outline = revisionCloudOutline(box, 24);
    ASSERT_FALSE(outline.empty());
    EXPECT_NEAR(outline.front().x, outline.back().x, 1e-9);
    EXPECT_NEAR(outline.front().y, outline.back().y, 1e-9);
    for (const render::Point& p : outline) {
        // The slack of 1e-9 lets points on the edge itself count as not inside, since that is
        // where neighbouring scallops meet.
        const bool inside = p.x > box.x + 1e-9 && p.x < box.x + box.width - 1e-9 &&
                            p.y > box.y + 1e-9 && p.y < box.y + box.height - 1e-9;
        EXPECT_FALSE(inside) << p.x << ", " << p.y;
        // The point is passed as a rectangle without size to reuse gapBetween. The limit of 12 is
        // half of the 24 passed in above.
        EXPECT_LE(gapBetween(box, {p.x, p.y, 0, 0}), 12 + 1e-9);
    }
    // A box without width has no outline to draw.
    EXPECT_TRUE(revisionCloudOutline({0, 0, 0, 10}).empty());
}

}  // namespace
}  // namespace kestrin::revision
