#include "render/RulerLabel.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

namespace kestrin::render {
namespace {

// std::to_chars is locale-free and rounds exactly as printf's "%.*f" does.
std::string fixed(double value, int precision) {
    if (std::isnan(value)) return "nan";  // to_chars would keep the sign bit of a NaN
    char buffer[400];  // the longest finite double in fixed notation fits with room to spare
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
    if (result.ec != std::errc{}) return "nan";
    return std::string(buffer, result.ptr);
}

std::string truncatedDecimal(double value) {
    // 2^63 is exactly representable; every double below it in magnitude fits an int64.
    constexpr double kLimit = 9223372036854775808.0;
    if (value > -kLimit && value < kLimit) {
        const auto whole = static_cast<std::int64_t>(value);
        char buffer[24];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, whole);
        return std::string(buffer, result.ptr);
    }
    // Doubles this large are whole numbers already, and infinities print as "inf".
    return fixed(value, 0);
}

enum class Dimension { length, area };

std::string measureLabel(double pageUnits, std::optional<double> scaleRatio, Dimension dimension) {
    const bool area = dimension == Dimension::area;
    const char* unitPower = area ? "\u00B2" : "";
    if (scaleRatio && *scaleRatio > 0) {
        const double perUnit = area ? *scaleRatio * *scaleRatio : *scaleRatio;
        return fixed(pageUnits / perUnit, 2) + " m" + unitPower;
    }
    return truncatedDecimal(pageUnits) + " px" + unitPower;
}

}  // namespace

std::string rulerLabel(double lengthPixels, std::optional<double> scaleRatio) {
    return measureLabel(lengthPixels, scaleRatio, Dimension::length);
}

std::string areaLabel(double areaPixels, std::optional<double> scaleRatio) {
    return measureLabel(areaPixels, scaleRatio, Dimension::area);
}

}  // namespace kestrin::render
