// String comparison the way users see text: canonically equivalent strings are equal
// (precomposed "é" equals "e" + combining acute), and colours compare without letter case.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrin::unicode {

// NFC form of UTF-8 text; text that is not valid UTF-8 is returned unchanged.
std::string nfc(std::string_view text);

// Equal under Unicode canonical equivalence.
bool canonicallyEqual(std::string_view a, std::string_view b);
// Both absent, or both present and canonically equal.
bool canonicallyEqualOptionals(const std::optional<std::string>& a,
                               const std::optional<std::string>& b);

// Equal under canonical equivalence and without regard to letter case.
bool equalIgnoringCase(std::string_view a, std::string_view b);
// The Unicode full case folding of `text`, in NFC: two texts are equal ignoring case exactly
// when their foldings are equal ("Straße" folds to "strasse"). Text that is not valid UTF-8
// is returned with only its ASCII letters lowered.
std::string caseFolded(std::string_view text);

// `text` without white space and line breaks (Unicode separators and the ASCII controls
// tab, line feed, vertical tab, form feed, carriage return, and next line) at either end.
std::string_view trimmed(std::string_view text);
// The pieces of `text` between runs of that same white space, none of them empty.
std::vector<std::string_view> words(std::string_view text);

// The ASCII letters A to Z lowered; every other byte as it is.
char asciiLower(char c);
// Whether `text` starts or ends with `lowerAffix` (written in lower case), ignoring the case
// of ASCII letters.
bool startsWithIgnoringAsciiCase(std::string_view text, std::string_view lowerAffix);
bool endsWithIgnoringAsciiCase(std::string_view text, std::string_view lowerAffix);

// The Unicode default (full) lower-case mapping, in NFC.
std::string lowercased(std::string_view text);

// True when `text` starts with `prefix` and the prefix ends on a character (grapheme
// cluster) boundary of `text`, so "switch" is not a prefix of "switch" + a combining mark.
bool hasCharacterPrefix(std::string_view text, std::string_view prefix);

}  // namespace kestrin::unicode
