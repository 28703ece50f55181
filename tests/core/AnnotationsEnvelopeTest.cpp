// The annotation document: parse never fails, serialize writes both forms of page 1.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "TestFiles.h"
#include "model/AnnotationsEnvelope.h"

namespace kestrin {
namespace {

PageMap parse(std::string_view text) {
    return AnnotationsEnvelope::parse(text);
}

// Page numbers come out in ascending order whatever their order in the document, so tests can
// compare the whole list at once.
std::vector<std::int64_t> pageNumbers(const PageMap& map) {
    std::vector<std::int64_t> numbers;
    for (const auto& entry : map) numbers.push_back(entry.first);
    return numbers;
}

// Leaves the other fields at their defaults, so two such pins differ in position only.
PinAnnotation pinAt(double x, double y) {
    PinAnnotation pin;
    pin.x = x;
    pin.y = y;
    return pin;
}

// Checks the fixture both ways: fields are read into the right pages, and writing the map gives an
// equal JSON value. Key order and spacing may differ.
TEST(AnnotationsEnvelope, ReadsTheTwoPageExample) {
    const std::string text =
        testing::readFileBytes(testing::fixturesDir() / "documents/two-pages.json");
    const PageMap map = parse(text);
    ASSERT_EQ(pageNumbers(map), (std::vector<std::int64_t>{1, 2}));
    ASSERT_EQ(map.at(1).pins.size(), 1u);
    EXPECT_EQ(map.at(1).pins[0].x, 412.5);
    EXPECT_EQ(map.at(1).pins[0].baseType, "Standard Pin");
    EXPECT_EQ(map.at(1).pins[0].userId, 7);
    ASSERT_EQ(map.at(1).shapes.size(), 1u);
    EXPECT_EQ(map.at(1).shapes[0].type, "ruler");
    EXPECT_EQ(map.at(1).shapes[0].x2, 500);
    EXPECT_TRUE(map.at(1).texts.empty());
    ASSERT_EQ(map.at(2).texts.size(), 1u);
    EXPECT_EQ(map.at(2).texts[0].text, "Fix Needed");
    EXPECT_TRUE(map.at(2).pins.empty());

    // Writing it again gives the same document, as JSON values.
    EXPECT_EQ(Json::parse(AnnotationsEnvelope::serialize(map)), Json::parse(text));
}

// No pages at all is the answer for input that is absent, blank, malformed or not an object at the
// top. A second value after the first, as in "{} {}", also makes the document unreadable, and a
// lone byte order mark counts as blank.
TEST(AnnotationsEnvelope, BlankAndUnreadableDocumentsGiveNoPages) {
    EXPECT_TRUE(AnnotationsEnvelope::parse(std::nullopt).empty());
    for (const char* text : {"", "   ", " \n\t\r\n ", "null", "[]", "[{}]", "3", "\"{}\"",
                             "not json", "{\"pins\":[}", "{} {}", "\xef\xbb\xbf"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(parse(text).empty());
    }
}

// Any readable object gives at least page 1 here, even with "pages" empty or null or only unknown
// keys. That sets an empty drawing apart from an unreadable one, which gives an empty map.
TEST(AnnotationsEnvelope, EmptyEnvelopesGiveOneEmptyFirstPage) {
    for (const char* text : {"{}", "{\"pages\":{}}", "{\"pages\":null}", " {} \n", "\xef\xbb\xbf{}",
                             "{\"unknown\":[1,2]}"}) {
        SCOPED_TRACE(text);
        const PageMap map = parse(text);
        ASSERT_EQ(pageNumbers(map), std::vector<std::int64_t>{1});
        EXPECT_TRUE(map.at(1).isEmpty());
    }
}

TEST(AnnotationsEnvelope, SinglePageFormReadsAsPageOne) {
    const PageMap map = parse(
        R"({"pins":[{"x":1,"y":2}],"texts":[{"text":"a"}],"shapes":[{"type":"rect"}],"photos":[{"url":"u"}]})");
    ASSERT_EQ(pageNumbers(map), std::vector<std::int64_t>{1});
    EXPECT_EQ(map.at(1).pins.size(), 1u);
    EXPECT_EQ(map.at(1).texts.size(), 1u);
    EXPECT_EQ(map.at(1).shapes.size(), 1u);
    EXPECT_EQ(map.at(1).photos.size(), 1u);
}

// The top-level lists are ignored and not merged: page 1 has the single pin at x 1, without those
// at 9 and 10.
TEST(AnnotationsEnvelope, PagesWinOverTheTopLevelLists) {
    const PageMap map = parse(R"({"pages":{"1":{"pins":[{"x":1}]},"2":{"pins":[{"x":2}]}},
                                  "pins":[{"x":9},{"x":10}]})");
    ASSERT_EQ(pageNumbers(map), (std::vector<std::int64_t>{1, 2}));
    ASSERT_EQ(map.at(1).pins.size(), 1u);
    EXPECT_EQ(map.at(1).pins[0].x, 1);
    EXPECT_EQ(map.at(2).pins[0].x, 2);
}

TEST(AnnotationsEnvelope, PageKeysAreDecimalIntegers) {
    // A key is an optional sign and digits that fit 64 bits. The largest such value is kept, while
    // the twenty-digit one, spaces, fractions, words and the empty key are skipped without failing
    // the document.
    const PageMap map = parse(R"({"pages":{"+3":{},"0":{},"-1":{},"9223372036854775807":{},
        " 3":{},"3.0":{},"three":{},"":{},"4 ":{},"99999999999999999999":{}}})");
    EXPECT_EQ(pageNumbers(map),
              (std::vector<std::int64_t>{-1, 0, 3, std::numeric_limits<std::int64_t>::max()}));

    EXPECT_TRUE(parse(R"({"pages":{"three":{},"":{}},"pins":[{"x":1}]})").empty())
        << "only skipped keys: no pages, and the top-level lists are not used";

    // "3", "+3" and "03" denote one page; the plain spelling wins wherever it stands.
    for (const char* text :
         {R"({"pages":{"03":{"pins":[{"x":1}]},"3":{"pins":[{"x":3}]},"+3":{"pins":[{"x":2}]}}})",
          R"({"pages":{"3":{"pins":[{"x":3}]},"03":{"pins":[{"x":1}]}}})"}) {
        const PageMap dup = parse(text);
        ASSERT_EQ(pageNumbers(dup), std::vector<std::int64_t>{3});
        EXPECT_EQ(dup.at(3).pins.at(0).x, 3);
    }
}

TEST(AnnotationsEnvelope, AWrongKindAnywhereFallsBackToTheSinglePageForm) {
    struct Case {
        const char* text;
        std::size_t pinsOnPageOne;
    };
    // One wrong kind discards the whole "pages" object, even its good pages. In the first row the
    // 5 under "2" also costs page 1, so the one pin comes from the top-level list. In the fourth
    // row the pages are sound, but the 7 among the top-level pins forces the fallback and empties
    // that list too, hence 0.
    const Case cases[] = {
        {R"({"pages":{"1":{},"2":5},"pins":[{"x":1}]})", 1},
        {R"({"pages":{"2":5}})", 0},
        {R"({"pages":[{"pins":[]}],"pins":[{"x":1},{"x":2}]})", 2},
        {R"({"pages":{"2":{}},"pins":[{"x":1},7]})", 0},
        {R"({"pages":{"2":{}},"pins":[{"x":1}],"texts":{"a":1}})", 1},
        {R"({"pages":{"2":{}},"pins":[{"x":1}],"photos":"none"})", 1},
        {R"({"pages":"1","pins":[{"x":1}]})", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const PageMap map = parse(c.text);
        // The fallback yields page 1 alone; page 2 must not survive from the rows that name it.
        ASSERT_EQ(pageNumbers(map), std::vector<std::int64_t>{1});
        EXPECT_EQ(map.at(1).pins.size(), c.pinsOnPageOne);
    }
    // A page's own lists are read tolerantly: a bad list inside a page empties that list only.
    const PageMap tolerant = parse(R"({"pages":{"2":{"pins":[5],"texts":[{"text":"t"}]}}})");
    ASSERT_EQ(pageNumbers(tolerant), std::vector<std::int64_t>{2});
    EXPECT_TRUE(tolerant.at(2).pins.empty());
    EXPECT_EQ(tolerant.at(2).texts.size(), 1u);
}

TEST(AnnotationsEnvelope, SerializeWritesPageOneTwiceAndEveryPage) {
    // An empty map still writes all five keys, with no page under "pages".
    EXPECT_EQ(Json::parse(AnnotationsEnvelope::serialize({})),
              Json::parse(R"({"pages":{},"pins":[],"texts":[],"shapes":[],"photos":[]})"));

    PageMap onlyTwo;
    onlyTwo[2].pins.push_back(pinAt(5, 6));
    const Json two = Json::parse(AnnotationsEnvelope::serialize(onlyTwo));
    EXPECT_EQ(two["pages"].size(), 1u);
    EXPECT_EQ(two["pages"]["2"]["pins"].size(), 1u);
    // The top-level lists mirror page 1 only. With just page 2 in the map they stay empty and do
    // not borrow its pin.
    EXPECT_EQ(two["pins"], Json::array());

    PageMap emptyThree;
    // Indexing alone inserts an empty page 3, which must be written with its four empty lists and
    // not dropped.
    emptyThree[3];
    emptyThree[-2].pins.push_back(pinAt(1, 1));
    emptyThree[1].pins.push_back(pinAt(7, 8));
    const std::string text = AnnotationsEnvelope::serialize(emptyThree);
    // Searching for bare separators works because no string value in this map contains them; a
    // text such as "a, b" would trip the check.
    for (const char* loose : {"\n", ": ", ", ", "{ ", " }", "[ "}) {
        EXPECT_EQ(text.find(loose), std::string::npos) << "compact, yet has '" << loose << "'";
    }
    const Json doc = Json::parse(text);
    EXPECT_EQ(doc["pages"]["3"], Json::parse(R"({"pins":[],"texts":[],"shapes":[],"photos":[]})"));
    EXPECT_TRUE(doc["pages"].contains("-2"));
    EXPECT_EQ(doc["pins"], doc["pages"]["1"]["pins"]);
    // "pages" and the four lists, with nothing else at the top.
    EXPECT_EQ(doc.size(), 5u);
    EXPECT_EQ(AnnotationsEnvelope::parse(text), emptyThree);
}

// The one map here that a round trip changes: no pages are written, yet reading an object gives
// page 1.
TEST(AnnotationsEnvelope, EmptyMapRoundTripsToOneEmptyFirstPage) {
    const PageMap back = parse(AnnotationsEnvelope::serialize({}));
    ASSERT_EQ(pageNumbers(back), std::vector<std::int64_t>{1});
    EXPECT_TRUE(back.at(1).isEmpty());
}

// JSON has no spelling for NaN or infinity, so one such coordinate in a point on page 4 replaces
// the whole document with "{}". The valid pin on page 1 is given up as well.
TEST(AnnotationsEnvelope, NonFiniteNumbersWriteTheEmptyDocument) {
    for (const double bad : {std::nan(""), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()}) {
        PageMap map;
        map[1].pins.push_back(pinAt(1, 2));
        map[4].shapes.emplace_back();
        map[4].shapes[0].points = std::vector<Point2D>{{0, 0}, {bad, 1}};
        EXPECT_EQ(AnnotationsEnvelope::serialize(map), "{}");
    }
    // Read again, that empty document gives one page and not an empty map.
    EXPECT_EQ(pageNumbers(parse("{}")), std::vector<std::int64_t>{1});
}

// Numbers too large for a double are stopped on reading, so they never reach the writer as
// infinities. A field falls back to its default (x to 0, scale to 1.0), and a bad point drops its
// list while the shape stays.
TEST(AnnotationsEnvelope, HugeNumbersNeverCostADrawingItsMarkups) {
    const PageMap map = parse(
        R"({"pages":{"1":{"pins":[{"x":1e400,"y":5,"scale":-1e999}],
                            "shapes":[{"type":"pen","points":[{"x":1,"y":1e400}],"x2":1e400}]},
                      "2":{"texts":[{"text":"keep","fontSize":1e400}]}}})");
    ASSERT_EQ(pageNumbers(map), (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(map.at(1).pins.at(0).x, 0);
    EXPECT_EQ(map.at(1).pins.at(0).y, 5);
    EXPECT_EQ(map.at(1).pins.at(0).scale, 1.0);
    EXPECT_FALSE(map.at(1).shapes.at(0).points);
    EXPECT_EQ(map.at(2).texts.at(0).fontSize, 16);
    const std::string written = AnnotationsEnvelope::serialize(map);
    // "{}" would mean that a non-finite value had got through and cost every page its markups.
    EXPECT_NE(written, "{}");
    EXPECT_EQ(AnnotationsEnvelope::parse(written), map);
}

TEST(AnnotationsEnvelope, TheLastOfDuplicateKeysWins) {
    // An element with more members than simdjson's object keeps inline, the duplicates on
    // both sides of that line.
    std::string pin = R"({"x":1,"y":7,"x":2)";
    // Forty fillers make 46 members in all. Both x keys come before them, both type keys after,
    // and the two y keys stand on either side.
    for (int i = 0; i < 40; ++i) pin += ",\"extra" + std::to_string(i) + "\":" + std::to_string(i);
    pin += R"(,"y":8,"type":"a","type":"b"})";
    // The page key is doubled too. The first page 1 has one pin and the second has two, so a size
    // of 2 shows replacement; merging would give 3.
    const PageMap map =
        parse(R"({"pages":{"1":{"pins":[)" + pin + R"(]},"1":{"pins":[)" + pin + R"(,{"x":5}]}}})");
    ASSERT_EQ(map.at(1).pins.size(), 2u);
    EXPECT_EQ(map.at(1).pins.at(0).x, 2);
    EXPECT_EQ(map.at(1).pins.at(0).y, 8);
    EXPECT_EQ(map.at(1).pins.at(0).type, "b");
    EXPECT_EQ(map.at(1).pins.at(1).x, 5);
}

// Quotes, the backslash, the newline and the control character must be escaped in a JSON string,
// while the multi-byte characters have to come back unchanged.
TEST(AnnotationsEnvelope, TextsSurviveARoundTripWithEveryScript) {
    PageMap map;
    TextAnnotation text;
    text.text =
        "\xf0\x9f\x94\xa5 Fire \xd7\x90\xd7\xa9 Cafe\xcc\x81 \"quoted\" \\ \n \x01 \xe2\x80\x8f";
    map[1].texts.push_back(text);
    EXPECT_EQ(parse(AnnotationsEnvelope::serialize(map)).at(1).texts.at(0).text, text.text);
}

}  // namespace
}  // namespace kestrin
