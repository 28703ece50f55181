/*
 * Converts units to their stored spelling and display name, and the stored spelling back to units.
 * The way back searches allMeasureUnits through rawValue, so a new unit needs a case in both
 * switches and an entry in the list.
 */
#include "model/MeasureUnits.h"

#include <array>

namespace kestrin {

std::string_view rawValue(MeasureUnits units) {
    switch (units) {
        case MeasureUnits::metres:
            return "m";
        case MeasureUnits::millimetres:
            return "mm";
        case MeasureUnits::feetInches:
            return "ft-in";
    }
    // Reached only by a value outside the enumerators, which then reads as metres.
    return "m";
}

std::optional<MeasureUnits> measureUnitsFromRawValue(std::string_view raw) {
    for (const MeasureUnits units : allMeasureUnits()) {
        if (rawValue(units) == raw) return units;
    }
    return std::nullopt;
}

std::string_view label(MeasureUnits units) {
    switch (units) {
        case MeasureUnits::metres:
            return "Metres";
        case MeasureUnits::millimetres:
            return "Millimetres";
        case MeasureUnits::feetInches:
            return "Feet and inches";
    }
    return "Metres";
}

std::span<const MeasureUnits> allMeasureUnits() {
    // Static, because the returned span only points at the array.
    static constexpr std::array kAll{MeasureUnits::metres, MeasureUnits::millimetres,
                                     MeasureUnits::feetInches};
    return kAll;
}

}  // namespace kestrin
