// The fast JSON reader must accept exactly what nlohmann's parser accepts and build the same
// values (apart from its one deliberate difference: numbers beyond the double range read as
// null), and the fast writer's text must read back as the value it was given.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "model/JsonDom.h"
#include "model/JsonFields.h"
#include "model/JsonReader.h"

namespace kestrin {
namespace {

// nlohmann's verdict: absent when it rejects. It stops reading at a NUL byte, which is never
// valid JSON, so such texts count as rejected.
std::optional<Json> referenceParse(std::string_view text) {
    if (text.find('\0') != std::string_view::npos) return std::nullopt;
    Json parsed = Json::parse(text.begin(), text.end(), nullptr, false);
    if (parsed.is_discarded()) return std::nullopt;
    return parsed;
}

// Same JSON type and value; doubles by bits so that -0.0 and 0.0 differ. A written integer
// 0 that was read as "-0" reads back unsigned, so the writer's check compares integers by
// value only.
enum class IntegerKinds { mustMatch, mayDiffer };

::testing::AssertionResult sameValue(const Json& a, const Json& b,
                                     IntegerKinds kinds = IntegerKinds::mustMatch) {
    const bool bothIntegers = a.is_number_integer() && b.is_number_integer();
    if (a.type() != b.type() && !(bothIntegers && kinds == IntegerKinds::mayDiffer)) {
        return ::testing::AssertionFailure() << a.dump() << " vs " << b.dump() << " (type)";
    }
    if (a.is_number_float()) {
        const double x = a.get<double>();
        const double y = b.get<double>();
        if (x == y && std::signbit(x) == std::signbit(y)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << x << " vs " << y;
    }
    if (a.is_structured()) {
        if (a.size() != b.size()) return ::testing::AssertionFailure() << "sizes differ";
        if (a.is_object()) {
            for (auto it = a.begin(); it != a.end(); ++it) {
                const auto other = b.find(it.key());
                if (other == b.end()) return ::testing::AssertionFailure() << "no " << it.key();
                if (auto r = sameValue(*it, *other, kinds); !r) return r;
            }
        } else {
            for (std::size_t i = 0; i < a.size(); ++i) {
                if (auto r = sameValue(a[i], b[i], kinds); !r) return r;
            }
        }
        return ::testing::AssertionSuccess();
    }
    if (a == b) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a.dump() << " vs " << b.dump();
}

void expectAgreesWithReference(std::string_view text) {
    const auto ours = readJsonText(text);
    const auto reference = referenceParse(text);
    ASSERT_EQ(ours.has_value(), reference.has_value());
    // The check that keeps nothing agrees with the reader.
    EXPECT_EQ(jsonTextType(text), ours ? std::optional(ours->type()) : std::nullopt);
    if (ours) {
        EXPECT_TRUE(sameValue(*ours, *reference));
    }
}

TEST(JsonReader, AgreesWithTheReferenceParserOnEveryCorpusFile) {
    const auto files = testing::filesWithExtension(testing::corpusDir() / "json", ".json");
    ASSERT_GT(files.size(), 300u);
    for (const auto& file : files) {
        const std::string name = file.filename().string();
        SCOPED_TRACE(name);
        const std::string bytes = testing::readFileBytes(file);
        if (name.rfind("i_number", 0) == 0) continue;  // numbers at the limits: table below
        expectAgreesWithReference(bytes);
        if (name.rfind("y_", 0) == 0) {
            EXPECT_TRUE(readJsonText(bytes).has_value());
        } else if (name.rfind("n_", 0) == 0) {
            EXPECT_FALSE(readJsonText(bytes).has_value());
        }
    }
}

// readJsonText takes simdjson's tree for every text simdjson accepts: each such text must be
// one the own reader reads, with the same values ("-0" aside, which the tree reads as "0" and
// readJsonText leaves to the own reader).
TEST(JsonReader, SimdjsonReadsWhatTheOwnReaderReadsTheSame) {
    const auto files = testing::filesWithExtension(testing::corpusDir() / "json", ".json");
    std::vector<std::string> validButRefused;
    for (const auto& file : files) {
        const std::string name = file.filename().string();
        SCOPED_TRACE(name);
        const std::string bytes = testing::readFileBytes(file);
        const auto own = readJsonTextByOwnReader(bytes);
        const JsonDomText dom(bytes);
        if (dom.root() == nullptr) {
            if (name.rfind("y_", 0) == 0) validButRefused.push_back(name);
            continue;
        }
        ASSERT_TRUE(own.has_value());
        EXPECT_TRUE(sameValue(
            toJson(*dom.root()), *own,
            hasNegativeZeroInteger(bytes) ? IntegerKinds::mayDiffer : IntegerKinds::mustMatch));
    }
    // The fast way is the usual way: it reads every valid file.
    EXPECT_EQ(validButRefused, std::vector<std::string>{});
}

TEST(JsonReader, AgreesOnStringsEscapesAndStructure) {
    const std::string_view texts[] = {
        "\xEF\xBB\xBF{\"a\":1}",  // byte-order mark
        "{\"a\":1,\"a\":2}",      // the last duplicate wins
        " \t\r\n[ 1 , {\"k\" : [ ] } , {} ] \n",
        "\"\\ud83d\\ude00 \\u00e9 \\/ \\b\\f\\n\\r\\t \\\" \\\\\"",
        "\"\\u0000\"",
        "\"caf\xC3\xA9 \xF0\x9F\x98\x80 \xD7\xA9\xD7\x9C\"",
        "\"long plain run of ascii text that crosses several eight byte words\"",
        "\"\\ud83d\"",           // lone high surrogate
        "\"\\ude00\"",           // lone low surrogate
        "\"\\ud83d\\u0041\"",    // high surrogate, then no low one
        "\"\xC0\xAF\"",          // overlong
        "\"\xED\xA0\x80\"",      // encoded surrogate
        "\"\xF4\x90\x80\x80\"",  // beyond U+10FFFF
        "\"\xE2\x82\"",          // cut short
        "\"tab\tinside\"",       // raw control character
        std::string_view("\"nul\0inside\"", 12),
        "\"unterminated",
        "\"bad escape \\x\"",
        "\"\\u12G4\"",
        "[1,]",
        "{\"a\":1,}",
        "{\"a\" 1}",
        "{1:2}",
        "[1 2]",
        "[]]",
        "tru",
        "nul",
        "",
        "   ",
        "{\"a\":[1,{\"b\":null}]} x",
    };
    for (const std::string_view text : texts) {
        SCOPED_TRACE(std::string(text));
        expectAgreesWithReference(text);
    }
    // A NUL byte outside strings ends nothing: the text is simply invalid.
    EXPECT_FALSE(readJsonText(std::string_view("[1]\0", 4)).has_value());
}

TEST(JsonReader, NumbersKeepTheirKindAndOverflowReadsAsNull) {
    struct Case {
        const char* text;
        Json expected;
    };
    const Case cases[] = {
        {"0", Json(std::uint64_t{0})},
        {"-0", Json(std::int64_t{0})},
        {"-0.0", Json(-0.0)},
        {"17", Json(std::uint64_t{17})},
        {"-17", Json(std::int64_t{-17})},
        {"18446744073709551615", Json(std::uint64_t{18446744073709551615u})},
        {"18446744073709551616", Json(18446744073709551616.0)},
        {"-9223372036854775808", Json(std::int64_t{-9223372036854775807 - 1})},
        {"-9223372036854775809", Json(-9223372036854775809.0)},
        {"56.69", Json(56.69)},
        {"1E3", Json(1000.0)},
        {"1e-310", Json(1e-310)},
        {"1e-400", Json(0.0)},
        {"-1e-400", Json(-0.0)},
        {"1e400", Json(nullptr)},
        {"-1.5e400", Json(nullptr)},
        {"0.00000001e400", Json(nullptr)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto value = readJsonText(c.text);
        ASSERT_TRUE(value.has_value());
        EXPECT_TRUE(sameValue(*value, c.expected));
    }
    for (const char* bad : {"01", "-", "+1", "1.", ".5", "1e", "1e+", "0x10", "NaN", "-Infinity"}) {
        EXPECT_FALSE(readJsonText(bad).has_value()) << bad;
    }
}

TEST(JsonReader, NestingPastTheLimitIsUnreadableAtOnce) {
    const auto arrays = [](std::size_t depth) {
        return std::string(depth, '[') + std::string(depth, ']');
    };
    const auto objects = [](std::size_t depth, std::string_view innermost) {
        std::string text;
        for (std::size_t i = 0; i + 1 < depth; ++i) text += "{\"k\":";
        text += innermost;
        return text + std::string(depth - 1, '}');
    };
    EXPECT_TRUE(readJsonText(arrays(kMaxJsonDepth)).has_value());
    EXPECT_TRUE(readJsonText(objects(kMaxJsonDepth, "{}")).has_value());
    EXPECT_TRUE(readJsonText(objects(kMaxJsonDepth, "[1]")).has_value());
    // One level more is unreadable, also when the innermost container is empty.
    EXPECT_FALSE(readJsonText(arrays(kMaxJsonDepth + 1)).has_value());
    EXPECT_FALSE(readJsonText(objects(kMaxJsonDepth + 1, "{}")).has_value());
    EXPECT_FALSE(readJsonText(objects(kMaxJsonDepth + 1, "[]")).has_value());
    // Hostile depths are given up at the limit: no value of that depth is ever built.
    for (const std::size_t depth : {std::size_t{1000}, std::size_t{10'000'000}}) {
        EXPECT_FALSE(readJsonText(arrays(depth)).has_value()) << depth;
        EXPECT_FALSE(readJsonText(std::string(depth, '[')).has_value()) << depth;
    }
}

TEST(JsonWriter, FastTextReadsBackAsTheSameValue) {
    const auto files = testing::filesWithExtension(testing::corpusDir() / "json", ".json");
    for (const auto& file : files) {
        const auto value = readJsonText(testing::readFileBytes(file));
        if (!value) continue;
        SCOPED_TRACE(file.filename().string());
        const std::string written = writeJsonText(*value);
        const auto back = readJsonText(written);
        ASSERT_TRUE(back.has_value()) << written;
        // Written strings are valid UTF-8 here, since the reader only takes valid UTF-8.
        EXPECT_TRUE(sameValue(*back, *value, IntegerKinds::mayDiffer)) << written;
    }
    const Json whole = {{"ratio", 2.0}, {"count", 2}, {"big", 18446744073709551615u}};
    EXPECT_EQ(writeJsonText(whole), R"({"big":18446744073709551615,"count":2,"ratio":2.0})");
}

}  // namespace
}  // namespace kestrin
