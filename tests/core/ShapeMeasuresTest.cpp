// The area and perimeter of each kind of shape, in page units and as labelled with and
// without a drawing scale.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "DecimalCommaLocale.h"
#include "MarkupBuilders.h"
#include "render/ShapeMeasures.h"

namespace kestrin::render {
namespace {

using testing::shape;

// The box corners stay at zero, so a polygon or pen measured by its box rather than its points
// would come out with an area of 0 instead of, say, 600.
ShapeAnnotation withPoints(std::string type, std::vector<Point2D> points) {
    ShapeAnnotation s = shape(std::move(type), 0, 0, 0, 0);
    s.points = std::move(points);
    return s;
}

// Takes the shape by value, so a table row can wrap a builder call directly. The turned rows
// expect the same measures as the unturned shape, since a rotation changes neither lengths nor
// area.
ShapeAnnotation turned(ShapeAnnotation s, double degrees) {
    s.rotation = degrees;
    return s;
}

// The orientation is text, not a number, and picks the side the triangle points to. With "90" in a
// 30 × 40 box the base is the 40 side, so the slanted sides become hypot(20, 30) while the area
// stays 600.
ShapeAnnotation pointing(ShapeAnnotation s, std::string orientation) {
    s.orientation = std::move(orientation);
    return s;
}

// Sets the flag without touching the points. The pen row that uses it ends 50 away from its start,
// at (40, 30), and must still have no measures: the drawn points decide, not the flag.
ShapeAnnotation markedClosed(ShapeAnnotation s) {
    s.isClosed = true;
    return s;
}

// An empty expectation differs from a measure of zero: a flat rect still has an area of 0 and a
// perimeter of 100, both long edges counted, while a line or an unknown type has no measures at
// all.
TEST(ShapeMeasures, EachKindMeasuresItsOutlineAsDrawn) {
    constexpr double pi = std::numbers::pi;
    // Half the base and the full height: hypot(15, 40) is about 42.72, which makes the upright
    // triangle's perimeter about 115.44.
    const double side = std::hypot(15.0, 40.0);  // a triangle's slanted side in a 30 × 40 box
    // Products of coordinates this large are near 1e10, where neighbouring doubles lie about 2e-6
    // apart. An area of 0.03 summed from such raw products could miss the 1e-9 allowed below, so
    // the measure has to work with differences between points.
    const Point2D far{100000, 100000};
    struct Case {
        const char* name;
        ShapeAnnotation shape;
        std::optional<ShapeMeasures> expected;
    };
    // The pen closed within tolerance shows that the gap is measured as an edge: with a gap of 0.5
    // the edges are 40, 30, hypot(40, 29.5) and 0.5, and the area is (1200 + 20) / 2 = 610.
    const Case cases[] = {
        {"rect", shape("rect", 10, 20, 40, 60), ShapeMeasures{1200, 140}},
        {"rect from its far corner", shape("rect", 40, 60, 10, 20), ShapeMeasures{1200, 140}},
        {"rect turned", turned(shape("rect", 10, 20, 40, 60), 33), ShapeMeasures{1200, 140}},
        {"flat rect", shape("rect", 0, 0, 50, 0), ShapeMeasures{0, 100}},
        {"circle", shape("circle", 0, 0, 20, 20), ShapeMeasures{100 * pi, 20 * pi}},
        // An ellipse of semi-axes 2 and 1: perimeter 9.688448220547675…
        {"ellipse", turned(shape("circle", 4, 2, 0, 0), 90),
         ShapeMeasures{2 * pi, 9.688448220547675}},
        {"ellipse flat", shape("circle", 0, 0, 8, 0), ShapeMeasures{0, 16}},
        {"triangle up", shape("triangle", 0, 0, 30, 40), ShapeMeasures{600, 30 + 2 * side}},
        {"triangle down", pointing(shape("triangle", 0, 0, 30, 40), "180"),
         ShapeMeasures{600, 30 + 2 * side}},
        {"triangle right", pointing(shape("triangle", 0, 0, 30, 40), "90"),
         ShapeMeasures{600, 40 + 2 * std::hypot(20.0, 30.0)}},
        {"triangle turned", turned(shape("triangle", 30, 40, 0, 0), 45),
         ShapeMeasures{600, 30 + 2 * side}},
        {"polygon", withPoints("polygon", {{0, 0}, {40, 0}, {40, 30}}), ShapeMeasures{600, 120}},
        {"polygon clockwise", withPoints("polygon", {{0, 0}, {0, 30}, {40, 30}, {40, 0}}),
         ShapeMeasures{1200, 140}},
        {"polygon turned", turned(withPoints("polygon", {{0, 0}, {40, 0}, {40, 30}}), 70),
         ShapeMeasures{600, 120}},
        // A figure of eight: its lobes run opposite ways and their areas subtract.
        {"polygon crossing itself", withPoints("polygon", {{0, 0}, {20, 20}, {20, 0}, {0, 20}}),
         ShapeMeasures{0, 40 + 2 * std::hypot(20.0, 20.0)}},
        // Lobes of 800/3 and 200/3.
        {"polygon crossing itself unevenly",
         withPoints("polygon", {{0, 0}, {40, 20}, {40, 0}, {0, 10}}),
         ShapeMeasures{200, 30 + std::hypot(40.0, 20.0) + std::hypot(40.0, 10.0)}},
        {"polygon far out on the page",
         withPoints("polygon", {far, {far.x + 0.3, far.y}, {far.x + 0.3, far.y + 0.2}}),
         ShapeMeasures{0.03, 0.3 + 0.2 + std::hypot(0.3, 0.2)}},
        {"polygon of two points", withPoints("polygon", {{0, 0}, {10, 0}}), std::nullopt},
        {"polygon without points", shape("polygon", 0, 0, 10, 10), std::nullopt},
        {"pen closed exactly", withPoints("pen", {{0, 0}, {40, 0}, {40, 30}, {0, 0}}),
         ShapeMeasures{600, 120}},
        {"pen closed within tolerance",
         withPoints("pen", {{0, 0}, {40, 0}, {40, 30}, {0, kPenClosedTolerance}}),
         ShapeMeasures{610, 70.5 + std::hypot(40.0, 29.5)}},
        {"pen open just beyond tolerance",
         withPoints("pen", {{0, 0}, {40, 0}, {40, 30}, {0, kPenClosedTolerance + 0.01}}),
         std::nullopt},
        {"pen marked closed but drawn open",
         markedClosed(withPoints("pen", {{0, 0}, {40, 0}, {40, 30}})), std::nullopt},
        {"pen of two points", withPoints("pen", {{0, 0}, {0, 0}}), std::nullopt},
        {"line", shape("line", 0, 0, 30, 40), std::nullopt},
        {"arrow", shape("arrow", 0, 0, 30, 40), std::nullopt},
        {"ruler", shape("ruler", 0, 0, 30, 40), std::nullopt},
        {"unknown type", shape("hexagon", 0, 0, 30, 40), std::nullopt},
        {"rect out of range", shape("rect", 0, 0, std::numeric_limits<double>::infinity(), 1),
         std::nullopt},
        {"polygon with a NaN point",
         withPoints("polygon", {{0, 0}, {std::numeric_limits<double>::quiet_NaN(), 0}, {1, 1}}),
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto measured = shapeMeasures(c.shape);
        // Checked before either value is read, because the comparisons below dereference both. A
        // mismatch ends the whole test, so later rows are not run.
        ASSERT_EQ(measured.has_value(), c.expected.has_value());
        if (!measured) continue;
        // The allowance grows with the area, to 1.2e-6 for 1200, but stays at 1e-9 for areas below
        // 1. Without that floor an area of 0 would have to match exactly.
        EXPECT_NEAR(measured->area, c.expected->area, 1e-9 * std::max(1.0, c.expected->area));
        EXPECT_NEAR(measured->perimeter, c.expected->perimeter, 1e-9);
    }
}

// The scale is in page units per metre, so lengths are divided by it and areas by its square: 1420
// / 100 = 14.20 and 125000 / 100² = 12.50.
TEST(ShapeMeasures, LabelsReadMetresWithAScaleAndWholePixelsWithout) {
    struct Case {
        ShapeMeasures measures;
        std::optional<double> scale;
        const char* area;
        const char* perimeter;
    };
    // Pixel labels drop the fraction instead of rounding, so 1250.9 reads 1250 and 142.7 reads
    // 142. A scale of zero or below counts as no scale, which also avoids dividing by it.
    const Case cases[] = {
        {{125000, 1420}, 100.0, "12.50 m\u00B2", "14.20 m"},
        {{1250.9, 142.7}, std::nullopt, "1250 px\u00B2", "142 px"},
        {{1250.9, 142.7}, 0.0, "1250 px\u00B2", "142 px"},
        {{1250.9, 142.7}, -2.0, "1250 px\u00B2", "142 px"},
        {{0, 0}, 50.0, "0.00 m\u00B2", "0.00 m"},
        {{1, 1}, 1000.0, "0.00 m\u00B2", "0.00 m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.area);
        const ShapeMeasureLabels labels = shapeMeasureLabels(c.measures, c.scale);
        EXPECT_EQ(labels.area, c.area);
        EXPECT_EQ(labels.perimeter, c.perimeter);
    }
}

using testing::DecimalCommaLocale;

// Repeats the first row of the table above under the locale fixture. A formatter that followed a
// locale with a decimal comma would give "12,50" here.
TEST_F(DecimalCommaLocale, MeasureLabelsKeepTheDecimalPoint) {
    const ShapeMeasureLabels labels = shapeMeasureLabels({125000, 1420}, 100.0);
    EXPECT_EQ(labels.area, "12.50 m\u00B2");
    EXPECT_EQ(labels.perimeter, "14.20 m");
}

}  // namespace
}  // namespace kestrin::render
