/*
 * Turns a colour string into an opaque Color by bringing it to six digits and reading them in
 * pairs.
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

Color parseHexColor(std::string_view text) {
    std::string_view digits = unicode::trimmed(text);
    if (!digits.empty() && digits.front() == '#') digits.remove_prefix(1);
    std::string six;
    if (digits.size() == 3) {
        // Doubles each digit, so "f80" becomes "ff8800".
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
    // Each pair gives 0 to 255, scaled to 0 to 1: "80" is 8 * 16 + 0 = 128, about 0.502.
    return {(v[0] * 16 + v[1]) / 255.0, (v[2] * 16 + v[3]) / 255.0, (v[4] * 16 + v[5]) / 255.0, 1};
}

}  // namespace kestrin::render
