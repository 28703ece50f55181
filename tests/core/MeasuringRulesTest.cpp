// The measuring rules: which scale a measurement takes, scales stated on a sheet, the units
// measures read in, lengths along polylines and areas of polygons, and the calibration
// lengths that are refused.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "MarkupBuilders.h"
#include "measuring/LengthInput.h"
#include "measuring/MeasureLabels.h"
#include "measuring/ScaleChoice.h"
#include "measuring/ShapeLengths.h"
#include "measuring/SheetScales.h"
#include "render/ShapeMeasures.h"

namespace kestrin::measuring {
namespace {

// Builds a region from two opposite corners and a scale in page units per metre. The values go in
// unchecked, so a case can also hand over a scale of 0.
ScaleRegion region(std::string name, double x, double y, double x2, double y2, double scale) {
    ScaleRegion r;
    r.x = x;
    r.y = y;
    r.x2 = x2;
    r.y2 = y2;
    r.name = std::move(name);
    r.unitsPerMetre = scale;
    return r;
}

// Each case asks for the scale at one point and checks where it came from, its value and the
// region's name. "Broken" is last in the list and covers 0 to 1000 both ways, so the cases on this
// page also show an unusable region being skipped: at 150, 150 the answer is Detail A, and at 500,
// 500 it falls through to the page's 50.
TEST(ScaleChoice, RegionOfTheFirstPointThenPageThenDrawingThenNone) {
    PageScales page;
    page.unitsPerMetre = 50;
    page.regions = {region("Detail A", 100, 100, 300, 300, 500),
                    // drawn later, over Detail A's lower right corner
                    region("Detail B", 250, 250, 400, 400, 1000),
                    // unusable scales are passed over
                    region("Broken", 0, 0, 1000, 1000, 0)};
    // The case at 150, 150 needs a page without regions, because on the page above that point lies
    // in Detail A.
    PageScales pageOfItsOwn;
    pageOfItsOwn.unitsPerMetre = 50;
    const PageScales bare;
    struct Case {
        const char* what;
        // A reference to one of the pages above, so those must outlive the table.
        const PageScales& page;
        // Empty means that the drawing has no scale, while 0 is a scale that is set but cannot be
        // used; both must end in ScaleSource::none.
        std::optional<double> drawing;
        double x, y;
        ScaleSource source;
        std::optional<double> scale;
        std::string regionName;
    } cases[] = {
        {"inside one region", page, 20, 150, 150, ScaleSource::region, 500, "Detail A"},
        {"where two overlap, the last drawn", page, 20, 275, 275, ScaleSource::region, 1000,
         "Detail B"},
        {"on a region's edge", page, 20, 400, 400, ScaleSource::region, 1000, "Detail B"},
        {"outside every region", page, 20, 500, 500, ScaleSource::page, 50, ""},
        {"a page scale without regions", pageOfItsOwn, 20, 150, 150, ScaleSource::page, 50, ""},
        {"the drawing's scale", bare, 20, 150, 150, ScaleSource::drawing, 20, ""},
        {"no scale at all", bare, std::nullopt, 150, 150, ScaleSource::none, std::nullopt, ""},
        {"a drawing scale of 0", bare, 0, 150, 150, ScaleSource::none, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        const ScaleChoice choice = scaleAt(c.page, c.drawing, c.x, c.y);
        EXPECT_EQ(choice.source, c.source) << c.what;
        // An unusable scale is compared as an empty one, so the case with a drawing scale of 0
        // does not pin down which number the choice carries.
        EXPECT_EQ(choice.scale.usable() ? choice.scale.unitsPerMetre : std::nullopt, c.scale)
            << c.what;
        EXPECT_EQ(choice.regionName, c.regionName) << c.what;
    }
    // Without a scale the label falls back to whole pixels and cuts the fraction off: 1234.9 reads
    // 1234, not 1235.
    EXPECT_EQ(lengthLabel(1234.9, scaleAt(bare, std::nullopt, 0, 0).scale), "1234 px");
}

// The two shapes cross the region's border in opposite directions, so a rule that looked at the
// last point would fail both checks.
TEST(ScaleChoice, AShapeTakesTheScaleOfItsFirstPoint) {
    PageScales page;
    page.unitsPerMetre = 100;
    page.units = MeasureUnits::millimetres;
    page.regions = {region("Detail", 0, 0, 100, 100, 1000)};
    // Starts inside the region, ends outside it.
    EXPECT_EQ(scaleOfShape(page, std::nullopt, testing::shape("ruler", 50, 50, 250, 50)).source,
              ScaleSource::region);
    // Starts on the bare page and ends at 50, 50 inside the region. The page's scale must win, and
    // its millimetres come along with it.
    ShapeAnnotation polyline = testing::shape("line", 300, 300, 50, 50);
    polyline.points = std::vector<Point2D>{{300, 300}, {50, 50}};
    const ScaleChoice outside = scaleOfShape(page, std::nullopt, polyline);
    EXPECT_EQ(outside.source, ScaleSource::page);
    EXPECT_EQ(outside.scale.units, MeasureUnits::millimetres);
}

// Standard paper in PDF points, from their sizes in millimetres and inches.
constexpr double mm(double millimetres) {
    // 25.4 mm and 72 points both make an inch, so mm(100) is about 283.46 points.
    return millimetres / 25.4 * 72;
}

TEST(SheetScales, RatiosAndArchitecturalScalesReadTrueToThePaper) {
    const double pdf = pageUnitsPerPoint("plan.pdf");
    EXPECT_EQ(pdf, 2);
    EXPECT_EQ(pageUnitsPerPoint("photo.jpg"), 1);
    struct Case {
        const char* paper;
        double paperPoints;  // a length on the paper, in points
        // Scales both the line's length and the units per metre, so the reading must not depend on
        // it.
        double unitsPerPoint;
        const char* sheetScale;
        MeasureUnits units;
        const char* reads;
    } cases[] = {
        {"A3: a 100 mm line at 1:100", mm(100), pdf, "1:100", MeasureUnits::metres, "10.00 m"},
        {"A3: its long side at 1:100", mm(420), pdf, "1:100", MeasureUnits::metres, "42.00 m"},
        {"A1: its long side at 1:50", mm(841), pdf, "1 : 50", MeasureUnits::metres, "42.05 m"},
        {"A1: its short side at 1:200", mm(594), pdf, "1:200", MeasureUnits::millimetres,
         "118800 mm"},
        {"Letter: its long side at 1/8\" = 1'-0\"", 11 * 72, pdf, "1/8\" = 1'-0\"",
         MeasureUnits::feetInches, "88'-0\""},
        {"Letter: 1 inch at 1/4\"=1'", 72, pdf, "1/4\"=1'", MeasureUnits::feetInches, "4'-0\""},
        {"Letter: 3 inches at 3/16\" = 1'-0\"", 3 * 72, pdf, "3/16\" = 1'-0\"",
         MeasureUnits::feetInches, "16'-0\""},
        {"Letter: 2 inches at 1\" = 20'", 2 * 72, pdf, "1\" = 20'", MeasureUnits::feetInches,
         "40'-0\""},
        {"Letter: 1 inch at 1 1/2\" = 1'-0\"", 72, pdf, "1 1/2\" = 1'-0\"",
         MeasureUnits::feetInches, "0'-8\""},
        {"an image: 100 mm of pixels-as-points at 1:20", mm(100), 1, "1:20", MeasureUnits::metres,
         "2.00 m"},
    };
    for (const Case& c : cases) {
        const auto ratio = parseSheetScale(c.sheetScale);
        // Stops the test here, since the ratio is dereferenced next.
        ASSERT_TRUE(ratio) << c.paper;
        const MeasureScale scale{unitsPerMetreAtRatio(*ratio, c.unitsPerPoint), c.units};
        EXPECT_EQ(lengthLabel(c.paperPoints * c.unitsPerPoint, scale), c.reads) << c.paper;
    }
    // Refused are a missing side, a zero or negative side, an inch size with nothing to equal, a
    // fraction over 0, an imperial scale without its inch marks, and words before or after a
    // ratio.
    for (const char* refused : {"", "1:", ":100", "1:0", "0:100", "1:-50", "1/8\"", "1/0\" = 1'",
                                "1/8 = 1'-0", "scale 1:100", "1:100 m"}) {
        EXPECT_FALSE(parseSheetScale(refused)) << refused;
    }
    // The ready-made scales go through the same parser as typed text, so a new entry must be
    // written in a form it accepts.
    for (const CommonScale& common : commonScales()) {
        EXPECT_TRUE(parseSheetScale(common.text)) << common.text;
    }
    // One unit is 1/144 inch of paper here; at 1:100 that is 0.01764 m.
    EXPECT_EQ(pageUnitMeasure(unitsPerMetreAtRatio(100, pdf), MeasureUnits::metres),
              "1 page unit = 17.64 mm");
    // 96 is the ratio of 1/8" = 1'-0", as a foot holds 96 eighths of an inch; 96/144 gives 0.667
    // in.
    EXPECT_EQ(pageUnitMeasure(unitsPerMetreAtRatio(96, pdf), MeasureUnits::feetInches),
              "1 page unit = 0.667 in");
}

TEST(MeasureLabels, MetricAndImperialLengthsAndAreas) {
    // Feet and inches keep a 0 in front of a bare fraction, and a no-break space holds the
    // fraction to its inches. Rounding happens before the split into feet: 2 ft 11.99 in becomes
    // 12 inches and so 3'-0", never 2'-12".
    struct Case {
        double metres;
        MeasureUnits units;
        const char* length;
    } lengths[] = {
        {12.5 * 0.3048, MeasureUnits::feetInches, "12'-6\""},
        {(3 + 4.25 / 12) * 0.3048, MeasureUnits::feetInches, "3'-4\u00A01/4\""},
        {(5 + 0.125 / 12) * 0.3048, MeasureUnits::feetInches, "5'-0\u00A01/8\""},
        {(2 + 11.99 / 12) * 0.3048, MeasureUnits::feetInches, "3'-0\""},  // carries to a foot
        {0.0127, MeasureUnits::feetInches, "0'-0\u00A01/2\""},
        {0, MeasureUnits::feetInches, "0'-0\""},
        {10, MeasureUnits::metres, "10.00 m"},
        {2.345, MeasureUnits::millimetres, "2345 mm"},
    };
    for (const Case& c : lengths) EXPECT_EQ(formatLength(c.metres, c.units), c.length);
    EXPECT_EQ(formatArea(16.18, MeasureUnits::metres), "16.18 m\u00B2");
    // Millimetres apply to lengths only; an area still reads in square metres.
    EXPECT_EQ(formatArea(16.18, MeasureUnits::millimetres), "16.18 m\u00B2");
    EXPECT_EQ(formatArea(10 * 0.3048 * 0.3048, MeasureUnits::feetInches), "10.00 ft\u00B2");
    // An area is divided by the scale squared: 200 / (10 * 10) = 2.00.
    EXPECT_EQ(areaLabel(200, {10, MeasureUnits::metres}), "2.00 m\u00B2");
    // With no scale the chosen units are ignored, and the pixel count is cut off, not rounded.
    EXPECT_EQ(areaLabel(200.9, {std::nullopt, MeasureUnits::feetInches}), "200 px\u00B2");
}

TEST(ShapeLengths, PolylineLegsAndTotalAndPolygonMeasures) {
    // The last point is repeated on purpose: it must give a leg of 0 and leave the total at 50 +
    // 60 = 110.
    const std::vector<Point2D> path{{0, 0}, {30, 40}, {30, 100}, {30, 100}};
    const PolylineMeasure measure = polylineMeasure(path);
    EXPECT_EQ(measure.legs, (std::vector<double>{50, 60, 0}));
    EXPECT_EQ(measure.total, 110);
    EXPECT_TRUE(polylineMeasure(std::vector<Point2D>{{5, 5}}).legs.empty());

    // The straight line between these two ends is about 104.4 long, so a result of 110 proves that
    // the points were followed.
    ShapeAnnotation polyline = testing::shape("line", 0, 0, 30, 100);
    polyline.points = path;
    EXPECT_TRUE(isPolyline(polyline));
    EXPECT_EQ(shapeLength(polyline), 110);
    // A plain line carries no length of its own; a ruler with the same kind of two ends does.
    EXPECT_EQ(shapeLength(testing::shape("line", 0, 0, 30, 40)), std::nullopt);
    EXPECT_EQ(shapeLength(testing::shape("ruler", 0, 0, 0, 7)), 7);
    EXPECT_EQ(shapeLength(testing::shape("rect", 0, 0, 30, 40)), std::nullopt);
    EXPECT_EQ(shapeLength(testing::shape("arrow", 0, 0, 30, 40)), std::nullopt);
    // A line with one point is a plain line.
    ShapeAnnotation onePoint = testing::shape("line", 0, 0, 30, 40);
    onePoint.points = std::vector<Point2D>{{0, 0}};
    EXPECT_FALSE(isPolyline(onePoint));
    EXPECT_EQ(shapeLength(onePoint), std::nullopt);

    // The area tool's polygon: an L-shaped room of 4 × 3 less 2 × 1.
    ShapeAnnotation room = testing::shape("polygon", 0, 0, 0, 0);
    room.points =
        std::vector<Point2D>{{0, 0}, {400, 0}, {400, 300}, {200, 300}, {200, 200}, {0, 200}};
    const auto measures = render::shapeMeasures(room);
    ASSERT_TRUE(measures);
    EXPECT_DOUBLE_EQ(measures->area, 400 * 300 - 200 * 100);
    // Includes the closing side from the last point back to the first: 400 + 300 + 200 + 100 +
    // 200, then 200 more.
    EXPECT_DOUBLE_EQ(measures->perimeter, 1400);
    // 100000 square page units over 100 * 100.
    EXPECT_EQ(areaLabel(measures->area, {100, MeasureUnits::metres}), "10.00 m\u00B2");
}

// A comma counts as the decimal sign, so "0,0" is a zero and not a typing error. "1e999" is too
// large for a double, and "nan" and "inf" are spellings that C's number readers accept, so they
// need refusing on their own. A unit in words is refused even when it is the chosen one.
TEST(LengthInput, RefusesAnythingButAPositiveLengthInWords) {
    for (const char* refused :
         {"0", "-5", "abc", "", "  ", "0,0", "1e999", "nan", "inf", "2.5 m", "5 ft"}) {
        const LengthInput read = readLengthInput(refused, MeasureUnits::metres);
        EXPECT_FALSE(read.metres) << refused;
        EXPECT_EQ(read.refusal, "Enter a length greater than 0 metres") << refused;
    }
    // The refusal names the chosen units, with feet standing for feet and inches.
    EXPECT_EQ(readLengthInput("-5", MeasureUnits::feetInches).refusal,
              "Enter a length greater than 0 feet");
    EXPECT_EQ(readLengthInput("0'-0\"", MeasureUnits::feetInches).refusal,
              "Enter a length greater than 0 feet");
    EXPECT_EQ(readLengthInput("abc", MeasureUnits::millimetres).refusal,
              "Enter a length greater than 0 millimetres");
    // A bare number takes the chosen units, so 12.5 under feet and inches means 12.5 feet, the
    // same length as 12'-6".
    struct Case {
        const char* input;
        MeasureUnits units;
        double metres;
    } accepted[] = {
        {"2,5", MeasureUnits::metres, 2.5},
        {" 2.5 ", MeasureUnits::metres, 2.5},
        {"2500", MeasureUnits::millimetres, 2.5},
        {"12.5", MeasureUnits::feetInches, 12.5 * 0.3048},
        {"12'-6\"", MeasureUnits::feetInches, 12.5 * 0.3048},
        {"12' 6\"", MeasureUnits::feetInches, 12.5 * 0.3048},
        {"6 1/2\"", MeasureUnits::feetInches, 6.5 * 0.0254},
        {"20'", MeasureUnits::feetInches, 20 * 0.3048},
    };
    for (const Case& c : accepted) {
        const LengthInput read = readLengthInput(c.input, c.units);
        ASSERT_TRUE(read.metres) << c.input;
        EXPECT_NEAR(*read.metres, c.metres, 1e-12) << c.input;
        // Exactly one of the two results is filled: a length that was read leaves the refusal
        // empty.
        EXPECT_EQ(read.refusal, "") << c.input;
    }
}

}  // namespace
}  // namespace kestrin::measuring
