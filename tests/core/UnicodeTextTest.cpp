// Text compares the way people read it: canonical equivalence, case-free colours.
#include <gtest/gtest.h>

#include "model/UnicodeText.h"

namespace kestrin::unicode {
namespace {

const std::string kPrecomposedE = "Caf\xc3\xa9";  // "Café" with U+00E9
const std::string kDecomposedE = "Cafe\xcc\x81";  // "Cafe" + U+0301

// Letter case still counts here. Bytes that are not UTF-8 compare as they are: mapping them all to
// one replacement character would make 0xff equal to 0xfe.
TEST(UnicodeText, CanonicallyEquivalentStringsAreEqual) {
    EXPECT_TRUE(canonicallyEqual(kPrecomposedE, kDecomposedE));
    EXPECT_TRUE(canonicallyEqual("K", "\xe2\x84\xaa"));  // KELVIN SIGN is canonically K
    EXPECT_FALSE(canonicallyEqual("Cafe", kDecomposedE));
    EXPECT_FALSE(canonicallyEqual("abc", "ABC"));
    EXPECT_FALSE(canonicallyEqual("\xef\xac\x81", "fi"));  // a ligature is only compatible
    EXPECT_TRUE(canonicallyEqual("\xff", "\xff"));         // bytes that are not UTF-8
    EXPECT_FALSE(canonicallyEqual("\xff", "\xfe"));
    EXPECT_EQ(nfc(kDecomposedE), kPrecomposedE);
}

TEST(UnicodeText, ColoursCompareWithoutLetterCase) {
    EXPECT_TRUE(equalIgnoringCase("#FF3B30", "#ff3b30"));
    EXPECT_FALSE(equalIgnoringCase("#ff3b30", "#ff3b31"));
    // A string that is merely the beginning of the other is not equal.
    EXPECT_FALSE(equalIgnoringCase("#ff3b30", "#ff3b3"));
    EXPECT_TRUE(equalIgnoringCase("ROT\xc3\x89", "rote\xcc\x81"));  // "ROTÉ" vs "rote" + acute
}

// The result can be longer than the input: one code point, U+0130, becomes two. Invalid bytes pass
// through unchanged.
TEST(UnicodeText, LowercasingUsesTheFullDefaultMapping) {
    EXPECT_EQ(lowercased("SMOKE Detector 2"), "smoke detector 2");
    EXPECT_EQ(lowercased("\xc3\x89T\xc3\x89"), "\xc3\xa9t\xc3\xa9");  // ÉTÉ
    EXPECT_EQ(lowercased("\xc4\xb0"), "i\xcc\x87");                   // İ -> i + dot
    EXPECT_EQ(lowercased("\xce\xa3\xce\x91"), "\xcf\x83\xce\xb1");    // ΣΑ
    EXPECT_EQ(lowercased("A\xff"), "a\xff");
}

TEST(UnicodeText, FoldingIgnoresCaseTheFullUnicodeWay) {
    EXPECT_EQ(caseFolded("Level 2"), "level 2");
    // The literal is split because "e" is a hex digit and would otherwise be read as part of the
    // \x9f escape. The sharp s folds to "ss", which plain lowercasing would not do.
    EXPECT_EQ(caseFolded("Stra\xc3\x9f"
                         "e"),
              "strasse");                                                          // ß
    EXPECT_EQ(caseFolded("\xc3\x89T\xc3\x89"), caseFolded("e\xcc\x81t\xc3\xa9"));  // ÉTÉ
    EXPECT_EQ(caseFolded("A\xff"), "a\xff");
}

// The words are views into the argument, so the text must outlive them; string literals do.
TEST(UnicodeText, WordsAreSplitAtAnyWhiteSpace) {
    using Words = std::vector<std::string_view>;
    // The three bytes after "2" are U+3000, the ideographic space.
    EXPECT_EQ(words("  level\t2\xe3\x80\x80riverside \n"), (Words{"level", "2", "riverside"}));
    EXPECT_EQ(words("one"), (Words{"one"}));
    // U+0085 is white space too, so no word is left.
    EXPECT_EQ(words(" \xc2\x85 "), Words{});
    EXPECT_EQ(words("a\xff b"), (Words{"a\xff", "b"}));
    EXPECT_EQ(trimmed(" \u2028 Level 2 \t"), "Level 2");
    EXPECT_EQ(trimmed(" \t "), "");
    EXPECT_EQ(trimmed("\xff"), "\xff");
}

// Equal bytes are not enough. When the next code point modifies the last letter of the prefix, the
// text holds a different character there.
TEST(UnicodeText, PrefixMustEndOnACharacterBoundary) {
    EXPECT_TRUE(hasCharacterPrefix("switch 3", "switch"));
    EXPECT_TRUE(hasCharacterPrefix("switch", "switch"));
    EXPECT_FALSE(hasCharacterPrefix("switc", "switch"));
    EXPECT_FALSE(hasCharacterPrefix("switch\xcc\x81", "switch"));  // h + combining acute
    EXPECT_FALSE(hasCharacterPrefix("ab\xef\xb8\x8f", "ab"));      // b + variation selector
    EXPECT_TRUE(hasCharacterPrefix("ab\xf0\x9f\x93\x8d", "ab"));   // followed by an emoji
    EXPECT_TRUE(hasCharacterPrefix("anything", ""));
}

}  // namespace
}  // namespace kestrin::unicode
