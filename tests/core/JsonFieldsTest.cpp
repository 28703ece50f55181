// Reading single JSON values tolerantly and writing JSON text that any reader accepts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/JsonFields.h"
#include "model/JsonWriter.h"

namespace kestrin {
namespace {

// Stands in for ASSERT_TRUE, which works only in functions returning void: a text that fails to
// parse is recorded as a failure, and the caller goes on with a null value instead of reading an
// empty optional.
Json parsed(std::string_view text) {
    auto value = parseJsonText(text);
    EXPECT_TRUE(value.has_value()) << text;
    return value.value_or(Json());
}

TEST(JsonFields, IntegerRuleAcceptsWholeNumbersAndPlainDecimalStrings) {
    struct Case {
        const char* json;
        std::optional<std::int64_t> expected;
    };
    // A bare 7.0 counts as whole while the quoted "7.0" does not: strings must be an optional
    // single sign followed by ASCII digits only. Both forms stop exactly at the 64-bit limits, so
    // 9223372036854775808, one past the maximum, gives nothing instead of wrapping to a negative
    // number.
    const Case cases[] = {
        {"7", 7},
        {"-7", -7},
        {"7.0", 7},
        {"-0.0", 0},
        {"\"7\"", 7},
        {"\"+7\"", 7},
        {"\"-7\"", -7},
        {"\"007\"", 7},
        {"\"9223372036854775807\"", std::numeric_limits<std::int64_t>::max()},
        {"\"-9223372036854775808\"", std::numeric_limits<std::int64_t>::min()},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"9223372036854775808", std::nullopt},
        {"\"9223372036854775808\"", std::nullopt},
        {"\"-9223372036854775809\"", std::nullopt},
        {"7.5", std::nullopt},
        {"1e400", std::nullopt},
        {"\"7 \"", std::nullopt},
        {"\" 7\"", std::nullopt},
        {"\"4 2\"", std::nullopt},
        {"\"\"", std::nullopt},
        {"\"+\"", std::nullopt},
        {"\"+-7\"", std::nullopt},
        {"\"7.0\"", std::nullopt},
        {"\"seven\"", std::nullopt},
        {"\"\xd9\xa7\"", std::nullopt},  // ARABIC-INDIC DIGIT SEVEN is not an ASCII digit
        {"null", std::nullopt},
        {"true", std::nullopt},
        {"[7]", std::nullopt},
        {"{}", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // The case text is spliced in as raw JSON, so 7 arrives as a number and "7" with its
        // quotes as a string. The bare 1e400 is already null when the decoder sees it.
        const Json doc = parsed(std::string("{\"v\":") + c.json + "}");
        EXPECT_EQ(decodeIntValue(member(doc, "v")), c.expected);
    }
    // A null pointer is what member gives for an absent key, so lookup and decoding can be chained
    // without a check between them.
    EXPECT_EQ(decodeIntValue(nullptr), std::nullopt);
}

TEST(JsonFields, RealRuleAcceptsNumbersAndWholeDecimalStrings) {
    struct Case {
        const char* json;
        std::optional<double> expected;
    };
    // An empty {} expects no value. Underflow and overflow differ: "1e-400" rounds to 0.0 and is
    // accepted, "1e400" is refused. Strings may also use ".5" and "5.", which JSON itself does not
    // allow as bare numbers.
    const Case cases[] = {
        {"37.5", 37.5},    {"\"37.5\"", 37.5}, {"\"1e3\"", 1000.0}, {"\"-2.5E-1\"", -0.25},
        {"\"+4\"", 4.0},   {"\".5\"", 0.5},    {"\"5.\"", 5.0},     {"\"1e-400\"", 0.0},
        {"\"1e400\"", {}}, {"1e400", {}},      {"\"abc\"", {}},     {"\"2.5 \"", {}},
        {"\"2,5\"", {}},   {"\"inf\"", {}},    {"\"nan\"", {}},     {"\"0x10\"", {}},
        {"\"\"", {}},      {"\"e5\"", {}},     {"null", {}},        {"true", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const Json doc = parsed(std::string("{\"v\":") + c.json + "}");
        EXPECT_EQ(decodeRealValue(member(doc, "v")), c.expected);
    }
}

TEST(JsonFields, NumberTooLargeForADoubleIsUnusableButTheTextStillReads) {
    // Only the oversized number is lost: it becomes null in place, so array positions and
    // neighbouring fields stay as written.
    const Json doc = parsed(R"({"a":1e400,"b":-1E+999,"c":[2.5,1e400],"s":"1e400","d":1e-400})");
    EXPECT_TRUE(doc["a"].is_null());
    EXPECT_TRUE(doc["b"].is_null());
    EXPECT_EQ(doc["c"][0], 2.5);
    EXPECT_TRUE(doc["c"][1].is_null());
    EXPECT_EQ(doc["s"], "1e400");  // strings are never touched
    EXPECT_EQ(readDouble(member(doc, "d")), 0.0);
    // Tolerating 1e400 must not hide broken syntax: the missing brace still makes the whole text
    // unreadable.
    EXPECT_FALSE(parseJsonText("{\"a\":1e400").has_value());
    EXPECT_FALSE(parseJsonText("not json").has_value());
    EXPECT_FALSE(parseJsonText("").has_value());
}

TEST(JsonFields, StrictKindsForDoublesBoolsAndStrings) {
    // The string "12" would pass the lenient integer rule above, but readDouble refuses it, just
    // as readBool refuses 0 and readString refuses 3.
    const Json doc = parsed(R"({"n":3,"f":2.5,"s":"12","b":false,"z":0,"nul":null})");
    EXPECT_EQ(readDouble(member(doc, "n")), 3.0);
    EXPECT_EQ(readDouble(member(doc, "f")), 2.5);
    EXPECT_EQ(readDouble(member(doc, "s")), std::nullopt);
    EXPECT_EQ(readBool(member(doc, "b")), false);
    EXPECT_EQ(readBool(member(doc, "z")), std::nullopt);
    EXPECT_EQ(readString(member(doc, "s")), "12");
    EXPECT_EQ(readString(member(doc, "n")), std::nullopt);
    EXPECT_EQ(readString(member(doc, "nul")), std::nullopt);
    EXPECT_EQ(member(doc, "missing"), nullptr);
    // Looking up a key in something other than an object gives a null pointer too, the same answer
    // as a missing key.
    EXPECT_EQ(member(Json::array(), "n"), nullptr);
}

TEST(JsonWriter, WritesTextThatReadsBackToTheSameValues) {
    JsonWriter out;
    out.beginObject();
    out.field("quote\"back\\slash", std::string("line\nbreak\ttab\x01 \xc3\xa9 \xf0\x9f\x93\x8d"));
    out.field("whole", 300.0);
    out.field("fraction", 412.5);
    // The smallest and largest positive doubles: too few digits in the written text would make the
    // exact comparisons below fail.
    out.field("tiny", 5e-324);
    out.field("big", 1.7976931348623157e308);
    out.field("negzero", -0.0);
    // Written as a subtraction because 9223372036854775808 does not fit a signed 64-bit literal,
    // even with a minus in front.
    out.field("int", std::int64_t{-9223372036854775807LL - 1});
    out.field("flag", true);
    // Inside an object a container takes its name from a preceding key call; the elements of an
    // array follow without one.
    out.key("list");
    out.beginArray();
    out.value(1);
    out.beginObject();
    out.endObject();
    out.beginArray();
    out.endArray();
    out.endArray();
    out.endObject();
    const Json back = parsed(out.text());
    EXPECT_EQ(back["quote\"back\\slash"], "line\nbreak\ttab\x01 \xc3\xa9 \xf0\x9f\x93\x8d");
    EXPECT_EQ(back["whole"].get<double>(), 300.0);
    EXPECT_EQ(back["fraction"].get<double>(), 412.5);
    EXPECT_EQ(back["tiny"].get<double>(), 5e-324);
    EXPECT_EQ(back["big"].get<double>(), 1.7976931348623157e308);
    // -0.0 equals 0.0 in this comparison, so either sign of zero passes.
    EXPECT_EQ(back["negzero"].get<double>(), 0.0);
    EXPECT_EQ(back["int"].get<std::int64_t>(), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(back["flag"], true);
    EXPECT_EQ(back["list"].dump(), "[1,{},[]]");
    // The first space in the text must stand directly before the é inside the first value. A space
    // after the first colon would be found earlier, and an é written as an escape would not be
    // found at all.
    EXPECT_EQ(out.text().find(' ', 0), out.text().find("\xc3\xa9") - 1)
        << "compact: the only spaces are inside strings";
}

TEST(JsonWriter, ReplacesInvalidUtf8InsteadOfFailing) {
    // In order: a byte that never occurs in UTF-8, a two-byte sequence cut short, an encoded
    // surrogate, an overlong slash, a code point beyond U+10FFFF, and a three-byte sequence
    // missing its last byte.
    const std::string broken[] = {
        "\xff", "a\xc3", "\xed\xa0\x80", "\xc0\xaf", "\xf4\x90\x80\x80", "ok\xe2\x82"};
    for (const auto& text : broken) {
        std::string out;
        appendJsonString(out, text);
        const auto back = parseJsonText(out);
        ASSERT_TRUE(back.has_value()) << out;
        // Looks for at least one U+FFFD, leaving open how many replace a longer broken sequence.
        EXPECT_NE(back->get<std::string>().find("\xEF\xBF\xBD"), std::string::npos);
    }
    EXPECT_EQ(dumpCompact(Json("\xff")), "\"\xEF\xBF\xBD\"");
}

}  // namespace
}  // namespace kestrin
