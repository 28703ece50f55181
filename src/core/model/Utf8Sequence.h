// Telling well-formed UTF-8 from the rest, byte sequence by byte sequence, the way JSON
// readers and writers need it: no overlong forms, no surrogates, nothing beyond U+10FFFF.
#pragma once

#include <cstddef>
#include <string_view>

namespace kestrin {

// Length of the well-formed multi-byte UTF-8 sequence starting at text[i], or 0 when the
// bytes there are not one (an ASCII byte included: callers handle those first).
inline std::size_t utf8SequenceLength(std::string_view text, std::size_t i) {
    const auto byteAt = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    const auto cont = [&](std::size_t k) {
        return i + k < text.size() && (byteAt(k) & 0xC0) == 0x80;
    };
    const unsigned char b0 = byteAt(0);
    if (b0 >= 0xC2 && b0 <= 0xDF) return cont(1) ? 2 : 0;
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        if (!cont(1) || !cont(2)) return 0;
        if (b0 == 0xE0 && byteAt(1) < 0xA0) return 0;   // overlong
        if (b0 == 0xED && byteAt(1) >= 0xA0) return 0;  // surrogate
        return 3;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        if (!cont(1) || !cont(2) || !cont(3)) return 0;
        if (b0 == 0xF0 && byteAt(1) < 0x90) return 0;   // overlong
        if (b0 == 0xF4 && byteAt(1) >= 0x90) return 0;  // beyond U+10FFFF
        return 4;
    }
    return 0;
}

}  // namespace kestrin
