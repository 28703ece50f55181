/*
 * Turns typed text into metres, or into a refusal worded for the units. metresOf tries a plain
 * number first and, for feet and inches, falls back to the marked notation; readLengthInput then
 * applies one positive, finite check to whatever came out.
 */
#include "measuring/LengthInput.h"

#include <cmath>

#include "measuring/ImperialText.h"
#include "model/JsonFields.h"
#include "model/UnicodeText.h"

namespace kestrin::measuring {
namespace {

constexpr double kMetresPerInch = 0.0254;

// A plain decimal number, "," read as ".".
std::optional<double> plainNumber(std::string_view input) {
    std::string text(unicode::trimmed(input));
    for (char& c : text) {
        if (c == ',') c = '.';
    }
    return parseDecimalNumber(text);
}

std::optional<double> metresOf(std::string_view input, MeasureUnits units) {
    const std::optional<double> number = plainNumber(input);
    switch (units) {
        case MeasureUnits::metres:
            return number;
        case MeasureUnits::millimetres:
            if (!number) return std::nullopt;
            return *number / 1000;
        case MeasureUnits::feetInches:
            // A bare number counts as feet: 12.5 is 150 inches, or 3.81 m, the same as "12'-6\""
            // through the branch below.
            if (number) return *number * 12 * kMetresPerInch;
            // The parser gets the original input, without the comma replacement, and trims spaces
            // itself.
            if (const auto inches = readImperialLength(input)) return *inches * kMetresPerInch;
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

std::string lengthRefusal(MeasureUnits units) {
    switch (units) {
        case MeasureUnits::metres:
            return "Enter a length greater than 0 metres";
        case MeasureUnits::millimetres:
            return "Enter a length greater than 0 millimetres";
        case MeasureUnits::feetInches:
            return "Enter a length greater than 0 feet";
    }
    // Reached only by a value outside the enumeration, since each named unit returns above.
    return {};
}

std::string lengthPlaceholder(MeasureUnits units) {
    switch (units) {
        case MeasureUnits::metres:
            return "Real distance in meters (e.g. 2.5)";
        case MeasureUnits::millimetres:
            return "Real distance in millimetres (e.g. 2500)";
        case MeasureUnits::feetInches:
            return "Real distance in feet and inches (e.g. 12'-6\")";
    }
    return {};
}

LengthInput readLengthInput(std::string_view input, MeasureUnits units) {
    const std::optional<double> metres = metresOf(input, units);
    // Unreadable text, zero, negative numbers, infinity and NaN all end in the same refusal, so
    // metres, when present, is positive and finite.
    if (!metres || !std::isfinite(*metres) || !(*metres > 0))
        return {std::nullopt, lengthRefusal(units)};
    return {metres, {}};
}

}  // namespace kestrin::measuring
