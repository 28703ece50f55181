// The labels of measures: the length a ruler carries, and a shape's area and perimeter; in
// metres once the drawing's scale is known, pixels before. Shared by the exported PDF and the
// editor so both read the same.
#pragma once

#include <optional>
#include <string>

namespace kestrin::render {

// `lengthPixels` in page units; `scaleRatio` in page units per metre. A scale that is absent,
// zero, negative or NaN gives the pixel label: the length truncated towards zero + " px".
// Otherwise "%.2f m" of length / scale. Neither form depends on the process locale.
// A pixel length beyond the 64-bit range keeps all its (whole-number) digits; "inf"/"nan" else.
std::string rulerLabel(double lengthPixels, std::optional<double> scaleRatio);

// The same rules for an area in page units squared: "1250 px²", or with a usable scale
// "%.2f m²" of area / scale².
std::string areaLabel(double areaPixels, std::optional<double> scaleRatio);

}  // namespace kestrin::render
