#include "model/LineStyle.h"

#include <algorithm>

namespace kestrin {

LineStyle parseLineStyle(const std::optional<std::string>& written) {
    if (written == "dashed") return LineStyle::dashed;
    if (written == "dotted") return LineStyle::dotted;
    return LineStyle::solid;
}

std::optional<std::string> lineStyleField(LineStyle style) {
    switch (style) {
        case LineStyle::solid:
            return std::nullopt;
        case LineStyle::dashed:
            return "dashed";
        case LineStyle::dotted:
            return "dotted";
    }
    return std::nullopt;
}

std::string_view lineStyleName(LineStyle style) {
    switch (style) {
        case LineStyle::solid:
            return "Solid";
        case LineStyle::dashed:
            return "Dashed";
        case LineStyle::dotted:
            return "Dotted";
    }
    return "Solid";
}

const std::vector<LineStyle>& lineStyles() {
    static const std::vector<LineStyle> styles{LineStyle::solid, LineStyle::dashed,
                                               LineStyle::dotted};
    return styles;
}

std::vector<double> dashPattern(LineStyle style, double width) {
    const double w = std::max(width, 1.0);
    switch (style) {
        case LineStyle::solid:
            return {};
        case LineStyle::dashed:
            return {4 * w, 2.5 * w};
        case LineStyle::dotted:
            // A very short dash with round caps is a dot as wide as the line (a dash of
            // length 0 draws nothing in Qt's raster engine, though PDF viewers draw it).
            return {0.1 * w, 1.9 * w};
    }
    return {};
}

}  // namespace kestrin
