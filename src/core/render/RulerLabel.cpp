/*
 * Hands a length or area, unchanged and with the unit fixed to metres, to the measuring labels,
 * which do the formatting.
 */
#include "render/RulerLabel.h"

#include "measuring/MeasureLabels.h"

namespace kestrin::render {

std::string rulerLabel(double lengthPixels, std::optional<double> scaleRatio) {
    return measuring::lengthLabel(lengthPixels, {scaleRatio, MeasureUnits::metres});
}

std::string areaLabel(double areaPixels, std::optional<double> scaleRatio) {
    return measuring::areaLabel(areaPixels, {scaleRatio, MeasureUnits::metres});
}

}  // namespace kestrin::render
