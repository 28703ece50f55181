// Colour strings as the markups store them: "#" and six hexadecimal digits (three are doubled).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "render/GraphicsContext.h"

namespace kestrin::render {

// The colour every unreadable colour string gives.
inline constexpr Color kFallbackColor{1.0, 0.23, 0.19, 1.0};

// Never fails: anything but "#RGB" / "#RRGGBB" (with or without "#", any letter case,
// surrounding white space ignored) gives kFallbackColor. "transparent" is not understood here.
Color parseHexColor(std::string_view text);
// The same reading as "#rrggbb" in lower case; none for what parseHexColor cannot read.
std::optional<std::string> normalizedHexColor(std::string_view text);

}  // namespace kestrin::render
