// How markups look, read off a recording context: the order and nesting of elements, each
// shape kind's geometry and style, text boxes and column layout, pins, ruler labels (also
// under a decimal-comma locale). The canvas and the exported PDF draw through this one painter.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DecimalCommaLocale.h"
#include "MarkupBuilders.h"
#include "RecordingContext.h"
#include "model/ShapeKind.h"
#include "render/MarkupBoxes.h"
#include "render/MarkupLayers.h"
#include "render/MarkupPainter.h"
#include "render/RulerLabel.h"

namespace kestrin::render {
namespace {

using Lines = std::vector<std::string>;

using testing::shape;

// Gives a braced list the type of a point vector, so that it can be put into the optional points
// field or a case table.
std::vector<Point2D> points(std::initializer_list<Point2D> list) {
    return list;
}

// The position is the text's anchor. Left at the origin, the expected box numbers are plain
// offsets from that anchor.
TextAnnotation label(std::string text, double x = 0, double y = 0) {
    TextAnnotation t;
    t.text = std::move(text);
    t.x = x;
    t.y = y;
    return t;
}

// The caption goes into type; baseType stays unset, and the symbol test fills it in itself.
PinAnnotation pin(std::string caption, double scale = 1.0) {
    PinAnnotation p;
    p.type = std::move(caption);
    p.scale = scale;
    return p;
}

// Draws a page in the exported look, with no turn of the view, and hands back the recording. The
// overloads below put a single element on an otherwise empty page and come through here.
RecordingContext draw(const PageAnnotations& page, std::optional<double> scaleRatio = {}) {
    RecordingContext cg;
    drawMarkups(cg, page, MarkupLook::exported(scaleRatio));
    return cg;
}
RecordingContext draw(const ShapeAnnotation& s, std::optional<double> scaleRatio = {}) {
    PageAnnotations page;
    page.shapes = {s};
    return draw(page, scaleRatio);
}
RecordingContext draw(const TextAnnotation& t) {
    PageAnnotations page;
    page.texts = {t};
    return draw(page);
}
RecordingContext draw(const PinAnnotation& p) {
    PageAnnotations page;
    page.pins = {p};
    return draw(page);
}

// The lines of a single shape after its style preamble, without the closing restore.
Lines shapeBody(const RecordingContext& cg) {
    // Cuts off what every shape has in common, so that a test can compare geometry and paint calls
    // alone. It relies on the line join being the last style call before the geometry.
    const Lines all = cg.drawingLines();
    Lines body;
    bool started = false;
    // The bound is written as i + 1 so that it leaves out the last line, the restore, and does not
    // wrap around when nothing was drawn.
    for (std::size_t i = 0; i + 1 < all.size(); ++i) {
        // Checked before the flag is set, so the line join call itself stays out of the body.
        if (started) body.push_back(all[i]);
        if (all[i] == "setLineJoin round") started = true;
    }
    return body;
}

bool contains(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

bool anyStartsWith(const Lines& lines, const std::string& prefix) {
    // A search that may start at position 0 only finds the text at the very beginning of a line.
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

// ---- Elements, order and state --------------------------------------------------------

TEST(MarkupPainter, EachElementIsDrawnInItsOwnSavedStateShapesThenTextsThenPins) {
    // The lists are filled in the reverse of the expected drawing order, and a photo is put among
    // them that should leave no trace.
    PageAnnotations page;
    page.pins = {pin("P1"), pin("P2")};
    page.photos = {PhotoAnnotation{}};
    page.texts = {label("T1"), label("T2")};
    page.shapes = {shape("line", 1, 1, 5, 5), shape("rect", 2, 2, 6, 6)};
    const auto cg = draw(page, 50.0);
    SCOPED_TRACE(cg.transcript());

    EXPECT_EQ(cg.depth(), 0);
    // A final depth of 0 alone would not reveal a restore that came before its save, so balance
    // along the way is asked for as well.
    EXPECT_FALSE(cg.everUnbalanced());
    // What identifies each top-level save…restore group: a shape's first geometry call, or
    // the last text drawn (a pin draws its symbol and then its caption).
    Lines groups;
    std::string current;
    for (const auto& call : cg.calls()) {
        // Between elements nothing but save and restore may be called; any other call there would
        // draw or set style outside an element's own state. A restore back at depth 0 ends the
        // group gathered so far.
        if (call.depth == 0) {
            ASSERT_TRUE(call.name == "save" || call.name == "restore") << call.line;
            if (call.name == "restore") groups.push_back(current);
            current.clear();
            continue;
        }
        // The first geometry call identifies a shape, so later ones must not replace it. Text does
        // replace what came before, which lets a pin's caption win over its symbol.
        if (call.name == "moveTo" && current.empty()) current = call.line;
        if (call.name == "strokeRect" && current.empty()) current = call.line;
        if (call.name == "drawText") current = call.text;
    }
    EXPECT_EQ(groups, (Lines{"moveTo 1 1", "strokeRect 2 2 4 4", "T1", "T2", "P1", "P2"}));
}

TEST(MarkupPainter, PhotosAndEmptyPagesDrawNothing) {
    EXPECT_TRUE(draw(PageAnnotations{}).calls().empty());
    // The photo has an address and a caption, so nothing drawn here cannot be put down to a photo
    // without content.
    PhotoAnnotation photo;
    photo.url = "https://example.com/p.jpg";
    photo.caption = "Riser";
    PageAnnotations photos;
    photos.photos = {photo, photo};
    EXPECT_TRUE(draw(photos).calls().empty());
}

// ---- Shapes ----------------------------------------------------------------------------

TEST(MarkupPainter, ShapeStrokesInItsColourFillsAtOpacity032WithRoundEnds) {
    // The fill colour is set for a line too, although a line is not filled: the style calls are
    // the same for every kind and come before the geometry.
    auto line = shape("line", 10, 20, 30, 40);
    line.color = "#ff0000";
    line.lineWidth = 2;
    EXPECT_EQ(draw(line).drawingLines(),
              (Lines{"save", "setStrokeColor 1 0 0 1", "setFillColor 1 0 0 0.32", "setLineWidth 2",
                     "setLineCap round", "setLineJoin round", "beginPath", "moveTo 10 20",
                     "lineTo 30 40", "strokePath", "restore"}));

    struct Case {
        double lineWidth;
        const char* expected;
    };
    // Widths below 1.5 are raised to it, zero and negative ones included, and 1.6 just above the
    // floor passes unchanged.
    for (const auto& c : {Case{0, "setLineWidth 1.5"}, Case{1, "setLineWidth 1.5"},
                          Case{-4, "setLineWidth 1.5"}, Case{1.6, "setLineWidth 1.6"}}) {
        line.lineWidth = c.lineWidth;
        EXPECT_TRUE(contains(draw(line).drawingLines(), c.expected)) << c.lineWidth;
    }

    // A colour that cannot be read is painted in the fallback red, with the stroke and fill
    // opacities unchanged.
    line.color = "not a colour";
    const auto lines = draw(line).drawingLines();
    EXPECT_TRUE(contains(lines, "setStrokeColor 1 0.23 0.19 1"));
    EXPECT_TRUE(contains(lines, "setFillColor 1 0.23 0.19 0.32"));
}

TEST(MarkupPainter, RotationTurnsShapesAboutTheirCentreExceptPenStrokes) {
    struct Case {
        const char* type;
        double rotation;
        const char* rotate;  // expected rotate line, or nullptr for none
    };
    // A turn counts when it is larger than 0.01 degrees either way: 0.01 itself is left out and
    // -0.02 is drawn. The expected lines are in radians, so 90 degrees reads 1.5708. Pen strokes
    // ignore their rotation whatever its size.
    const std::vector<Case> cases = {
        {"rect", 90, "rotate 1.5708"},
        {"line", -0.02, "rotate -0.0003"},
        {"rect", 0.01, nullptr},
        {"rect", -0.005, nullptr},
        {"polygon", 45, "rotate 0.7854"},
        {"ruler", 180, "rotate 3.1416"},
        {"pen", 45, nullptr},
        {"pen", -90, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.rotation));
        auto s = shape(c.type, 10, 20, 50, 60);  // centre (30, 40)
        // The points lie around (5, 5), away from the corner box, so the polygon case also shows
        // that the centre is taken from the shape's corners and not from its points.
        s.points = points({{0, 0}, {10, 0}, {0, 10}});
        s.rotation = c.rotation;
        const Lines body = shapeBody(draw(s));
        if (c.rotate == nullptr) {
            EXPECT_FALSE(anyStartsWith(body, "rotate"));
            EXPECT_FALSE(anyStartsWith(body, "translate"));
            continue;
        }
        ASSERT_GE(body.size(), 3u);
        // The origin is moved to the centre, turned, and moved back. In any other order the shape
        // would swing about the page's origin instead of turning in place.
        EXPECT_EQ((Lines{body[0], body[1], body[2]}),
                  (Lines{"translate 30 40", c.rotate, "translate -30 -40"}));
        EXPECT_GT(body.size(), 3u);  // the geometry follows, inside the rotation
    }
}

TEST(MarkupPainter, PenAndPolygonNeedEnoughPoints) {
    struct Case {
        const char* type;
        std::optional<std::vector<Point2D>> points;
        Lines body;
    };
    // A pen stroke needs two points and a polygon three. One short of that, or with no points at
    // all, the body stays empty, without even a started path.
    const std::vector<Case> cases = {
        {"pen", std::nullopt, {}},
        {"pen", points({{1, 2}}), {}},
        {"pen", points({{1, 2}, {3, 4}}), {"beginPath", "moveTo 1 2", "lineTo 3 4", "strokePath"}},
        {"polygon", std::nullopt, {}},
        {"polygon", points({{1, 2}, {3, 4}}), {}},
        {"polygon",
         points({{1, 2}, {3, 4}, {5, 0}}),
         {"beginPath", "moveTo 1 2", "lineTo 3 4", "lineTo 5 0", "closePath", "strokePath"}},
    };
    for (const auto& c : cases) {
        // The corners span a real area, so an empty body shows that they are no substitute for
        // missing points.
        auto s = shape(c.type, 0, 0, 100, 100);
        s.points = c.points;
        EXPECT_EQ(shapeBody(draw(s)), c.body)
            << c.type << " with " << (c.points ? c.points->size() : 0) << " points";
    }
}

TEST(MarkupPainter, PolygonFillAndOutlineFollowFillAndTheRawLineWidth) {
    struct Case {
        bool fill;
        double lineWidth;
        const char* paint;  // the closing paint call, or nullptr when nothing is drawn
    };
    // A polygon decides on its outline by the width as stored, not by the width raised to 1.5 in
    // the style calls. At 0 or below there is no outline, so an unfilled polygon then draws
    // nothing, while 0.1 is enough to get one.
    const std::vector<Case> cases = {
        {true, 3, "fillAndStrokePath"},   {true, 0, "fillPath"}, {true, -1, "fillPath"},
        {false, 3, "strokePath"},         {false, 0, nullptr},   {false, -2, nullptr},
        {true, 0.1, "fillAndStrokePath"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("fill ") + (c.fill ? "true" : "false") + " lineWidth " +
                     std::to_string(c.lineWidth));
        auto s = shape("polygon", 0, 0, 0, 0);
        s.points = points({{0, 0}, {10, 0}, {0, 10}});
        s.fill = c.fill;
        s.lineWidth = c.lineWidth;
        const Lines body = shapeBody(draw(s));
        if (c.paint == nullptr) {
            // The path is not built either when there is nothing to paint.
            EXPECT_TRUE(body.empty());
        } else {
            EXPECT_EQ(body, (Lines{"beginPath", "moveTo 0 0", "lineTo 10 0", "lineTo 0 10",
                                   "closePath", c.paint}));
        }
    }
}

TEST(MarkupPainter, ArrowHeadIsTwoBarbsFromTheTipAtThirtyDegrees) {
    // With width 2 the barb would be 7.6 long, so the minimum of 12 applies. Each end lies 12 ×
    // cos 30° = 10.3923 behind the tip at x 89.6077, and 12 × sin 30° = 6 to either side.
    auto arrow = shape("arrow", 0, 0, 100, 0);
    arrow.lineWidth = 2;
    EXPECT_EQ(
        shapeBody(draw(arrow)),
        (Lines{"beginPath", "moveTo 0 0", "lineTo 100 0", "strokePath", "beginPath", "moveTo 100 0",
               "lineTo 89.6077 6", "moveTo 100 0", "lineTo 89.6077 -6", "strokePath"}));

    struct Case {
        double x, y, x2, y2, lineWidth;
        double barbLength;  // max(lineWidth × 3.8, 12)
    };
    // Width 5 gives 19 and width 3.2 gives 12.16, both over the minimum. In the last case the
    // shaft is half a unit long and the barbs are still 12, so the head does not shrink with the
    // arrow.
    const std::vector<Case> cases = {
        {0, 0, 0, 100, 1, 12},
        {50, 50, 10, 10, 5, 19},
        {-3, 7, 40, -25, 3.2, 12.16},
        {10, 10, 10.5, 10, 0, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "arrow " << c.x << "," << c.y << " -> " << c.x2 << ","
                                          << c.y2 << " width " << c.lineWidth);
        auto a = shape("arrow", c.x, c.y, c.x2, c.y2);
        a.lineWidth = c.lineWidth;
        const auto cg = draw(a);
        const auto lineTos = cg.callsNamed("lineTo");
        const auto moveTos = cg.callsNamed("moveTo");
        // The first of each belongs to the shaft, so the barbs are entries 1 and 2. The counts are
        // asserted because the loop below indexes without a check.
        ASSERT_EQ(lineTos.size(), 3u);
        ASSERT_EQ(moveTos.size(), 3u);
        // Points from the tip back to the tail, the direction from which the barbs open.
        const double backX = c.x - c.x2;
        const double backY = c.y - c.y2;
        const double backLength = std::hypot(backX, backY);
        double crossSigns = 1;
        for (int barb = 1; barb <= 2; ++barb) {
            EXPECT_EQ(moveTos[static_cast<std::size_t>(barb)].numbers,
                      (std::vector<double>{c.x2, c.y2}));
            const auto& end = lineTos[static_cast<std::size_t>(barb)].numbers;
            const double dx = end[0] - c.x2;
            const double dy = end[1] - c.y2;
            EXPECT_NEAR(std::hypot(dx, dy), c.barbLength, 1e-9);
            // The scalar product divided by both lengths is the cosine of the angle between barb
            // and shaft, which works for any direction of the arrow.
            const double cosine = (dx * backX + dy * backY) / (c.barbLength * backLength);
            EXPECT_NEAR(cosine, std::cos(std::numbers::pi / 6), 1e-9);
            // The cross product's sign tells on which side of the shaft a barb lies. With one on
            // each side the product of the two signs is negative.
            crossSigns *= dx * backY - dy * backX;
        }
        EXPECT_LT(crossSigns, 0) << "both barbs on the same side of the shaft";
    }
}

TEST(MarkupPainter, RectAndCircleSpanTheCornerPointsInEitherOrder) {
    struct Case {
        const char* type;
        bool fill;
        Lines body;
    };
    // Both kinds use the same box, 40 wide and 60 high from its upper left corner (10, 20). Fill
    // and outline are separate calls, the fill first so that it does not cover the inner half of
    // the stroke.
    const std::vector<Case> cases = {
        {"rect", true, {"fillRect 10 20 40 60", "strokeRect 10 20 40 60"}},
        {"rect", false, {"strokeRect 10 20 40 60"}},
        {"circle", true, {"fillEllipse 10 20 40 60", "strokeEllipse 10 20 40 60"}},
        {"circle", false, {"strokeEllipse 10 20 40 60"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.fill ? " filled" : " outlined"));
        // The box drawn forwards, backwards, and with just the x values swapped. Each has to come
        // out with a positive width and height, as the expected lines have them.
        for (const auto& s : {shape(c.type, 10, 20, 50, 80), shape(c.type, 50, 80, 10, 20),
                              shape(c.type, 50, 20, 10, 80)}) {
            auto filled = s;
            filled.fill = c.fill;
            EXPECT_EQ(shapeBody(draw(filled)), c.body);
        }
    }
}

// Every kind the model knows draws in the exported look and in the screen's look (a turned
// view, a scale): a kind missing from the painter would draw nothing in one of them.
TEST(MarkupPainter, EveryShapeKindDrawsInBothLooks) {
    for (const ShapeKind kind : kAllShapeKinds) {
        auto s = shape(std::string(shapeTypeName(kind)), 10, 20, 50, 60);
        // Pen and polygon draw nothing without enough points, so every kind is given three; the
        // other expectations do not depend on them.
        s.points = points({{0, 0}, {10, 0}, {0, 10}});
        // One look has neither a scale nor a turn, the other has 50 units to the metre on a view
        // turned by 90 degrees.
        for (const MarkupLook& look : {MarkupLook::exported(std::nullopt), MarkupLook{50.0, 90}}) {
            SCOPED_TRACE(std::string(shapeTypeName(kind)) + " on a view turned " +
                         std::to_string(look.viewRotation));
            PageAnnotations page;
            page.shapes = {s};
            RecordingContext cg;
            drawMarkups(cg, page, look);
            const Lines body = shapeBody(cg);
            // The body starts after the style calls, so a match here is real painting and not the
            // setting of a stroke or fill colour.
            EXPECT_TRUE(anyStartsWith(body, "stroke") || anyStartsWith(body, "fill"));
            EXPECT_EQ(cg.depth(), 0);
        }
    }
}

TEST(TriangleCorners, FollowTheOrientationInPathOrder) {
    const Rect bounds{10, 20, 40, 60};  // x 10…50, y 20…80, middle (30, 50)
    struct Case {
        const char* orientation;
        std::array<Point, 3> corners;
    };
    // The tip comes first, in the middle of the side it points to, then the two corners of the
    // opposite side. The orientation is compared as text: 45, 90.0 and -90 match none of the three
    // known words and point up.
    const std::vector<Case> cases = {
        {"90", {{{50, 50}, {10, 20}, {10, 80}}}},   // right
        {"180", {{{30, 80}, {10, 20}, {50, 20}}}},  // down
        {"270", {{{10, 50}, {50, 20}, {50, 80}}}},  // left
        {"0", {{{30, 20}, {10, 80}, {50, 80}}}},    // up
        {"45", {{{30, 20}, {10, 80}, {50, 80}}}},   {"", {{{30, 20}, {10, 80}, {50, 80}}}},
        {"90.0", {{{30, 20}, {10, 80}, {50, 80}}}}, {"-90", {{{30, 20}, {10, 80}, {50, 80}}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(triangleCorners(bounds, c.orientation), c.corners)
            << "orientation \"" << c.orientation << "\"";
    }
    // A box given from its lower right corner with negative sizes covers the same area and has to
    // yield the same corners.
    EXPECT_EQ(triangleCorners({50, 80, -40, -60}, "90"), cases[0].corners);
}

TEST(MarkupPainter, TriangleIsAClosedPathFilledOnlyWhenAsked) {
    // The corners are given in reverse and the box still runs from (10, 20) to (50, 80), so the
    // downward tip sits at (30, 80).
    auto t = shape("triangle", 50, 80, 10, 20);
    t.orientation = "180";
    const Lines path = {"beginPath", "moveTo 30 80", "lineTo 10 20", "lineTo 50 20", "closePath"};
    auto expected = path;
    expected.push_back("strokePath");
    EXPECT_EQ(shapeBody(draw(t)), expected);
    // Filling changes just the closing call: the same path is filled and stroked in one go.
    t.fill = true;
    expected.back() = "fillAndStrokePath";
    EXPECT_EQ(shapeBody(draw(t)), expected);
}

TEST(MarkupPainter, UnknownShapeTypesDrawNothing) {
    // Type names have to match exactly, in case and without spaces. The shape gets points, a fill
    // and a rotation, so a kind drawn by mistake would show up.
    for (const char* type : {"hexagon", "Rect", "LINE", "", " line", "photo", "edit-text"}) {
        auto s = shape(type, 0, 0, 50, 50);
        s.points = points({{0, 0}, {10, 0}, {0, 10}});
        s.fill = true;
        s.rotation = 30;
        const Lines body = shapeBody(draw(s));
        // The rotation is applied before the kind matters, so its translate and rotate calls may
        // be there; any other call in the body counts as drawing.
        const bool drawsSomething = std::any_of(body.begin(), body.end(), [](const std::string& l) {
            return l.rfind("translate", 0) != 0 && l.rfind("rotate", 0) != 0;
        });
        EXPECT_FALSE(drawsSomething) << "type \"" << type << "\"";
    }
}

// ---- Rulers ----------------------------------------------------------------------------

TEST(RulerLabel, PixelsTruncateWithoutAUsableScaleMetresRoundLikePrintf) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double length;
        std::optional<double> scale;
        const char* expected;
    };
    // A scale counts when it is above zero; zero, negative and NaN values act like a missing one.
    // Pixels are cut off, so 123.9 reads 123, while metres are divided by the scale and rounded to
    // two places: 123.9 / 50 = 2.478 reads 2.48.
    const std::vector<Case> cases = {
        {123.9, std::nullopt, "123 px"},
        {123.9, 0.0, "123 px"},
        {123.9, -50.0, "123 px"},
        {123.9, nan, "123 px"},
        {0.999, std::nullopt, "0 px"},
        {0, std::nullopt, "0 px"},
        {1234567.99, std::nullopt, "1234567 px"},  // no grouping
        {123.9, 50.0, "2.48 m"},
        {100, 100.0, "1.00 m"},
        {0, 50.0, "0.00 m"},
        {0.125, 1.0, "0.12 m"},  // an exact tie rounds to even, as printf does
        {0.375, 1.0, "0.38 m"},
        {1.005, 1.0, "1.00 m"},  // 1.005 is stored just below the tie
        {123456789, 0.5, "246913578.00 m"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rulerLabel(c.length, c.scale), c.expected)
            << c.length << " with scale " << (c.scale ? std::to_string(*c.scale) : "none");
    }
}

TEST(RulerLabel, LengthsBeyondIntegersStillGetAReadableLabel) {
    // Converting such lengths to an integer would be undefined behaviour in C++, so the label has
    // to handle them without that step.
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(rulerLabel(inf, std::nullopt), "inf px");
    EXPECT_EQ(rulerLabel(std::numeric_limits<double>::quiet_NaN(), std::nullopt), "nan px");
    // A negative NaN must not bring its sign into the label, which printf may do on some
    // platforms.
    EXPECT_EQ(rulerLabel(-std::numeric_limits<double>::quiet_NaN(), std::nullopt), "nan px");
    EXPECT_EQ(rulerLabel(1e20, std::nullopt), "100000000000000000000 px");
    // This is 2 to the power of 63, the first value too large for a signed 64-bit integer. The
    // next line has the largest double below it, which still fits, so both sides of the limit are
    // covered.
    EXPECT_EQ(rulerLabel(9223372036854775808.0, std::nullopt), "9223372036854775808 px");
    EXPECT_EQ(rulerLabel(9223372036854774784.0, std::nullopt), "9223372036854774784 px");
    EXPECT_EQ(rulerLabel(inf, 50.0), "inf m");
}

TEST(MarkupPainter, RulerLabelSitsAtTheCentreInsideTheRulersRotation) {
    auto ruler = shape("ruler", 10, 20, 133.9, 20);  // 123.9 long, centre (71.95, 20)
    ruler.color = "#0000ff";
    ruler.rotation = 30;
    // The label comes before the restore and after the rotation, so it turns with the line. Its
    // corner is 22 to the left of the centre and 10 above it, at (49.95, 10), and its plate takes
    // the ruler's stroke colour at full opacity.
    EXPECT_EQ(
        draw(ruler).drawingLines(),
        (Lines{"save", "setStrokeColor 0 0 1 1", "setFillColor 0 0 1 0.32", "setLineWidth 3",
               "setLineCap round", "setLineJoin round", "translate 71.95 20", "rotate 0.5236",
               "translate -71.95 -20", "beginPath", "moveTo 10 20", "lineTo 133.9 20", "strokePath",
               "drawText \"123 px\" 49.95 10 bold 13 color 1 1 1 1 on 0 0 1 1", "restore"}));
}

TEST(MarkupPainter, RulerLabelReadsMetresOnlyWithAPositiveScale) {
    // The same ruler under each scale, to show that the painter hands the scale on unchanged:
    // 123.9 / 50 gives 2.48 m, and the unusable scales fall back to pixels.
    const auto ruler = shape("ruler", 0, 0, 123.9, 0);
    struct Case {
        std::optional<double> scale;
        const char* text;
    };
    for (const auto& c : {Case{std::nullopt, "123 px"}, Case{0.0, "123 px"}, Case{-1.0, "123 px"},
                          Case{50.0, "2.48 m"}}) {
        const auto texts = draw(ruler, c.scale).callsNamed("drawText");
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, c.text);
    }
    // Only rulers are labelled.
    EXPECT_TRUE(draw(shape("line", 0, 0, 123.9, 0), 50.0).callsNamed("drawText").empty());
}

// A page's own scale and its regions reach the labels wherever the page is drawn (the
// canvas and every export form alike), in the page's units; the length tool's line labels
// each leg and its total.
TEST(MarkupPainter, RulersAndLengthsReadAtTheirPagesAndRegionsScales) {
    PageAnnotations page;
    page.scales.unitsPerMetre = 100;
    // The region reaches to (1000, 1000), so the first ruler lies inside it and the second, from x
    // 2000 on, outside.
    ScaleRegion detail;
    detail.x2 = 1000;
    detail.y2 = 1000;
    detail.unitsPerMetre = 500;
    page.scales.regions = {detail};
    page.shapes = {shape("ruler", 10, 10, 510, 10),      // in the detail: 1 m
                   shape("ruler", 2000, 10, 2500, 10)};  // on the sheet: 5 m
    // A line with points of its own is what makes it a measured length: its legs are 300 and 400
    // units, 3 m and 4 m at the page's 100 units to the metre.
    ShapeAnnotation length = shape("line", 2000, 100, 2300, 500);
    length.points = std::vector<Point2D>{{2000, 100}, {2300, 100}, {2300, 500}};
    page.shapes.push_back(length);
    const auto textsOf = [](const RecordingContext& cg) {
        Lines texts;
        for (const auto& call : cg.callsNamed("drawText")) texts.push_back(call.text);
        return texts;
    };
    // Labels follow the order of the shapes. The drawing's own scale of 20 is passed in as well
    // and would make the second ruler 25 m, so a wrong precedence would show.
    const Lines expected{"1.00 m", "5.00 m", "3.00 m", "4.00 m", "Total 7.00 m"};
    EXPECT_EQ(textsOf(draw(page, 20.0)), expected) << "the drawing's scale gives way";
    RecordingContext layer;
    // Drawing a single layer is a separate way in and has to resolve the scales just as the whole
    // page does.
    drawMarkupLayer(layer, page, MarkupLook::exported(20.0), 0);  // "Shapes"
    EXPECT_EQ(textsOf(layer), expected);

    page.scales.units = MeasureUnits::feetInches;
    page.scales.regions.clear();
    // With the region and the page's own scale gone, the drawing's 100 units to the metre applies.
    // The first ruler is then 5 m, or 16 feet and about 4.85 inches, shown as 4 7/8.
    page.scales.unitsPerMetre.reset();
    EXPECT_EQ(textsOf(draw(page, 100.0)).front(), "16'-4\u00A07/8\"")
        << "5 m at the drawing's scale";
}

using testing::DecimalCommaLocale;

TEST_F(DecimalCommaLocale, RulerLabelsKeepTheDecimalPoint) {
    char printed[16];
    // Proves that the C library really prints a comma under this locale. Otherwise the checks
    // below would pass without having tested anything.
    std::snprintf(printed, sizeof printed, "%.2f", 2.478);
    ASSERT_STREQ(printed, "2,48") << "the locale did not take effect";

    EXPECT_EQ(rulerLabel(123.9, 50.0), "2.48 m");
    EXPECT_EQ(rulerLabel(1234567.8, std::nullopt), "1234567 px");
    // The painter's path is checked too, not just the label function, since the text on the page
    // is what a reader sees.
    const auto texts = draw(shape("ruler", 0, 0, 123.9, 0), 50.0).callsNamed("drawText");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "2.48 m");
}

// ---- Texts -----------------------------------------------------------------------------

// Fixed metrics: a character is 0.6 of the size wide, a line 1.2 of it high. "Hi" at 20 is
// 24 wide; its box pads by max(0.45 f, 8) across and max(0.32 f, 6) down, the first line
// rising 0.76 f above the anchor and the last dropping 0.14 f below its baseline.

TEST(MarkupPainter, TextSitsCentredInItsBoxWithBackgroundFrameAndLetters) {
    // The letters are placed from the centre of the box: half the width of 24 left of 112 gives x
    // 100, and half the line height of 24 above 193.8 gives y 181.8.
    auto t = label("Hi", 100, 200);
    t.fontSize = 20;
    t.color = "#0000ff";
    t.bgColor = "#00ff00";
    t.borderColor = "#ff0000";
    // Below the least frame width of 1, so the expected line width is 1.
    t.borderWidth = 0.5;
    t.fontWeight = "normal";  // weight and family do not change the bold system font
    t.fontFamily = "Courier";
    // Box: x 100 - 9, y 200 - 15.2 - 6.4, 24 + 18 wide, 15.2 + 2.8 + 12.8 high; centre
    // (112, 193.8); corners rounded by max(0.25 f, 4).
    EXPECT_EQ(
        draw(t).drawingLines(),
        (Lines{"save", "setFillColor 0 1 0 0.92", "fillRoundedRect 91 178.4 42 30.8 5",
               "setStrokeColor 1 0 0 1", "setLineWidth 1", "strokeRoundedRect 91 178.4 42 30.8 5",
               "drawText \"Hi\" 100 181.8 bold 20 color 0 0 1 1 on none", "restore"}));
}

TEST(MarkupPainter, TextTurnsAboutItsBoxCentreByItsRotationLessTheViewsTurn) {
    struct Case {
        std::int64_t rotation;
        double viewRotation;
        const char* rotate;
    };
    // The view's turn is taken off the text's own rotation, so a text turned with the view by 90
    // degrees ends up with no turn left, and an unturned one is turned back by 90 to stay upright
    // on screen.
    for (const auto& c :
         {Case{0, 0, nullptr}, Case{1, 0, "rotate 0.0175"}, Case{90, 0, "rotate 1.5708"},
          Case{-45, 0, "rotate -0.7854"}, Case{0, 90, "rotate -1.5708"}, Case{90, 90, nullptr}}) {
        SCOPED_TRACE(::testing::Message() << c.rotation << " on a view turned " << c.viewRotation);
        auto t = label("A", 7, 9);  // box x -1…24.6, y -9.16…17.24: centre (11.8, 4.04)
        t.rotation = c.rotation;
        PageAnnotations page;
        page.texts = {t};
        // Drawn without the helper, because that one uses the exported look, which has no turn of
        // the view.
        RecordingContext cg;
        drawMarkups(cg, page, MarkupLook{std::nullopt, c.viewRotation});
        const Lines lines = cg.drawingLines();
        if (c.rotate) {
            EXPECT_EQ((Lines{lines[1], lines[2], lines[3]}),
                      (Lines{"translate 11.8 4.04", c.rotate, "translate -11.8 -4.04"}));
        } else {
            EXPECT_FALSE(anyStartsWith(lines, "rotate"));
        }
    }
}

TEST(MarkupPainter, ColumnTextStacksItsCharactersAndTheBoxCoversEveryLine) {
    auto t = label("AB");
    t.layout = "column";
    // Size 16: one character wide (9.6), two lines; the box is the one the editor hits.
    const RecordingContext cg = draw(t);
    const auto drawn = cg.callsNamed("drawText");
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].text, "A\nB");
    // Measured with the same context that drew the text, so box and drawing rest on the same
    // metrics. At size 16 the padding is 8 on each side and 6 above and below, the two minimums,
    // which add 16 and 12.
    const Rect box = textBox(t, cg);
    EXPECT_NEAR(box.width, 9.6 + 16, 1e-9);
    EXPECT_NEAR(box.height, (0.76 + 1.2 + 0.14) * 16 + 12, 1e-9);
    // The frame drawn has to be exactly the box that the function returns, with the least corner
    // radius of 4.
    EXPECT_EQ(cg.callsNamed("strokeRoundedRect").at(0).numbers,
              (std::vector<double>{box.x, box.y, box.width, box.height, 4}));

    // The word has to be exactly column; another case, another word or a digit keeps the text on
    // one line.
    for (const char* layout : {"0", "Column", "row", ""}) {
        t.layout = layout;
        EXPECT_EQ(draw(t).callsNamed("drawText").at(0).text, "AB") << "layout " << layout;
    }
}

TEST(ColumnText, OneCharacterPerLine) {
    struct Case {
        std::string text;
        std::string expected;
    };
    // A character here is what a reader sees as one, which may be several code points: an accent
    // stays with its letter, two regional indicators make a flag, and a zero-width joiner holds a
    // family together. No break follows the last one. The stray byte is split from the b in the
    // source because the compiler would read \xffb as one escape.
    const std::vector<Case> cases = {
        {"AB", "A\nB"},
        {"", ""},
        {"A", "A"},
        {"a b", "a\n \nb"},
        {"\u00C4\u00D6", "\u00C4\n\u00D6"},    // precomposed letters
        {"e\u0301x", "e\u0301\nx"},            // e + combining acute stays one character
        {"\u270F\uFE0Fa", "\u270F\uFE0F\na"},  // pencil with emoji variation selector
        {"\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7",
         "\U0001F1E9\U0001F1EA\n\U0001F1EB\U0001F1F7"},  // two flags
        {"\U0001F468\u200D\U0001F469\u200D\U0001F467x",
         "\U0001F468\u200D\U0001F469\u200D\U0001F467\nx"},  // a joined family
        {std::string("a\xff") + "b", "a\n\xff\nb"},         // a stray byte stands alone
    };
    for (const auto& c : cases) {
        EXPECT_EQ(columnText(c.text), c.expected) << "\"" << c.text << "\"";
    }
}

TEST(MarkupPainter, TextFontIsBoldAtSizeEightOrMore) {
    struct Case {
        std::int64_t fontSize;
        double drawn;
    };
    // Sizes below 8 are drawn at 8, zero and negative ones included, and from 8 on the size is
    // used as it is.
    for (const auto& c :
         {Case{4, 8}, Case{-3, 8}, Case{0, 8}, Case{8, 8}, Case{9, 9}, Case{30, 30}}) {
        auto t = label("W");
        t.fontSize = c.fontSize;
        const auto cg = draw(t);
        const auto measured = cg.callsNamed("measureText");
        const auto drawn = cg.callsNamed("drawText");
        ASSERT_EQ(drawn.size(), 1u);
        // The measuring calls are read from their end below, which needs at least one.
        ASSERT_FALSE(measured.empty());
        SCOPED_TRACE(drawn[0].line);
        // The same bold font measures the box and draws the letters.
        EXPECT_EQ(measured.back().line,
                  "measureText \"W\" bold " + RecordingContext::number(c.drawn));
        EXPECT_NE(drawn[0].line.find(" bold "), std::string::npos);
        EXPECT_DOUBLE_EQ(drawn[0].numbers[2], c.drawn);
        // Centred in the box: the box's centre less half the line's height.
        const double boxTop = -0.76 * c.drawn - std::max(0.32 * c.drawn, 6.0);
        // One line is 0.76 + 0.14 = 0.9 of the size high, plus padding. At size 8 the box starts
        // at -12.08 and is 19.2 high, so its centre is -2.48 and the letters begin 4.8 above that,
        // at -7.28.
        const double boxHeight = 0.9 * c.drawn + 2 * std::max(0.32 * c.drawn, 6.0);
        EXPECT_NEAR(drawn[0].numbers[1], boxTop + boxHeight / 2 - 0.6 * c.drawn, 1e-9);
    }
}

TEST(MarkupPainter, TextBackgroundOnlyForARealColour) {
    struct Case {
        std::optional<std::string> bgColor;
        const char* fill;  // expected fill colour line, or nullptr for no background
    };
    // The short form is widened to the full colour. A word that is neither the exact transparent
    // nor a readable colour is painted in the fallback red rather than left out.
    const std::vector<Case> cases = {
        {std::nullopt, nullptr},
        {"", nullptr},
        {"transparent", nullptr},
        {"#00ff00", "setFillColor 0 1 0 0.92"},
        {"#0F0", "setFillColor 0 1 0 0.92"},
        {"Transparent", "setFillColor 1 0.23 0.19 0.92"},  // only the exact word means none
        {"yellow", "setFillColor 1 0.23 0.19 0.92"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bgColor ? "\"" + *c.bgColor + "\"" : "absent");
        auto t = label("Hi");
        t.bgColor = c.bgColor;
        const Lines lines = draw(t).drawingLines();
        if (c.fill) {
            EXPECT_EQ(lines[1], c.fill);
            // At size 16 the two letters are 19.2 wide, plus 8 on each side, 35.2 in all. The top
            // is 12.16 + 6 above the anchor, and the height is 14.4 + 12.
            EXPECT_EQ(lines[2], "fillRoundedRect -8 -18.16 35.2 26.4 4");
        } else {
            // The fill colour is not set either when there is no background.
            EXPECT_FALSE(anyStartsWith(lines, "setFillColor"));
            EXPECT_FALSE(anyStartsWith(lines, "fillRoundedRect"));
        }
    }
}

TEST(MarkupPainter, TransparentTextWithoutBorderShowsOnlyItsLetters) {
    auto t = label("Hi", 5, 6);
    t.bgColor = "transparent";
    // The frame is switched off here while its colour stays set, so the flag alone has to suppress
    // it.
    t.hasBorder = false;
    t.borderColor = "#00ff00";
    t.color = "#000000";
    // The letters stay where they would be inside a visible box. From the anchor at y 6 the box
    // runs up 18.16 and is 26.4 high, its centre is 1.04, and half a line of 9.6 above that gives
    // -8.56.
    EXPECT_EQ(draw(t).drawingLines(),
              (Lines{"save", "drawText \"Hi\" 5 -8.56 bold 16 color 0 0 0 1 on none", "restore"}));
}

TEST(MarkupPainter, TextFrameUsesBorderColourElseTheTextColour) {
    struct Case {
        std::optional<std::string> borderColor;
        double borderWidth;
        Lines frame;
    };
    // Without a border colour the frame takes the text's blue. The width has a floor of 1, so a
    // width of 0 still shows a frame, and 1.5 is kept.
    const std::vector<Case> cases = {
        {std::nullopt, 3, {"setStrokeColor 0 0 1 1", "setLineWidth 3"}},
        {"", 3, {"setStrokeColor 0 0 1 1", "setLineWidth 3"}},
        {"#00ff00", 0, {"setStrokeColor 0 1 0 1", "setLineWidth 1"}},
        {"#00ff00", 1.5, {"setStrokeColor 0 1 0 1", "setLineWidth 1.5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.borderColor ? "\"" + *c.borderColor + "\"" : "absent");
        auto t = label("Hi");
        t.color = "#0000ff";
        t.borderColor = c.borderColor;
        t.borderWidth = c.borderWidth;
        const Lines lines = draw(t).drawingLines();
        ASSERT_GE(lines.size(), 4u);
        EXPECT_EQ((Lines{lines[1], lines[2], lines[3]}),
                  (Lines{c.frame[0], c.frame[1], "strokeRoundedRect -8 -18.16 35.2 26.4 4"}));
    }
}

// ---- Pins ------------------------------------------------------------------------------

TEST(MarkupPainter, PinSymbolIsCentredAndItsCaptionSitsAboveOnAPlateOfThePinsColour) {
    auto p = pin("SD1");
    p.x = 50;
    p.y = 60;
    // The symbol is looked up by the base type, and the number at its end does not get in the way;
    // the caption comes from type.
    p.baseType = "Smoke Detector 3";
    p.color = "#00ff00";
    // Symbol: one code point at 22 → 13.2 × 26.4. Caption: three at 10 → 18 × 12, centred
    // 22 above the anchor.
    EXPECT_EQ(draw(p).drawingLines(),
              (Lines{"save", "drawText \"\U0001F525\" 43.4 46.8 regular 22 color 0 0 0 1 on none",
                     "drawText \"SD1\" 41 32 bold 10 color 0 0 0 1 on 0 1 0 0.85", "restore"}));

    // The caption is written in white on dark plates, in black on light ones.
    struct Case {
        const char* color;
        const char* caption;
    };
    // The first and last plates are nearly the same red: one is read from the hex digits, 59 / 255
    // = 0.2314, and the other is the fallback with its rounded 0.23. A plate has an opacity of
    // 0.85.
    for (const auto& c : {Case{"#ff3b30", "color 1 1 1 1 on 1 0.2314 0.1882 0.85"},
                          Case{"#000000", "color 1 1 1 1 on 0 0 0 0.85"},
                          Case{"#ffcc00", "color 0 0 0 1 on 1 0.8 0 0.85"},
                          Case{"junk", "color 1 1 1 1 on 1 0.23 0.19 0.85"}}) {
        p.color = c.color;
        const auto texts = draw(p).callsNamed("drawText");
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_NE(texts[1].line.find(c.caption), std::string::npos) << texts[1].line;
    }

    // Without a caption only the symbol shows.
    EXPECT_EQ(draw(pin("")).callsNamed("drawText").size(), 1u);
}

TEST(MarkupPainter, PinSymbolAndCaptionScaleWithTheirFloor) {
    struct Case {
        double scale;
        double symbolSize;   // 22 × max(scale, 0.5)
        double captionSize;  // 10 × max(scale, 0.5)
        double captionTop;   // -22 × max(scale, 0.5) - caption height / 2
    };
    // At scale 0.2 the floor of 0.5 applies: the symbol is 11, the caption 5, and its top is -11 -
    // 3 = -14. Scale 0.55 is just above the floor and gives 12.1, 5.5 and -12.1 - 3.3 = -15.4.
    const std::vector<Case> cases = {
        {0.2, 11, 5, -14}, {0.55, 12.1, 5.5, -15.4}, {0, 11, 5, -14},
        {1, 22, 10, -28},  {2, 44, 20, -56},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "scale " << c.scale);
        const auto texts = draw(pin("P", c.scale)).callsNamed("drawText");
        ASSERT_EQ(texts.size(), 2u);
        const auto& symbol = texts[0].numbers;  // x, y, size, colour
        const auto& caption = texts[1].numbers;
        EXPECT_NEAR(symbol[2], c.symbolSize, 1e-9);
        // The pin stands at the origin, so a centred symbol starts half its line height above
        // zero, and the caption below starts half its width to the left.
        EXPECT_NEAR(symbol[1], -1.2 * c.symbolSize / 2, 1e-9);
        EXPECT_NEAR(caption[2], c.captionSize, 1e-9);
        EXPECT_NEAR(caption[0], -0.6 * c.captionSize / 2, 1e-9);
        EXPECT_NEAR(caption[1], c.captionTop, 1e-9);
    }
}

TEST(MarkupPainter, PinRotatesAboutItsAnchorBeyondAHundredthOfADegree) {
    struct Case {
        double rotation;
        const char* rotate;
    };
    // The limit is the same as for shapes: exactly 0.01 degrees draws no turn, 0.02 does.
    for (const auto& c : {Case{0, nullptr}, Case{0.01, nullptr}, Case{-0.009, nullptr},
                          Case{0.02, "rotate 0.0003"}, Case{-30, "rotate -0.5236"}}) {
        auto p = pin("P");
        p.rotation = c.rotation;
        const Lines lines = draw(p).drawingLines();
        if (c.rotate) {
            // The save and the move to the anchor come first, so the turn is the third line.
            EXPECT_EQ(lines[2], c.rotate) << c.rotation;
        } else {
            EXPECT_FALSE(anyStartsWith(lines, "rotate")) << c.rotation;
        }
    }
}

}  // namespace
}  // namespace kestrin::render

namespace kestrin::render {
namespace {

// Dashed and dotted outlines follow the line's width; an arrow's head stays whole; any other
// written style, and none, strokes solid without touching the dash.
TEST(MarkupPainter, LineStylesDashTheOutlineByItsWidth) {
    struct Case {
        const char* type;
        std::optional<std::string> style;
        double width;
        std::vector<std::string> dashes;  // the setLineDash calls, in order
    };
    // Dashes are 4 widths long with gaps of 2.5, so width 2 gives 8 and 5; the line of 0.5 gets
    // the dash of a width of 1. Dots are 0.1 of the width with gaps of 1.9, and the round line
    // ends make them look like dots. The arrow's second, empty call turns the dash off before the
    // head is drawn.
    const std::vector<Case> cases{
        {"line", "dashed", 2, {"setLineDash 8 5 phase 0"}},
        {"rect", "dotted", 3, {"setLineDash 0.3 5.7 phase 0"}},
        {"pen", "dashed", 0.5, {"setLineDash 4 2.5 phase 0"}},
        {"arrow", "dashed", 2, {"setLineDash 8 5 phase 0", "setLineDash phase 0"}},
        {"arrow", std::nullopt, 2, {}},
        {"line", "wavy", 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.style.value_or("(none)"));
        ShapeAnnotation s = kestrin::testing::shape(c.type, 0, 0, 100, 40);
        // The pen case draws from these points and would stay empty without them.
        s.points = std::vector<Point2D>{{0, 0}, {50, 20}, {100, 40}};
        s.lineWidth = c.width;
        s.lineStyle = c.style;
        std::vector<std::string> dashes;
        // Collects the calls in order, since the arrow depends on the dash being set before the
        // shaft and cleared after it.
        for (const auto& call : draw(s).callsNamed("setLineDash")) dashes.push_back(call.line);
        EXPECT_EQ(dashes, c.dashes);
    }
}

}  // namespace
}  // namespace kestrin::render

namespace kestrin::render {
namespace {

// Wrapping breaks lines at spaces to the width, a word wider than the width where it no longer
// fits, and keeps the lines the text already has; the box grows to the wrapped lines.
TEST(MarkupBoxes, LongTextsWrapAtTheirWrapWidth) {
    RecordingContext measurer;  // 0.6 × size per character: 6 page units at size 10
    const Font font{10, FontWeight::bold};
    struct Case {
        std::string text;
        double width;
        std::string wrapped;
    };
    // At 6 units a character, 60 holds ten. Adding cable to riser would make eleven, so the line
    // breaks there, while cable to is eight and stays together. The long word has no space and is
    // cut after its tenth letter. A width of 0 means no wrapping.
    const std::vector<Case> cases{
        {"riser cable to panel", 60, "riser\ncable to\npanel"},
        {"abcdefghijklmnop", 60, "abcdefghij\nklmnop"},
        {"one two\nthree four five", 60, "one two\nthree four\nfive"},
        {"short", 60, "short"},
        {"no width", 0, "no width"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wrappedText(c.text, c.width, font, measurer), c.wrapped) << c.text;
    }
    TextAnnotation text;
    text.fontSize = 10;
    // A single word of 3000 letters, 18000 units wide on one line. Wrapped at 300 it breaks after
    // every 50 letters into 60 lines.
    text.text = std::string(3000, 'x');
    const double unwrapped = textBox(text, measurer).width;
    text.wrapWidth = 300;
    const Rect box = textBox(text, measurer);
    // The wrapped lines are 300 wide and the padding adds 8 on each side, so the box is 316 and
    // stays under the limit.
    EXPECT_LT(box.width, 320);
    EXPECT_LT(box.width, unwrapped / 50);
    EXPECT_GT(box.height, 50 * 10) << "sixty lines";
}

}  // namespace
}  // namespace kestrin::render
