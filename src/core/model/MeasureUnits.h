// The units a drawing's measures read in: metric (metres or millimetres, square metres for
// areas) or imperial (feet and inches, square feet for areas).
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace kestrin {

enum class MeasureUnits { metres, millimetres, feetInches };

// As the document stores it: "m", "mm", "ft-in".
std::string_view rawValue(MeasureUnits units);
// The stored spelling exactly; anything else is absent.
std::optional<MeasureUnits> measureUnitsFromRawValue(std::string_view raw);
// "Metres", "Millimetres", "Feet and inches".
std::string_view label(MeasureUnits units);
std::span<const MeasureUnits> allMeasureUnits();

}  // namespace kestrin
