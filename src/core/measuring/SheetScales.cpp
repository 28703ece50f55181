/*
 * Turns the text of a sheet's scale into a plain real-over-paper ratio, and that ratio into page
 * units per metre. parseSheetScale tries the colon form and then the inch form;
 * unitsPerMetreAtRatio combines its result with the page's units per point. pageUnitMeasure goes
 * the other way, wording a finished scale for the reader. The functions share no mutable state.
 */
#include "measuring/SheetScales.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "measuring/ImperialText.h"
#include "measuring/MeasureLabels.h"
#include "model/BlueprintPath.h"
#include "model/JsonFields.h"
#include "model/UnicodeText.h"

namespace kestrin::measuring {
namespace {

constexpr double kInchesPerMetre = 1 / 0.0254;

// "PAPER:REAL", both plain decimal numbers.
std::optional<double> ratioForm(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const auto paper = parseDecimalNumber(unicode::trimmed(text.substr(0, colon)));
    const auto real = parseDecimalNumber(unicode::trimmed(text.substr(colon + 1)));
    if (!paper || !real) return std::nullopt;
    // A paper side of 0 gives infinity or NaN here; parseSheetScale turns both away.
    return *real / *paper;
}

// "PAPER = REAL", both in feet and inches, the paper side in inches.
std::optional<double> inchForm(std::string_view text) {
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    const auto paper = readImperialLength(text.substr(0, equals));
    const auto real = readImperialLength(text.substr(equals + 1));
    if (!paper || !real) return std::nullopt;
    // The unit cancels out as long as both sides are read in the same one: 1/8" to 1'-0" is 12 /
    // 0.125 = 96.
    return *real / *paper;
}

}  // namespace

double pageUnitsPerPoint(std::string_view blueprintPath) {
    return isPdfPath(blueprintPath) ? 2.0 : 1.0;
}

// The ratio must not be 0. A PDF page at 1:100 has 2 * (72 / 0.0254) / 100, about 56.69 page units
// per metre.
double unitsPerMetreAtRatio(double ratio, double unitsPerPoint) {
    return unitsPerPoint * kPointsPerMetre / ratio;
}

std::optional<double> parseSheetScale(std::string_view text) {
    std::optional<double> ratio = ratioForm(text);
    // The inch form is tried only when the colon form could not be read at all; a colon form that
    // gave an unusable ratio is refused below.
    if (!ratio) ratio = inchForm(text);
    if (!ratio || !std::isfinite(*ratio) || !(*ratio > 0)) return std::nullopt;
    return ratio;
}

std::span<const CommonScale> commonScales() {
    using enum MeasureUnits;
    // Static storage keeps the returned span valid after the call. The array's order is the order
    // in which callers get the scales.
    static constexpr std::array kScales{
        CommonScale{"1:1", metres},
        CommonScale{"1:5", metres},
        CommonScale{"1:10", metres},
        CommonScale{"1:20", metres},
        CommonScale{"1:25", metres},
        CommonScale{"1:50", metres},
        CommonScale{"1:100", metres},
        CommonScale{"1:200", metres},
        CommonScale{"1:250", metres},
        CommonScale{"1:500", metres},
        CommonScale{"1:1000", metres},
        CommonScale{"1/16\" = 1'-0\"", feetInches},
        CommonScale{"3/32\" = 1'-0\"", feetInches},
        CommonScale{"1/8\" = 1'-0\"", feetInches},
        CommonScale{"3/16\" = 1'-0\"", feetInches},
        CommonScale{"1/4\" = 1'-0\"", feetInches},
        CommonScale{"3/8\" = 1'-0\"", feetInches},
        CommonScale{"1/2\" = 1'-0\"", feetInches},
        CommonScale{"3/4\" = 1'-0\"", feetInches},
        CommonScale{"1\" = 1'-0\"", feetInches},
        CommonScale{"1 1/2\" = 1'-0\"", feetInches},
        CommonScale{"3\" = 1'-0\"", feetInches},
        CommonScale{"1\" = 10'", feetInches},
        CommonScale{"1\" = 20'", feetInches},
        CommonScale{"1\" = 30'", feetInches},
        CommonScale{"1\" = 40'", feetInches},
        CommonScale{"1\" = 50'", feetInches},
        CommonScale{"1\" = 100'", feetInches},
    };
    return kScales;
}

namespace {

// Enough decimals for three significant digits of a value below 1, at least `least`.
std::string significant(double value, int least) {
    int precision = least;
    if (value > 0 && value < 1) {
        // The logarithm counts the places down to the first significant digit, and 2 more complete
        // the three: 0.0694 gives 2 + 2 = 4 decimals. The cap of 12 means values below about 1e-10
        // show fewer digits. Zero, negative values and values from 1 up skip this and keep
        // `least`, as the logarithm is undefined or not needed there.
        precision = std::clamp(static_cast<int>(std::ceil(-std::log10(value))) + 2, least, 12);
    }
    return fixedDecimal(value, precision);
}

}  // namespace

// Needs a usable scale, since 0 would divide to infinity. At 56.69 units per metre one unit is
// 0.01764 m, shown as 17.64 mm or 0.694 in.
std::string pageUnitMeasure(double unitsPerMetre, MeasureUnits units) {
    const double metres = 1 / unitsPerMetre;
    switch (units) {
        case MeasureUnits::metres:
        case MeasureUnits::millimetres:
            return "1 page unit = " + significant(metres * 1000, 2) + " mm";
        case MeasureUnits::feetInches:
            return "1 page unit = " + significant(metres * kInchesPerMetre, 3) + " in";
    }
    // Reached only by a value outside the listed units, which gives an empty text.
    return {};
}

}  // namespace kestrin::measuring
