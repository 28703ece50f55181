// The custom colour picker beside the palette's six: a grid of hues in four shades with a row
// of greys, and a typed hex colour.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrin::editor {

inline constexpr int kCustomColorColumns = 12;

// "#rrggbb" strings, row by row: twelve hues from red round the wheel in four shades (deep to
// light), then twelve greys from black to white.
const std::vector<std::string>& customColorGrid();
// What the engineer typed as a colour: six hex digits with or without "#", or three that
// double ("#f80"), spaces around ignored (render::normalizedHexColor); "#rrggbb" in lower
// case, or none.
std::optional<std::string> typedHexColor(std::string_view typed);

}  // namespace kestrin::editor
