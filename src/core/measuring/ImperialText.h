// Lengths written in feet and inches, as sheets and estimators write them: "12'-6\"", "12'",
// "6\"", "12' 6 1/2\"", "1-1/2\"", "3/16\"".
#pragma once

#include <optional>
#include <string_view>

namespace kestrin::measuring {

// The length in inches; absent unless the whole text (spaces around parts allowed) is feet
// with a foot mark, inches with an inch mark, or feet then inches. Inches may carry a
// fraction ("1/8", "6 1/2", "1-1/2") or a decimal point.
std::optional<double> readImperialLength(std::string_view text);

}  // namespace kestrin::measuring
