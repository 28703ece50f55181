// The real length typed for a calibration ruler, in the drawing's units: a positive number
// ("2.5", "2,5") of metres, millimetres or feet, or for feet and inches also the marks
// ("12'-6\"", "6\""). Anything else is refused in words.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/MeasureUnits.h"

namespace kestrin::measuring {

struct LengthInput {
    std::optional<double> metres;  // absent when refused
    std::string refusal;           // "Enter a length greater than 0 metres"; empty when read
};

LengthInput readLengthInput(std::string_view input, MeasureUnits units);

// "Enter a length greater than 0 metres" / "… millimetres" / "… feet".
std::string lengthRefusal(MeasureUnits units);

// What the length field asks for: "Real distance in meters (e.g. 2.5)", "… in millimetres
// (e.g. 2500)", "… in feet and inches (e.g. 12'-6\")".
std::string lengthPlaceholder(MeasureUnits units);

}  // namespace kestrin::measuring
