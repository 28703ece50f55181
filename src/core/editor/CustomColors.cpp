/*
 * Builds the picker's fixed colours from computed hues and a grey ramp, and passes typed colours
 * on to the renderer's normalizer. The grid is computed once, on first use, and shared by later
 * callers.
 */
#include "editor/CustomColors.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "render/HexColor.h"

namespace kestrin::editor {
namespace {

// Clamping keeps each channel at two hex digits, so "#", six digits and the terminator exactly
// fill the eight bytes. Channels round to nearest: 0.5 gives 127.5, then 128, written "80".
std::string hexOf(double r, double g, double b) {
    auto byte = [](double v) {
        return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
    };
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", byte(r), byte(g), byte(b));
    return text;
}

// Hue in degrees, saturation and lightness 0 to 1.
std::string fromHsl(double hue, double saturation, double lightness) {
    // The spread c, the second channel x and the offset m give the three channels. Hue 30,
    // saturation 0.85, lightness 0.45: c is 0.765, x is 0.3825, m is 0.0675, so the channels are
    // 0.8325, 0.45 and 0.0675, or "#d47311".
    const double c = (1 - std::fabs(2 * lightness - 1)) * saturation;
    const double h = hue / 60;
    const double x = c * (1 - std::fabs(std::fmod(h, 2.0) - 1));
    std::array<double, 3> rgb{};
    if (h < 1)
        rgb = {c, x, 0};
    else if (h < 2)
        rgb = {x, c, 0};
    else if (h < 3)
        rgb = {0, c, x};
    else if (h < 4)
        rgb = {0, x, c};
    else if (h < 5)
        rgb = {x, 0, c};
    else
        rgb = {c, 0, x};
    const double m = lightness - c / 2;
    return hexOf(rgb[0] + m, rgb[1] + m, rgb[2] + m);
}

}  // namespace

const std::vector<std::string>& customColorGrid() {
    static const std::vector<std::string> grid = [] {
        std::vector<std::string> colors;
        for (const double lightness : {0.30, 0.45, 0.62, 0.80}) {
            for (int i = 0; i < kCustomColorColumns; ++i)
                colors.push_back(fromHsl(i * 30.0, 0.85, lightness));
        }
        for (int i = 0; i < kCustomColorColumns; ++i) {
            // Dividing by columns minus one makes the last grey reach exactly 1, white. The cast
            // matters: integer division would make every grey before the last black.
            const double v = i / static_cast<double>(kCustomColorColumns - 1);
            colors.push_back(hexOf(v, v, v));
        }
        return colors;
    }();
    return grid;
}

std::optional<std::string> typedHexColor(std::string_view typed) {
    return render::normalizedHexColor(typed);
}

}  // namespace kestrin::editor
