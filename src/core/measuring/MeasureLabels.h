// How measures read: lengths and areas in the drawing's units once a scale is known, page
// pixels before. One place for the rulers, the property bar, the markups panel, the takeoff
// files and the export, none of which depends on the process locale.
#pragma once

#include <optional>
#include <string>

#include "model/MeasureUnits.h"

namespace kestrin::measuring {

// A scale a measure is read at: page units per real metre, and the units it reads in.
struct MeasureScale {
    std::optional<double> unitsPerMetre;  // absent, 0, negative or NaN: no usable scale
    MeasureUnits units = MeasureUnits::metres;

    bool usable() const { return unitsPerMetre && *unitsPerMetre > 0; }
};

// A real length: "12.50 m", "12500 mm", "12'-6\"" (feet and inches to the nearest eighth of
// an inch, the fraction in lowest terms after a no-break space: "3'-4 1/4\"").
std::string formatLength(double metres, MeasureUnits units);
// A real area: "16.18 m²" (metres and millimetres alike), "174.16 ft²".
std::string formatArea(double squareMetres, MeasureUnits units);
// Feet as feet and inches: 12.5 → "12'-6\"". A negative length keeps its sign in front.
std::string formatFeetInches(double feet);

// A length of `pageUnits` page units at `scale`; without a usable scale the length truncated
// towards zero + " px" (a length beyond the 64-bit range keeps its whole-number digits).
std::string lengthLabel(double pageUnits, const MeasureScale& scale);
// An area of `pageUnitsSquared`; without a usable scale "1250 px²".
std::string areaLabel(double pageUnitsSquared, const MeasureScale& scale);

// The real length of `pageUnits` at a usable scale, in metres.
double realMetres(double pageUnits, double unitsPerMetre);
// "%.*f", locale-free, rounding as printf does; "nan" for NaN.
std::string fixedDecimal(double value, int precision);

}  // namespace kestrin::measuring
