// Texts that break code which assumes one byte, one code point or one direction per character:
// emoji sequences joined by ZWJ, flags, right-to-left scripts with their direction marks, and
// accents both precomposed and as combining marks (also in non-canonical order). Round trips
// must give back the same bytes, never a normalised or re-encoded equivalent.
#pragma once

#include <string_view>

namespace kestrin::testing {

struct TextSample {
    const char* what;
    std::string_view text;
};

inline constexpr TextSample kTextSamples[] = {
    {"ZWJ family", "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466 Team"},
    {"ZWJ with skin tone", "\U0001F469\U0001F3FD\u200D\U0001F527 Electrician"},
    {"keycap and variation selector", "1\uFE0F\u20E3 \u26A0\uFE0F Riser"},
    {"country flags", "\U0001F1E9\U0001F1EA \U0001F1EE\U0001F1F1 \U0001F1F8\U0001F1E6"},
    {"tag sequence flag", "\U0001F3F4\U000E0067\U000E0062\U000E0073\U000E0063\U000E0074\U000E007F"},
    {"Arabic with Arabic-Indic digits",
     "\u0644\u0648\u062D\u0629 \u0627\u0644\u0643\u0647\u0631\u0628"
     "\u0627\u0621 \u0662\u0660"},
    {"Hebrew with a mark", "\u05E7\u05D5\u05DE\u05D4 2 \u2013 \u05DC\u05D5\u05D7\u200F"},
    {"embedded right-to-left run", "Riser \u202B\u05DE\u05E2\u05DC\u05D9\u05EA\u202C 3"},
    {"precomposed accents", "Caf\u00E9 R\u00E4ume \u00C5"},
    {"decomposed accents", "Cafe\u0301 Ra\u0308ume A\u030A"},
    {"marks in non-canonical order", "a\u0302\u0323 q\u0307\u0323"},
};

}  // namespace kestrin::testing
