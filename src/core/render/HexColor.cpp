#include "render/HexColor.h"

#include <string>

namespace kestrin::render {
namespace {

bool isUnicodeSpaceOrNewline(char32_t c) {
    switch (c) {
        case 0x09:
        case 0x0A:
        case 0x0B:
        case 0x0C:
        case 0x0D:
        case 0x20:
        case 0x85:
        case 0xA0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000:
            return true;
        default:
            return c >= 0x2000 && c <= 0x200A;
    }
}

// Decodes one UTF-8 code point at text[i]; returns its length (1 for a stray byte).
std::size_t decodeAt(std::string_view text, std::size_t i, char32_t& out) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    auto cont = [&](std::size_t k) -> int {
        if (i + k >= text.size()) return -1;
        const auto b = static_cast<unsigned char>(text[i + k]);
        return (b & 0xC0) == 0x80 ? (b & 0x3F) : -1;
    };
    if (b0 < 0x80) {
        out = b0;
        return 1;
    }
    if (b0 >= 0xC2 && b0 <= 0xDF && cont(1) >= 0) {
        out = static_cast<char32_t>(((b0 & 0x1F) << 6) | cont(1));
        return 2;
    }
    if (b0 >= 0xE0 && b0 <= 0xEF && cont(1) >= 0 && cont(2) >= 0) {
        out = static_cast<char32_t>(((b0 & 0x0F) << 12) | (cont(1) << 6) | cont(2));
        return 3;
    }
    out = 0xFFFD;
    return 1;
}

std::string_view trimmed(std::string_view text) {
    // Leading white space.
    while (!text.empty()) {
        char32_t c = 0;
        const std::size_t n = decodeAt(text, 0, c);
        if (!isUnicodeSpaceOrNewline(c)) break;
        text.remove_prefix(n);
    }
    // Trailing white space: step back over one code point at a time.
    while (!text.empty()) {
        std::size_t start = text.size() - 1;
        while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80 &&
               text.size() - start < 3) {
            --start;
        }
        char32_t c = 0;
        const std::size_t n = decodeAt(text, start, c);
        if (start + n != text.size() || !isUnicodeSpaceOrNewline(c)) break;
        text.remove_suffix(n);
    }
    return text;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

Color parseHexColor(std::string_view text) {
    std::string_view digits = trimmed(text);
    if (!digits.empty() && digits.front() == '#') digits.remove_prefix(1);
    std::string six;
    if (digits.size() == 3) {
        for (const char c : digits) six.append(2, c);
    } else if (digits.size() == 6) {
        six = std::string(digits);
    } else {
        return kFallbackColor;
    }
    int v[6];
    for (int i = 0; i < 6; ++i) {
        v[i] = hexValue(six[static_cast<std::size_t>(i)]);
        if (v[i] < 0) return kFallbackColor;
    }
    return {(v[0] * 16 + v[1]) / 255.0, (v[2] * 16 + v[3]) / 255.0, (v[4] * 16 + v[5]) / 255.0, 1};
}

}  // namespace kestrin::render
