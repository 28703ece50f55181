// Where the editor finds its elements: the box of a text from its measured lines, the centre
// and half extents of each kind of element, and what a touch hits (order between kinds, reach,
// edges, strokes placed by their points, and documents with broken or huge coordinates).
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "MarkupBuilders.h"
#include "RecordingContext.h"
#include "editor/ElementGeometry.h"
#include "render/MarkupBoxes.h"

namespace kestrin::editor {
namespace {

using render::Font;
using render::FontWeight;
using render::Rect;
using render::Size;

// NaN compares false with every number, so a check written as x >= a && x <= b turns it away,
// while !(x < a || x > b) lets it through.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Fixed metrics (0.6 × size per character, see RecordingContext) that also remembers what it
// was asked to measure.
class LineMeasurer final : public render::TextMeasurer {
public:
    // Notes the request, then answers with the shared fixed metrics. Requests pile up for the life
    // of the object, so a test that compares `asked` with an exact list needs a fresh measurer.
    Size measureText(std::string_view text, const Font& font) const override {
        asked.emplace_back(std::string(text), font);
        return render::RecordingContext::fixedMetrics(text, font);
    }
    mutable std::vector<std::pair<std::string, Font>> asked;
};

using testing::shape;

// A stroke or polygon as the pen tool stores it: its corners left at 0.
ShapeAnnotation pointShape(std::string type, std::vector<Point2D> points) {
    ShapeAnnotation s = shape(std::move(type), 0, 0, 0, 0);
    // An empty list is stored too, so `points` then holds a list of length zero, which is not the
    // same as holding none.
    s.points = std::move(points);
    return s;
}

PinAnnotation pin(double x, double y, double scale = 1.0, std::string caption = "") {
    PinAnnotation p;
    p.x = x;
    p.y = y;
    p.scale = scale;
    p.type = std::move(caption);
    return p;
}

using testing::label;

// A page holding just `element`.
PageAnnotations pageOf(const ShapeAnnotation& element) {
    // The overload for each kind leaves the other lists empty, so the element has index 0 and a
    // hit can come from nothing else.
    PageAnnotations page;
    page.shapes = {element};
    return page;
}

PageAnnotations pageOf(const PinAnnotation& element) {
    PageAnnotations page;
    page.pins = {element};
    return page;
}

PageAnnotations pageOf(const TextAnnotation& element) {
    PageAnnotations page;
    page.texts = {element};
    return page;
}

// The sizes come from products such as 0.6 × 20 × 4, which binary doubles may round, hence the
// tolerance. A NaN still fails, as its difference from any number is NaN.
void expectRectNear(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
    EXPECT_NEAR(actual.width, expected.width, 1e-9);
    EXPECT_NEAR(actual.height, expected.height, 1e-9);
}

void expectGeometryNear(const ElementGeometry& actual, const ElementGeometry& expected) {
    EXPECT_NEAR(actual.cx, expected.cx, 1e-9);
    EXPECT_NEAR(actual.cy, expected.cy, 1e-9);
    EXPECT_NEAR(actual.halfW, expected.halfW, 1e-9);
    EXPECT_NEAR(actual.halfH, expected.halfH, 1e-9);
}

std::string describe(const std::optional<SelectedElementRef>& ref) {
    return ref ? std::string(elementKindName(ref->kind)) + " " + std::to_string(ref->index)
               : "none";
}

// The expected boxes fit one rule. With s the font size, at least 8, the sides are padded by
// max(8, 0.45·s), top and bottom by max(6, 0.32·s), the first baseline lies 0.76·s below the top
// of the text, and n lines are 0.9·s + 1.2·s·(n − 1) high. For the first case: x = 100 − 9 = 91, y
// = 200 − 15.2 − 6.4 = 178.4, width = 48 + 18 = 66, height = 18 + 24 + 12.8 = 54.8.
TEST(TextWorldRect, PadsTheMeasuredLinesAroundTheBaselineOfTheFirst) {
    struct Case {
        const char* name;
        TextAnnotation text;
        Rect expected;
    };
    // Widths: 0.6 × font size per character of the widest line.
    const Case cases[] = {
        {"two lines, widest 4 characters",
         label("ab\nabcd", 20, 100, 200),
         {91, 178.4, 48 + 18, 54.8}},
        {"font below the minimum is measured and padded as 8",
         label("abc", 4, 0, 0),
         {-8, -12.08, 14.4 + 16, 19.2}},
        {"empty text is one empty line", label("", 20, 0, 0), {-9, -21.6, 18, 30.8}},
        {"trailing newline adds an empty line", label("abc\n", 10, 0, 0), {-8, -13.6, 18 + 16, 33}},
        {"large font pads by its size", label("a", 50, 10, 10), {-12.5, -44, 30 + 45, 77}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LineMeasurer measurer;
        expectRectNear(render::textBox(c.text, measurer), c.expected);
    }
}

// The blank middle line is not measured, and size 4 is raised to 8 before measuring, not
// afterwards. Comparing the whole list also fixes the order and rules out measuring a line twice.
TEST(TextWorldRect, MeasuresEachNonEmptyLineInTheBoldFontOfItsSize) {
    LineMeasurer measurer;
    render::textBox(label("ab\n\nabcd", 4, 0, 0), measurer);
    const std::vector<std::pair<std::string, Font>> expected{{"ab", Font{8, FontWeight::bold}},
                                                             {"abcd", Font{8, FontWeight::bold}}};
    EXPECT_EQ(measurer.asked, expected);
}

class ElementGeometryOnPage : public ::testing::Test {
protected:
    // The tests address these elements by index, so a new one belongs at the end of its list. The
    // stray point (500, 500) lies far outside its 40 × 40 rectangle, so a box that took it in
    // would be plainly wrong.
    ElementGeometryOnPage() {
        page.shapes = {
            shape("line", 0, 50, 100, 50),
            shape("rect", 200, 300, 100, 100),
            pointShape("pen", {{300, 400}, {340, 390}, {320, 460}}),
            pointShape("polygon", {{10, 10}, {12, 12}}),
            pointShape("pen", {}),
        };
        ShapeAnnotation rectWithPoints = shape("rect", 0, 0, 40, 40);
        rectWithPoints.points = std::vector<Point2D>{{500, 500}};
        page.shapes.push_back(rectWithPoints);
        page.pins = {pin(100, 100), pin(0, 0, 2, "ABCDEFGHIJ"), pin(10, 10, 0.2)};
        page.texts = {label("ab\nabcd", 20, 100, 200)};
    }

    PageAnnotations page;
    LineMeasurer measurer;
};

TEST_F(ElementGeometryOnPage, GivesCentreAndHalfExtentsOfEachKind) {
    struct Case {
        const char* name;
        SelectedElementRef ref;
        ElementGeometry expected;
    };
    const Case cases[] = {
        {"horizontal line is never thinner than 28", {ElementKind::shape, 0}, {50, 50, 50, 14}},
        {"rectangle drawn from its lower right corner",
         {ElementKind::shape, 1},
         {150, 200, 50, 100}},
        {"pen stroke by the box of its points", {ElementKind::shape, 2}, {320, 425, 20, 35}},
        {"tiny polygon grows to the minimum", {ElementKind::shape, 3}, {11, 11, 14, 14}},
        {"pen stroke without points keeps its stored corners",
         {ElementKind::shape, 4},
         {0, 0, 14, 14}},
        {"points of a rectangle play no part", {ElementKind::shape, 5}, {20, 20, 20, 20}},
        {"pin with an empty caption is as wide as its symbol",
         {ElementKind::pin, 0},
         {100, 91.5, 18, 25.5}},
        // Caption 10 characters at size 20: 120 wide, so half of it plus 8·k beats 18·k.
        {"pin with a long caption at scale 2", {ElementKind::pin, 1}, {0, -17, 76, 51}},
        {"pin scale below 0.5 counts as 0.5", {ElementKind::pin, 2}, {10, 5.75, 9, 12.75}},
        {"text by the centre of its box", {ElementKind::text, 0}, {124, 205.8, 33, 27.4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto geometry = getElementGeometry(page, c.ref, measurer);
        ASSERT_TRUE(geometry.has_value());
        expectGeometryNear(*geometry, c.expected);
    }
}

TEST_F(ElementGeometryOnPage, MeasuresThePinCaptionInBoldAtTenTimesItsScale) {
    getElementGeometry(page, {ElementKind::pin, 1}, measurer);
    const std::vector<std::pair<std::string, Font>> expected{
        {"ABCDEFGHIJ", Font{20, FontWeight::bold}}};
    EXPECT_EQ(measurer.asked, expected);
}

TEST_F(ElementGeometryOnPage, NamesNothingOutsideTheLists) {
    const auto shapeCount = static_cast<std::int64_t>(page.shapes.size());
    // Both ends of the index range are tried. A −1 made unsigned before the check turns into a
    // huge index, and adding 1 to the largest value would overflow, so the bounds must be compared
    // without such arithmetic.
    const SelectedElementRef refs[] = {
        {ElementKind::shape, shapeCount},
        {ElementKind::shape, -1},
        {ElementKind::pin, 3},
        {ElementKind::text, 1},
        {ElementKind::shape, std::numeric_limits<std::int64_t>::max()},
        {ElementKind::pin, std::numeric_limits<std::int64_t>::min()},
    };
    for (const SelectedElementRef& ref : refs) {
        EXPECT_FALSE(getElementGeometry(page, ref, measurer).has_value()) << describe(ref);
    }
}

// The reach is 24 × max(scale, 0.6) around the anchor, not around the centre of the pin's box:
// 14.4 at scale 0.3 and 48 at scale 2, the rim included. The diagonal cases tell a circle from a
// square: (16, 16) is 22.6 away and hits, (18, 18) is 25.5 away and misses although both offsets
// are below 24.
TEST(FindElementAt, PinReachIsACircleGrowingWithScaleButNeverBelowPointSix) {
    struct Case {
        double scale;
        double dx;  // touch relative to the pin's anchor
        double dy;
        bool hit;
    };
    const Case cases[] = {
        {0.3, 14.39, 0, true}, {0.3, 14.41, 0, false}, {1, 24, 0, true}, {1, 0, -24.01, false},
        {1, 16, 16, true},     {1, 18, 18, false},     {2, 0, 48, true}, {2, -48.01, 0, false},
    };
    LineMeasurer measurer;
    for (const Case& c : cases) {
        PageAnnotations page;
        page.pins = {pin(500, 500, c.scale)};
        EXPECT_EQ(findElementAt(page, {500 + c.dx, 500 + c.dy}, measurer).has_value(), c.hit)
            << "scale " << c.scale << " at " << c.dx << ", " << c.dy;
    }
}

// Within a kind the highest index wins, whatever the distance: a touch at (100, 100) is exactly on
// pin 0 and 10 away from pin 1, yet pin 1 is expected.
TEST(FindElementAt, PinsBeatTextsBeatShapesAndTheLastDrawnWins) {
    PageAnnotations page;
    page.shapes = {shape("rect", 0, 0, 200, 200), shape("rect", 50, 50, 150, 150)};
    // Box of "abc" at 16: x 52 … 96.8, y 81.84 … 108.24; reach 10 beyond.
    page.texts = {label("abc", 16, 60, 100)};
    page.pins = {pin(100, 100), pin(110, 100)};
    PhotoAnnotation photo;
    photo.x = 300;
    photo.y = 300;
    page.photos = {photo};

    struct Case {
        const char* name;
        PagePoint p;
        std::optional<SelectedElementRef> expected;
    };
    // (45, 75) is outside the text's box but inside its reach, which starts at 42 and 71.84. (190,
    // 190) misses the second rectangle, whose reach ends at 150 + 16 = 166. The photo lies beyond
    // the reach of the first, which ends at 216, so only the photo itself could be found there.
    const Case cases[] = {
        {"two pins and everything else under the touch",
         {100, 100},
         SelectedElementRef{ElementKind::pin, 1}},
        {"text over both shapes", {45, 75}, SelectedElementRef{ElementKind::text, 0}},
        {"inside both shapes", {140, 140}, SelectedElementRef{ElementKind::shape, 1}},
        {"inside the first shape only", {190, 190}, SelectedElementRef{ElementKind::shape, 0}},
        {"on a photo", {300, 300}, std::nullopt},
    };
    LineMeasurer measurer;
    for (const Case& c : cases) {
        EXPECT_EQ(findElementAt(page, c.p, measurer), c.expected) << c.name;
    }
}

// The reach of a text is half-open, so two texts side by side would not share an edge.
// std::nextafter gives the neighbouring double, which lets the cases tell < from <= at each edge.
TEST(FindElementAt, TextReachIncludesLeftAndTopEdgesOnly) {
    PageAnnotations page;
    page.texts = {label("two\nlines", 25, 100, 100)};
    LineMeasurer measurer;
    const Rect r = render::textBox(page.texts[0], measurer);
    const double left = r.x - 10;
    const double right = r.x + r.width + 10;
    const double top = r.y - 10;
    const double bottom = r.y + r.height + 10;
    const double midX = r.x + r.width / 2;
    const double midY = r.y + r.height / 2;

    struct Case {
        const char* name;
        PagePoint p;
        bool hit;
    };
    const Case cases[] = {
        {"left edge", {left, midY}, true},
        {"just left of it", {std::nextafter(left, -kInf), midY}, false},
        {"top edge", {midX, top}, true},
        {"just inside the right edge", {std::nextafter(right, -kInf), midY}, true},
        {"right edge", {right, midY}, false},
        {"just inside the bottom edge", {midX, std::nextafter(bottom, -kInf)}, true},
        {"bottom edge", {midX, bottom}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(findElementAt(page, c.p, measurer).has_value(), c.hit) << c.name;
    }
}

// The 16 is added to the bare box, not to the half extents with their minimum of 14. A vertical
// line at x = 100 is therefore hit from 84 to 116, where 14 + 16 would give 70 to 130. The edges
// count as inside, unlike the right and bottom edge of a text.
TEST(FindElementAt, ShapeReachIsItsBoxGrownBySixteenEdgesIncluded) {
    struct Case {
        const char* name;
        ShapeAnnotation shape;
        PagePoint p;
        bool hit;
    };
    const ShapeAnnotation vertical = shape("line", 100, 0, 100, 100);
    // The stroke lies far from the page origin, where its stored corners are.
    const ShapeAnnotation stroke = pointShape("pen", {{500, 500}, {540, 560}, {520, 530}});
    const Case cases[] = {
        {"16 left of a vertical line", vertical, {84, 50}, true},
        {"16.01 left of it", vertical, {83.99, 50}, false},
        {"16 right of it", vertical, {116, 50}, true},
        {"16.01 right of it", vertical, {116.01, 50}, false},
        {"16 above its top end", vertical, {100, -16}, true},
        {"16.01 below its bottom end", vertical, {100, 116.01}, false},
        {"on a pen stroke", stroke, {520, 530}, true},
        {"16 left of a pen stroke's points", stroke, {484, 500}, true},
        {"16.01 below them", stroke, {540, 576.01}, false},
        {"at the origin where a pen stroke stores its corners", stroke, {0, 0}, false},
    };
    LineMeasurer measurer;
    for (const Case& c : cases) {
        PageAnnotations page;
        page.shapes = {c.shape};
        EXPECT_EQ(findElementAt(page, c.p, measurer).has_value(), c.hit) << c.name;
    }
}

// A loaded document may carry NaN or infinite numbers; such an element must not be found
// anywhere, however min, max and the comparisons treat them.
TEST(FindElementAt, ElementsWithCoordinatesThatAreNotFiniteAreNeverHit) {
    struct Case {
        const char* name;
        PageAnnotations page;
    };
    // With NaN in the middle point, a box gathered by std::min and std::max can come out as an
    // ordinary 0 … 100 and be hit at (50, 50), so looking at the finished box is not enough. A pin
    // of infinite scale would likewise have a reach that takes in each probe.
    const Case cases[] = {
        {"shape with NaN first corner", pageOf(shape("rect", kNaN, 0, 100, 100))},
        {"shape with NaN second corner", pageOf(shape("rect", 0, 0, kNaN, 100))},
        {"shape spanning infinity", pageOf(shape("rect", -kInf, -kInf, kInf, kInf))},
        {"pen stroke with a NaN point",
         pageOf(pointShape("pen", {{0, 0}, {kNaN, 50}, {100, 100}}))},
        {"polygon with an infinite point",
         pageOf(pointShape("polygon", {{0, 0}, {kInf, 100}, {100, 0}}))},
        {"pin at NaN", pageOf(pin(kNaN, 50))},
        {"pin of infinite scale", pageOf(pin(50, 50, kInf))},
        {"pin of NaN scale", pageOf(pin(50, 50, kNaN))},
        {"text at NaN", pageOf(label("abc", 16, kNaN, 50))},
        {"text at infinity", pageOf(label("abc", 16, 50, kInf))},
        {"text at minus infinity", pageOf(label("abc", 16, -kInf, 50))},
    };
    const PagePoint probes[] = {{0, 0}, {0, 50}, {50, 50}, {100, 100}, {-1e300, 1e300}};
    LineMeasurer measurer;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const PagePoint p : probes) {
            EXPECT_EQ(findElementAt(c.page, p, measurer), std::nullopt) << p.x << ", " << p.y;
        }
        // The geometry exists (the index is valid) but cannot be mistaken for a place.
        for (const ElementKind kind : {ElementKind::shape, ElementKind::pin, ElementKind::text}) {
            // Index 0 exists for one of the three kinds; the other two give no geometry and are
            // passed over. One value that is not finite is enough, since a text at NaN may still
            // have finite half extents.
            const auto geometry = getElementGeometry(c.page, {kind, 0}, measurer);
            if (geometry) {
                EXPECT_FALSE(std::isfinite(geometry->cx) && std::isfinite(geometry->cy) &&
                             std::isfinite(geometry->halfW) && std::isfinite(geometry->halfH));
            }
        }
    }
}

// A rectangle and a pin lie under (50, 50), so a touch whose NaN was lost or ignored on the way
// would hit one of them.
TEST(FindElementAt, TouchesThatAreNotFiniteFindNothing) {
    PageAnnotations page;
    page.shapes = {shape("rect", 0, 0, 100, 100)};
    page.pins = {pin(50, 50)};
    LineMeasurer measurer;
    for (const PagePoint p : {PagePoint{kNaN, 50}, PagePoint{50, kNaN}, PagePoint{kInf, 50}}) {
        EXPECT_EQ(findElementAt(page, p, measurer), std::nullopt);
    }
}

TEST(FindElementAt, HugeCoordinatesNeitherOverflowNorGoMissing) {
    // Twice this value is 1.8 times the largest double and becomes infinite. A width taken as x2 −
    // x1 or a centre as (x1 + x2) / 2 would overflow here; halving before adding keeps both
    // finite.
    const double big = std::numeric_limits<double>::max() * 0.9;
    PageAnnotations page;
    page.shapes = {shape("rect", -big, -big, big, big), shape("line", big, big, big, big)};
    LineMeasurer measurer;

    const auto whole = getElementGeometry(page, {ElementKind::shape, 0}, measurer);
    ASSERT_TRUE(whole.has_value());
    expectGeometryNear(*whole, {0, 0, big, big});
    const auto corner = getElementGeometry(page, {ElementKind::shape, 1}, measurer);
    ASSERT_TRUE(corner.has_value());
    EXPECT_EQ(corner->cx, big);
    EXPECT_EQ(corner->cy, big);

    EXPECT_EQ(findElementAt(page, {0, 0}, measurer), (SelectedElementRef{ElementKind::shape, 0}));
    // (big, big) is also a corner of the rectangle, and the line wins as the later shape. Adding
    // 16 to a number this large changes nothing, so the hit depends on edges being included.
    EXPECT_EQ(findElementAt(page, {big, big}, measurer),
              (SelectedElementRef{ElementKind::shape, 1}));
}

}  // namespace
}  // namespace kestrin::editor
