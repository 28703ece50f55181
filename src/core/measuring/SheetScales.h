// Scales as a sheet states them: a ratio ("1:100") or an architectural or engineering scale
// ("1/8\" = 1'-0\"", "1\" = 20'"), turned into page units per metre through the page's true
// paper size (the blueprint's points, which the vector export keeps).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "model/MeasureUnits.h"

namespace kestrin::measuring {

// PDF points in a metre: 72 to the inch.
inline constexpr double kPointsPerMetre = 72 / 0.0254;

// Page units per PDF point of the paper: a PDF page's image is twice its point size, an image
// file's pixels are taken as points (its exported page is that many points).
double pageUnitsPerPoint(std::string_view blueprintPath);

// Page units per real metre at 1:`ratio` (real length over paper length; 100 for 1:100).
double unitsPerMetreAtRatio(double ratio, double pageUnitsPerPoint);

// The real-over-paper ratio a sheet's scale states: "1:100" and "1 : 100" give 100;
// "1/8\" = 1'-0\"" gives 96, "1/4\"=1'", "1 1/2\" = 1'-0\"", "3\" = 1'-0\"" likewise;
// "1\" = 20'" gives 240. Absent for anything else, and for a ratio that is not positive.
std::optional<double> parseSheetScale(std::string_view text);

// A scale of the list the prompt offers.
struct CommonScale {
    std::string_view text;  // as the sheet writes it
    MeasureUnits units;     // the units such a sheet is measured in
};
// Metric ratios first (1:1 to 1:1000), then architectural (1/16" to 3" = 1'-0"), then
// engineering (1" = 10' to 1" = 100').
std::span<const CommonScale> commonScales();

// What one page unit measures at a scale, for the prompt: "1 page unit = 17.64 mm",
// "1 page unit = 0.694 in".
std::string pageUnitMeasure(double unitsPerMetre, MeasureUnits units);

}  // namespace kestrin::measuring
