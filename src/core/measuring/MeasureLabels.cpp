/*
 * Formats lengths and areas as text for display. The label functions take page units: with a
 * usable scale they convert to metres and pass the result to the unit formatters, and without one
 * they show truncated page units as pixels. Lengths divide by the scale once, areas by its square.
 * Number output goes through to_chars or to_string, and fixedDecimal also handles non-finite
 * values.
 */
#include "measuring/MeasureLabels.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <system_error>

namespace kestrin::measuring {
namespace {

constexpr double kMetresPerFoot = 0.3048;
constexpr int kEighthsPerFoot = 96;

std::string truncatedDecimal(double value) {
    // 2^63 is exactly representable; every double below it in magnitude fits an int64.
    constexpr double kLimit = 9223372036854775808.0;
    // Casting a double outside the int64 range is undefined, so the range is tested first. NaN
    // fails both comparisons and falls through to fixedDecimal.
    if (value > -kLimit && value < kLimit) {
        // The cast drops the fraction towards zero: 12.9 becomes 12.
        const auto whole = static_cast<std::int64_t>(value);
        char buffer[24];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, whole);
        return std::string(buffer, result.ptr);
    }
    // Doubles this large are whole numbers already, and infinities print as "inf".
    return fixedDecimal(value, 0);
}

}  // namespace

std::string fixedDecimal(double value, int precision) {
    if (std::isnan(value)) return "nan";  // to_chars would keep the sign bit of a NaN
    char buffer[400];  // the longest finite double in fixed notation fits with room to spare
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
    if (result.ec != std::errc{}) return "nan";
    return std::string(buffer, result.ptr);
}

std::string formatFeetInches(double feet) {
    if (!std::isfinite(feet)) return fixedDecimal(feet, 0) + "'";
    const std::string sign = feet < 0 ? "-" : "";
    // Rounding happens once, on the total in eighths of an inch, before it is split. So 11.999
    // feet is 1151.904 eighths, rounds to 1152 and reads 12'-0\", with no 12 left in the inches
    // place.
    const double eighths = std::round(std::fabs(feet) * kEighthsPerFoot);
    // From here on, close to where doubles stop holding every whole number, the inches are dropped
    // and whole feet are shown.
    if (eighths >= 9.0e15) return sign + fixedDecimal(std::fabs(feet), 0) + "'";
    const auto total = static_cast<std::int64_t>(eighths);
    // For 5.28125 feet the total is 507: 5 feet take 480, and the remaining 27 are 3 inches and 3
    // eighths, so the text is 5'-3 3/8\".
    const std::int64_t wholeFeet = total / kEighthsPerFoot;
    const std::int64_t restEighths = total % kEighthsPerFoot;
    const std::int64_t inches = restEighths / 8;
    std::int64_t fraction = restEighths % 8;
    std::string text = sign + std::to_string(wholeFeet) + "'-" + std::to_string(inches);
    if (fraction != 0) {
        std::int64_t denominator = 8;
        // Reduces the fraction to lowest terms: 4/8 has the common divisor 4 and becomes 1/2.
        const std::int64_t common = std::gcd(fraction, denominator);
        fraction /= common;
        denominator /= common;
        // A no-break space: a readout that wraps keeps the inches with their fraction.
        text += "\u00A0" + std::to_string(fraction) + "/" + std::to_string(denominator);
    }
    return text + "\"";
}

std::string formatLength(double metres, MeasureUnits units) {
    switch (units) {
        case MeasureUnits::metres:
            return fixedDecimal(metres, 2) + " m";
        case MeasureUnits::millimetres:
            return fixedDecimal(metres * 1000, 0) + " mm";
        case MeasureUnits::feetInches:
            return formatFeetInches(metres / kMetresPerFoot);
    }
    return fixedDecimal(metres, 2) + " m";
}

std::string formatArea(double squareMetres, MeasureUnits units) {
    switch (units) {
        case MeasureUnits::metres:
        // Areas stay in square metres for millimetre drawings too; only lengths switch to
        // millimetres.
        case MeasureUnits::millimetres:
            return fixedDecimal(squareMetres, 2) + " m\u00B2";
        case MeasureUnits::feetInches:
            // The foot factor is squared because the value is an area.
            return fixedDecimal(squareMetres / (kMetresPerFoot * kMetresPerFoot), 2) + " ft\u00B2";
    }
    return fixedDecimal(squareMetres, 2) + " m\u00B2";
}

double realMetres(double pageUnits, double unitsPerMetre) {
    // There is no guard against a zero scale here; lengthLabel checks usable() before calling.
    return pageUnits / unitsPerMetre;
}

std::string lengthLabel(double pageUnits, const MeasureScale& scale) {
    if (!scale.usable()) return truncatedDecimal(pageUnits) + " px";
    // The usable() check above must come first, because the optional scale is dereferenced here.
    // At 100 units per metre, 250 page units read 2.50 m.
    return formatLength(realMetres(pageUnits, *scale.unitsPerMetre), scale.units);
}

std::string areaLabel(double pageUnitsSquared, const MeasureScale& scale) {
    if (!scale.usable()) return truncatedDecimal(pageUnitsSquared) + " px\u00B2";
    const double perMetre = *scale.unitsPerMetre;
    // At 100 units per metre, 20000 square page units are divided by 10000 and give 2 square
    // metres.
    return formatArea(pageUnitsSquared / (perMetre * perMetre), scale.units);
}

}  // namespace kestrin::measuring
