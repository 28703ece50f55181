// The four markup kinds and their page: defaults, tolerant reading, writing, equality.
#include <gtest/gtest.h>

#include <cmath>

#include "model/JsonWriter.h"
#include "model/LineStyle.h"
#include "model/PageAnnotations.h"

namespace kestrin {
namespace {

Json json(std::string_view text) {
    return parseJsonText(text).value();
}

// A failed read is reported with its text and then yields a default element, so the test goes on
// to its remaining checks.
template <typename Element>
Element read(std::string_view text) {
    auto element = Element::fromJson(json(text));
    EXPECT_TRUE(element.has_value()) << text;
    return element.value_or(Element{});
}

// Parses the written text again, so tests compare JSON values and not the spelling of the output.
template <typename Element>
Json written(const Element& element) {
    JsonWriter out;
    element.writeJson(out);
    return json(out.text());
}

// The literals fix the default values themselves; the comparisons with a default-constructed
// element show that reading and construction agree on them.
TEST(AnnotationElements, EmptyObjectsReadWithTheDefaults) {
    const auto pin = read<PinAnnotation>("{}");
    EXPECT_EQ(pin.x, 0);
    EXPECT_EQ(pin.y, 0);
    EXPECT_EQ(pin.type, "Pin 1");
    EXPECT_EQ(pin.baseType, "Pin");
    EXPECT_EQ(pin.color, "#ff3b30");
    EXPECT_EQ(pin.scale, 1.0);
    EXPECT_EQ(pin.rotation, 0);
    EXPECT_FALSE(pin.userId);

    const auto text = read<TextAnnotation>("{}");
    EXPECT_TRUE(text.hasBorder);
    EXPECT_EQ(text.bgColor, "transparent");
    EXPECT_EQ(text.borderColor, "#ff3b30");
    EXPECT_EQ(text.borderWidth, 3.0);
    EXPECT_EQ(text.fontSize, 16);
    EXPECT_EQ(text.fontWeight, "bold");
    EXPECT_EQ(text.fontFamily, "Outfit, sans-serif");
    EXPECT_EQ(text.layout, "0");
    EXPECT_EQ(text.origWidth, 80.0);
    // The box runs from -8 to 88: the original width of 80 with 8 more on each side.
    EXPECT_EQ(text.boxLeft, -8.0);
    EXPECT_EQ(text.boxRight, 88.0);
    EXPECT_EQ(text.boxTop, -21.0);
    EXPECT_EQ(text.boxBottom, 5.0);
    EXPECT_EQ(text, TextAnnotation{});

    const auto shape = read<ShapeAnnotation>("{}");
    EXPECT_EQ(shape.type, "line");
    EXPECT_FALSE(shape.points);
    EXPECT_EQ(shape.orientation, "0");
    EXPECT_EQ(shape.lineWidth, 3.0);
    EXPECT_EQ(shape, ShapeAnnotation{});

    const auto photo = read<PhotoAnnotation>("{}");
    EXPECT_EQ(photo, PhotoAnnotation{});
    EXPECT_FALSE(photo.localPath);
    EXPECT_EQ(pin, PinAnnotation{});
}

// The border takes the colour that results from reading, not the raw field. With "color":5 the
// colour falls back to its default, and the border follows it to "#ff3b30". An explicit null
// border counts as missing.
TEST(AnnotationElements, BorderColourDefaultsToTheColourRead) {
    EXPECT_EQ(read<TextAnnotation>(R"({"color":"#34c759"})").borderColor, "#34c759");
    EXPECT_EQ(read<TextAnnotation>(R"({"color":"#34c759","borderColor":null})").borderColor,
              "#34c759");
    EXPECT_EQ(read<TextAnnotation>(R"({"color":5})").borderColor, "#ff3b30");
    EXPECT_EQ(read<TextAnnotation>(R"({"bgColor":7})").bgColor, "transparent");
}

TEST(AnnotationElements, FieldsOfTheWrongKindTakeTheirDefaultsOneByOne) {
    struct Case {
        const char* json;
        std::optional<std::int64_t> userId;
    };
    // An id may be an integer or a string holding one with an optional sign. Blank text, an inner
    // space, a fraction, a boolean and a number beyond the range of double all leave it absent,
    // not 0.
    const Case userIds[] = {
        {R"({"user_id":7})", 7},     {R"({"user_id":"7"})", 7},   {R"({"user_id":"+7"})", 7},
        {R"({"user_id":"-7"})", -7}, {R"({"user_id":""})", {}},   {R"({"user_id":"4 2"})", {}},
        {R"({"user_id":7.5})", {}},  {R"({"user_id":null})", {}}, {R"({"user_id":1e400})", {}},
        {R"({"user_id":true})", {}},
    };
    for (const auto& c : userIds) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(read<PinAnnotation>(c.json).userId, c.userId);
        EXPECT_EQ(read<TextAnnotation>(c.json).userId, c.userId);
        EXPECT_EQ(read<ShapeAnnotation>(c.json).userId, c.userId);
        EXPECT_EQ(read<PhotoAnnotation>(c.json).userId, c.userId);
    }

    // Integer fields accept digits in a string, but a fraction is refused and not rounded: 24.5
    // gives the default of 16.
    EXPECT_EQ(read<TextAnnotation>(R"({"fontSize":"24"})").fontSize, 24);
    EXPECT_EQ(read<TextAnnotation>(R"({"fontSize":24.5})").fontSize, 16);
    // A bad origRotation must not take the valid rotation beside it down too.
    EXPECT_EQ(read<TextAnnotation>(R"({"rotation":"90","origRotation":"x"})").rotation, 90);
    EXPECT_EQ(read<TextAnnotation>(R"({"rotation":45.5,"origRotation":"x"})").origRotation, 0);
    // Coordinates are stricter than the integer fields above: the string "12" is not converted and
    // x stays 0.
    EXPECT_EQ(read<PinAnnotation>(R"({"x":"12"})").x, 0);
    EXPECT_EQ(read<PinAnnotation>(R"({"x":12})").x, 12);
    EXPECT_EQ(read<PinAnnotation>(R"({"x":12.25})").x, 12.25);
    // 1e400 overflows a double. Only x falls back to 0, while y in the same object is still read
    // as 3.
    EXPECT_EQ(read<PinAnnotation>(R"({"x":1e400,"y":3})").x, 0);
    EXPECT_EQ(read<PinAnnotation>(R"({"x":1e400,"y":3})").y, 3);
    // The default is true, so 0 reading as true shows that numbers are not taken for booleans.
    EXPECT_TRUE(read<TextAnnotation>(R"({"hasBorder":0})").hasBorder);
    EXPECT_FALSE(read<TextAnnotation>(R"({"hasBorder":false})").hasBorder);
    EXPECT_FALSE(read<ShapeAnnotation>(R"({"fill":"true"})").fill);
    EXPECT_EQ(read<PinAnnotation>(R"({"type":12,"color":"#000000"})").type, "Pin 1");
    EXPECT_EQ(read<PinAnnotation>(R"({"type":12,"color":"#000000"})").color, "#000000");
}

// Points are read all or nothing: the second one lacks y, so the valid (1, 2) goes as well. A
// shortened list would draw a different shape, whereas absent points can be told apart.
TEST(AnnotationElements, OneBadPointDropsThePointsAndKeepsTheShape) {
    const auto shape = read<ShapeAnnotation>(
        R"({"type":"pen","points":[{"x":1,"y":2},{"x":3}],"color":"#007aff","lineWidth":5})");
    EXPECT_FALSE(shape.points);
    EXPECT_EQ(shape.type, "pen");
    EXPECT_EQ(shape.color, "#007aff");
    EXPECT_EQ(shape.lineWidth, 5);

    EXPECT_FALSE(read<ShapeAnnotation>(R"({"points":[{"x":1,"y":"2"}]})").points);
    EXPECT_FALSE(read<ShapeAnnotation>(R"({"points":[5]})").points);
    EXPECT_FALSE(read<ShapeAnnotation>(R"({"points":{"x":1,"y":2}})").points);
    // An empty list is valid and stays present, unlike the absent value that a bad list leaves.
    const auto empty = read<ShapeAnnotation>(R"({"points":[]})");
    ASSERT_TRUE(empty.points);
    EXPECT_TRUE(empty.points->empty());
    // Unknown members such as z are ignored, and x and y may come in either order.
    const auto good = read<ShapeAnnotation>(R"({"points":[{"x":1,"y":2,"z":9},{"y":4,"x":3.5}]})");
    ASSERT_TRUE(good.points);
    EXPECT_EQ(*good.points, (std::vector<Point2D>{{1, 2}, {3.5, 4}}));
}

// The outline's style is an optional field after "lineWidth": kept as written (so a style
// this version does not know survives a save), drawn solid unless "dashed" or "dotted".
TEST(AnnotationElements, LineStyleIsAnOptionalFieldKeptAsWritten) {
    // "kept" is the text stored in the shape and "drawn" the style parsed from it; they part ways
    // for a style such as "wavy".
    struct Case {
        const char* field;
        std::optional<std::string> kept;
        LineStyle drawn;
    };
    // The last two rows both end with no stored style: one has a value that is not a string, the
    // other has no lineStyle key at all.
    const std::vector<Case> cases{
        {R"("lineStyle":"dashed")", "dashed", LineStyle::dashed},
        {R"("lineStyle":"dotted")", "dotted", LineStyle::dotted},
        {R"("lineStyle":"wavy")", "wavy", LineStyle::solid},
        {R"("lineStyle":3)", std::nullopt, LineStyle::solid},
        {R"("lineWidth":3)", std::nullopt, LineStyle::solid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        const auto shape = read<ShapeAnnotation>(std::string(R"({"type":"line",)") + c.field + "}");
        EXPECT_EQ(shape.lineStyle, c.kept);
        EXPECT_EQ(parseLineStyle(shape.lineStyle), c.drawn);
        // Writing and reading again must give back the stored text, so "wavy" is not turned into
        // "solid" by a save.
        EXPECT_EQ(ShapeAnnotation::fromJson(written(shape))->lineStyle, c.kept);
    }
    ShapeAnnotation dashed;
    dashed.lineStyle = lineStyleField(LineStyle::dashed);
    // Searches the raw text instead of using written(), since the order of the two neighbouring
    // keys is what is checked.
    JsonWriter out;
    dashed.writeJson(out);
    EXPECT_NE(out.text().find(R"("lineWidth":3,"lineStyle":"dashed")"), std::string::npos)
        << out.text();
}

// An empty object reads as defaults, but a value that is no object gives no element at all.
// Callers can thus tell a wrong kind from a sparse element.
TEST(AnnotationElements, NonObjectsFailToRead) {
    for (const char* text : {"null", "[]", "3", "\"pin\"", "true"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(PinAnnotation::fromJson(json(text)));
        EXPECT_FALSE(TextAnnotation::fromJson(json(text)));
        EXPECT_FALSE(ShapeAnnotation::fromJson(json(text)));
        EXPECT_FALSE(PhotoAnnotation::fromJson(json(text)));
        EXPECT_FALSE(PageAnnotations::fromJson(json(text)));
    }
}

TEST(AnnotationElements, PageListsReadAsWholesIndependently) {
    // One bad entry empties its own list: the 5 costs the valid pin beside it, and the string
    // leaves shapes empty. Texts and photos are still read in full.
    const auto page = PageAnnotations::fromJson(json(R"({
        "pins":[{"x":1},5],
        "texts":[{"text":"Fix Needed"}],
        "shapes":"not a list",
        "photos":[{"url":"a.jpg"},{"caption":"b"}]})"));
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->pins.empty());
    ASSERT_EQ(page->texts.size(), 1u);
    EXPECT_EQ(page->texts[0].text, "Fix Needed");
    EXPECT_TRUE(page->shapes.empty());
    EXPECT_EQ(page->photos.size(), 2u);
    EXPECT_TRUE(PageAnnotations::fromJson(json("{}"))->isEmpty());
}

TEST(AnnotationElements, WritingGivesEveryKeyAndLeavesAbsentOptionalsOut) {
    const Json pin = written(PinAnnotation{});
    std::vector<std::string> keys;
    for (const auto& item : pin.items()) keys.push_back(item.key());
    // The count catches keys beyond the seven named below, such as a user_id written although it
    // is absent.
    EXPECT_EQ(keys.size(), 7u);
    for (const char* key : {"x", "y", "type", "baseType", "color", "scale", "rotation"}) {
        EXPECT_TRUE(pin.contains(key)) << key;
    }

    TextAnnotation text;
    text.bgColor.reset();
    text.borderColor.reset();
    const Json t = written(text);
    EXPECT_FALSE(t.contains("bgColor"));
    EXPECT_FALSE(t.contains("borderColor"));
    EXPECT_FALSE(t.contains("user_id"));
    // The 18 keys are those left with both colours reset and no user id; a new field that is
    // always written changes this number.
    EXPECT_EQ(t.size(), 18u);
    const auto back = TextAnnotation::fromJson(t);
    EXPECT_EQ(back->bgColor, "transparent");
    // Absent colours are the case where a round trip changes the element: reading puts defaults
    // where the written object had no key.
    EXPECT_NE(*back, text) << "reading fills in the absent colours";

    ShapeAnnotation pen;
    pen.type = "pen";
    pen.points = std::vector<Point2D>{{1, 2}};
    // Zero is a real id, so it must be written; only an absent one is left out.
    pen.userId = 0;
    const Json s = written(pen);
    // Whole doubles are written without a fraction: 1.0 comes out as 1.
    EXPECT_EQ(s["points"].dump(), R"([{"x":1,"y":2}])");
    EXPECT_EQ(s["user_id"], 0);
    EXPECT_FALSE(written(ShapeAnnotation{}).contains("points"));
    EXPECT_FALSE(written(ShapeAnnotation{}).contains("lineStyle")) << "solid leaves it out";

    PhotoAnnotation photo;
    EXPECT_FALSE(written(photo).contains("localPath"));
    photo.localPath = "/tmp/p.jpg";
    EXPECT_EQ(written(photo)["localPath"], "/tmp/p.jpg");

    const Json page = written(PageAnnotations{});
    EXPECT_EQ(page.dump(), R"({"photos":[],"pins":[],"shapes":[],"texts":[]})");
}

TEST(AnnotationElements, FullyGivenElementsSurviveARoundTrip) {
    // Aggregate initialisation goes by member order, so a member inserted into the struct shifts
    // the values after it.
    PinAnnotation pin{412.5, -3, "Pin 7", "Smoke Detector", "#ff9500",
                      1.5,   90, 42,      std::nullopt,     std::nullopt};
    EXPECT_EQ(PinAnnotation::fromJson(written(pin)), pin);

    TextAnnotation text;
    text.text = "Caf\xc3\xa9 \xf0\x9f\x94\xa5 \xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d";
    text.bgColor = "#ffffff";
    text.borderColor = "#000000";
    text.fontSize = 24;
    text.rotation = -45;
    text.layout = "column";
    text.userId = -9;
    EXPECT_EQ(TextAnnotation::fromJson(written(text)), text);

    ShapeAnnotation polygon;
    polygon.type = "polygon";
    // Very small and very large magnitudes must come back exactly. The sign of -0.0 is not tested
    // here, as it compares equal to 0.
    polygon.points = std::vector<Point2D>{{0.1, 0.2}, {1e-300, 1e300}, {-0.0, 5}};
    polygon.fill = true;
    polygon.isClosed = true;
    polygon.rotation = 12.75;
    EXPECT_EQ(ShapeAnnotation::fromJson(written(polygon)), polygon);

    PhotoAnnotation photo{1, 2, "https://example.test/p.jpg", "/p.jpg", "Riser", 2, 180, 5};
    EXPECT_EQ(PhotoAnnotation::fromJson(written(photo)), photo);
}

TEST(AnnotationElements, EqualityIsMemberwiseWithCanonicalStringsAndNumericDoubles) {
    PinAnnotation a;
    PinAnnotation b;
    b.userId = 0;
    EXPECT_NE(a, b) << "absent differs from 0";
    b.userId.reset();
    b.type = "Pin 1";
    EXPECT_EQ(a, b);
    // The same accented letter in two forms, one code point against a plain e with a combining
    // accent; equality treats them as one text.
    a.type = "Caf\xc3\xa9";
    b.type = "Cafe\xcc\x81";
    EXPECT_EQ(a, b);
    a.x = -0.0;
    EXPECT_EQ(a, b);
    a.x = std::nan("");
    EXPECT_NE(a, a) << "NaN never equals";
    // Puts x back to a number that equals b's, so the case of the colour is the only difference
    // left.
    a.x = 0;
    a.color = "#FF3B30";
    EXPECT_NE(a, b) << "equality is case-sensitive; only the merge ignores colour case";

    ShapeAnnotation s;
    ShapeAnnotation t;
    t.points = std::vector<Point2D>{};
    EXPECT_NE(s, t) << "absent points differ from an empty list";
}

}  // namespace
}  // namespace kestrin
