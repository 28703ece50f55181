/*
 * Reads colour strings in two steps: normalizedHexColor checks the text and brings it to one
 * seven-character form, and parseHexColor turns that form into components, so both accept exactly
 * the same input.
 */
#include "render/HexColor.h"

#include <string>

#include "model/UnicodeText.h"

namespace kestrin::render {
namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::string> normalizedHexColor(std::string_view text) {
    std::string_view digits = unicode::trimmed(text);
    if (!digits.empty() && digits.front() == '#') digits.remove_prefix(1);
    if (digits.size() != 3 && digits.size() != 6) return std::nullopt;
    std::string hex = "#";
    for (const char c : digits) {
        const int v = hexValue(c);
        if (v < 0) return std::nullopt;
        // Three-digit input writes each digit twice, so "#F80" becomes "#ff8800".
        hex.append(digits.size() == 3 ? 2 : 1, "0123456789abcdef"[v]);
    }
    return hex;
}

Color parseHexColor(std::string_view text) {
    const auto hex = normalizedHexColor(text);
    if (!hex) return kFallbackColor;
    int v[6];
    // The normalized text has six valid digits after "#", so no index runs past its end and no
    // value is -1.
    for (int i = 0; i < 6; ++i) v[i] = hexValue((*hex)[static_cast<std::size_t>(i) + 1]);
    // "#ff8800" gives 255, 136 and 0, that is 1.0, about 0.533 and 0.
    return {(v[0] * 16 + v[1]) / 255.0, (v[2] * 16 + v[3]) / 255.0, (v[4] * 16 + v[5]) / 255.0, 1};
}

}  // namespace kestrin::render
