// Colour strings as the engineer's palette stores them, and everything else that may turn up
// in a colour field: all of it must give a colour, the fallback when unreadable.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/HexColor.h"

namespace kestrin::render {
namespace {

Color rgb(int r, int g, int b) {
    return {r / 255.0, g / 255.0, b / 255.0, 1};
}

void expectColor(const Color& actual, const Color& expected) {
    EXPECT_DOUBLE_EQ(actual.red, expected.red);
    EXPECT_DOUBLE_EQ(actual.green, expected.green);
    EXPECT_DOUBLE_EQ(actual.blue, expected.blue);
    EXPECT_DOUBLE_EQ(actual.alpha, expected.alpha);
}

TEST(HexColor, FallbackIsTheDocumentedRed) {
    expectColor(kFallbackColor, {1.0, 0.23, 0.19, 1.0});
}

TEST(HexColor, ReadsSixAndThreeDigitFormsIgnoringCaseHashAndSurroundingSpace) {
    struct Case {
        std::string text;
        Color expected;
    };
    const std::vector<Case> cases = {
        {"#ff3b30", rgb(255, 59, 48)},
        {"ff3b30", rgb(255, 59, 48)},
        {" #FF3B30\n", rgb(255, 59, 48)},
        {"\t\r\n#Ff3B30 \n", rgb(255, 59, 48)},
        {"\u00A0#00ff00\u2028", rgb(0, 255, 0)},  // no-break space, line separator
        {"#F00", rgb(255, 0, 0)},
        {"f0a", rgb(255, 0, 170)},
        {"#000000", rgb(0, 0, 0)},
        {"#FFFFFF", rgb(255, 255, 255)},
        {"#123456", rgb(0x12, 0x34, 0x56)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\"");
        expectColor(parseHexColor(c.text), c.expected);
    }
}

TEST(HexColor, AnythingElseGivesTheFallback) {
    const std::vector<std::string> unreadable = {
        "",          "#",           "#ff3b3",    // five digits
        "#ff3b30ff", "##ff3b30",    "#gg3b30",   // eight digits, two hashes, not hex
        "0x12ab",    "#ff 3b30",    "# ff3b30",  // six characters but not six digits
        "red",       "transparent", "Transparent", "#ff3b30;", "rgb(255,0,0)", "\xff\xfe\xfd",
    };
    for (const auto& text : unreadable) {
        SCOPED_TRACE("\"" + text + "\"");
        EXPECT_EQ(parseHexColor(text), kFallbackColor);
    }
}

}  // namespace
}  // namespace kestrin::render
