/*
 * Compares, folds, trims and splits UTF-8 text with the help of utf8proc. Equality and case
 * functions handle pure ASCII byte by byte and use normalisation or code-point decoding for the
 * rest. Malformed UTF-8 is not reported to callers: the functions fall back to the bytes as they
 * are. trimmed and words share the scanner forEachWord and return views into the caller's text,
 * which must outlive them.
 */
#include "model/UnicodeText.h"

#include <algorithm>

#include <cstdlib>
#include <memory>
#include <optional>

#include <utf8proc.h>

namespace kestrin::unicode {
namespace {

bool isAscii(std::string_view text) {
    for (const char c : text) {
        // `char` may be signed, in which case bytes from 0x80 up are negative and would slip past
        // the comparison without the cast.
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

// Runs utf8proc over the whole text; absent means it reported an error, as it does for malformed
// UTF-8. The length is passed explicitly, so the view needs no terminating zero.
std::optional<std::string> mapped(std::string_view text, int options) {
    utf8proc_uint8_t* out = nullptr;
    const auto length = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
                                     static_cast<utf8proc_ssize_t>(text.size()), &out,
                                     static_cast<utf8proc_option_t>(options));
    if (length < 0) return std::nullopt;
    // utf8proc_map allocates the result with malloc and leaves it to the caller. The owner frees
    // it even if building the string throws.
    std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> owner(out, &std::free);
    return std::string(reinterpret_cast<const char*>(out), static_cast<std::size_t>(length));
}

// Case folding combined with composition, so that strings differing in case, in accent spelling or
// in both reach the same form.
constexpr int kFoldOptions = UTF8PROC_STABLE | UTF8PROC_COMPOSE | UTF8PROC_CASEFOLD;

}  // namespace

char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Only `text` is lowered, so the affix must already be lower case: "PDF" as affix would match
// nothing.
bool startsWithIgnoringAsciiCase(std::string_view text, std::string_view lowerAffix) {
    if (text.size() < lowerAffix.size()) return false;
    return std::equal(lowerAffix.begin(), lowerAffix.end(), text.begin(),
                      [](char a, char b) { return a == asciiLower(b); });
}

bool endsWithIgnoringAsciiCase(std::string_view text, std::string_view lowerAffix) {
    if (text.size() < lowerAffix.size()) return false;
    // For "Plan.PDF" and ".pdf" the tail starts at 8 - 4 = 4, and ".PDF" is then tested as a
    // prefix. The size check above keeps that subtraction from wrapping round.
    return startsWithIgnoringAsciiCase(text.substr(text.size() - lowerAffix.size()), lowerAffix);
}

std::string nfc(std::string_view text) {
    // ASCII text is already in composed form, which saves the allocation inside utf8proc.
    if (isAscii(text)) return std::string(text);
    return mapped(text, UTF8PROC_STABLE | UTF8PROC_COMPOSE).value_or(std::string(text));
}

bool canonicallyEqual(std::string_view a, std::string_view b) {
    if (a == b) return true;
    // Both sides must be ASCII for this shortcut. A non-ASCII character can normalise to an ASCII
    // one, as the Kelvin sign U+212A does to "K", so a mixed pair still needs the full comparison.
    if (isAscii(a) && isAscii(b)) return false;
    return nfc(a) == nfc(b);
}

bool canonicallyEqualOptionals(const std::optional<std::string>& a,
                               const std::optional<std::string>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || canonicallyEqual(std::string_view(*a), std::string_view(*b));
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    if (isAscii(a) && isAscii(b)) {
        // Lengths decide only for ASCII. Full folding can change the length, as with "ß", which
        // folds to "ss" and so equals it below.
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (asciiLower(a[i]) != asciiLower(b[i])) return false;
        }
        return true;
    }
    const auto fa = mapped(a, kFoldOptions);
    const auto fb = mapped(b, kFoldOptions);
    // If either side cannot be folded, only identical bytes count as equal.
    if (!fa || !fb) return a == b;
    return *fa == *fb;
}

std::string caseFolded(std::string_view text) {
    // Both ASCII text and text that cannot be folded end up in the loop below, which lowers A to Z
    // and keeps other bytes.
    if (const auto folded = isAscii(text) ? std::nullopt : mapped(text, kFoldOptions)) {
        return *folded;
    }
    std::string lower(text);
    for (char& c : lower) c = asciiLower(c);
    return lower;
}

namespace {

bool isSpaceOrNewline(utf8proc_int32_t cp) {
    // The control characters, tab to carriage return and U+0085, are not in the separator
    // categories tested below and have to be named. The no-break space is in one, so it counts as
    // white space.
    if ((cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85) return true;
    const auto category = utf8proc_category(cp);
    return category == UTF8PROC_CATEGORY_ZS || category == UTF8PROC_CATEGORY_ZL ||
           category == UTF8PROC_CATEGORY_ZP;
}

// Calls `visit(start, end)` for each run of characters between white space, in order. A byte
// that is not UTF-8 is content.
template <class Visit>
void forEachWord(std::string_view text, Visit visit) {
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
    const auto size = static_cast<utf8proc_ssize_t>(text.size());
    utf8proc_ssize_t pos = 0;
    // -1 means that the scan is currently between words.
    utf8proc_ssize_t wordStart = -1;
    while (pos < size) {
        utf8proc_int32_t cp = 0;
        auto step = utf8proc_iterate(bytes + pos, size - pos, &cp);
        if (step <= 0) {
            // Moving on by one byte guarantees progress, and the negative code point marks the
            // byte as content.
            step = 1;
            cp = -1;
        }
        const bool space = cp >= 0 && isSpaceOrNewline(cp);
        if (!space && wordStart < 0) wordStart = pos;
        if (space && wordStart >= 0) {
            visit(static_cast<std::size_t>(wordStart), static_cast<std::size_t>(pos));
            wordStart = -1;
        }
        pos += step;
    }
    // A word that reaches the end of the text has no white space after it to close it. For " ab c"
    // the calls are (1, 3) from the loop and (4, 5) from here.
    if (wordStart >= 0) visit(static_cast<std::size_t>(wordStart), text.size());
}

}  // namespace

std::string_view trimmed(std::string_view text) {
    std::size_t first = text.size();
    std::size_t end = text.size();
    forEachWord(text, [&](std::size_t wordStart, std::size_t wordEnd) {
        // The minimum keeps the start of the first word while `end` moves on to the last one, so
        // white space between words survives.
        first = std::min(first, wordStart);
        end = wordEnd;
    });
    // No word leaves `first` at the text's size, which yields an empty view.
    return first == text.size() ? text.substr(0, 0) : text.substr(first, end - first);
}

std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> found;
    forEachWord(text, [&](std::size_t wordStart, std::size_t wordEnd) {
        found.push_back(text.substr(wordStart, wordEnd - wordStart));
    });
    return found;
}

// Lowers each code point on its own, without regard to its neighbours, so a capital sigma becomes
// "σ" even at the end of a word. Non-ASCII results are composed at the end, and the length in
// bytes may change.
std::string lowercased(std::string_view text) {
    std::string lower;
    lower.reserve(text.size());
    if (isAscii(text)) {
        for (const char c : text) lower.push_back(asciiLower(c));
        return lower;
    }
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
    utf8proc_ssize_t pos = 0;
    const auto size = static_cast<utf8proc_ssize_t>(text.size());
    while (pos < size) {
        utf8proc_int32_t cp = 0;
        const auto step = utf8proc_iterate(bytes + pos, size - pos, &cp);
        if (step <= 0) {
            // Not UTF-8: keep the byte as it is.
            lower.push_back(text[static_cast<std::size_t>(pos)]);
            ++pos;
            continue;
        }
        pos += step;
        utf8proc_uint8_t buffer[8];
        if (cp == 0x130) {
            // The one unconditional full mapping that differs from the simple one:
            // capital I with dot above becomes "i" followed by a combining dot above.
            lower.push_back('i');
            const auto n = utf8proc_encode_char(0x307, buffer);
            lower.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(n));
            continue;
        }
        const auto n = utf8proc_encode_char(utf8proc_tolower(cp), buffer);
        lower.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(n));
    }
    return nfc(lower);
}

// Tells whether `prefix` matches the first bytes of `text` and also ends between two
// user-perceived characters. "e" is no prefix of "e" plus U+0301, because the accent belongs to
// the same character. An empty prefix always matches.
bool hasCharacterPrefix(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size() || text.substr(0, prefix.size()) != prefix) return false;
    if (text.size() == prefix.size()) return true;
    if (prefix.empty()) return true;
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
    const auto size = static_cast<utf8proc_ssize_t>(text.size());
    const auto end = static_cast<utf8proc_ssize_t>(prefix.size());
    // Carried from one pair to the next, because some breaks, such as those between flag symbols,
    // depend on earlier code points. That is why the walk starts at the beginning of the text and
    // not at the prefix's end.
    utf8proc_int32_t state = 0;
    utf8proc_int32_t previous = -1;
    utf8proc_ssize_t pos = 0;
    while (pos < size) {
        utf8proc_int32_t cp = 0;
        const auto step = utf8proc_iterate(bytes + pos, size - pos, &cp);
        if (step <= 0) return pos == end;  // not UTF-8 from here on: bytes decide
        const bool boundary =
            previous < 0 || utf8proc_grapheme_break_stateful(previous, cp, &state);
        if (pos == end) return boundary;
        // The prefix ended inside the bytes of a code point.
        if (pos > end) return false;
        previous = cp;
        pos += step;
    }
    // Reached when that code point was the last one: for the two bytes of "é" and a one-byte
    // prefix, `pos` goes from 0 to 2 and never equals 1.
    return false;
}

}  // namespace kestrin::unicode
