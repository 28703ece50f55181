// The measured shapes of a takeoff, as the files write them: one row per shape that measures
// a length or an area, each in its page's units at its own scale, and the totals per colour.
// render/ShapeTakeoff decides them; model/TakeoffFiles writes them beside the pins.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrin {

struct ShapeTakeoffRow {
    std::int64_t page = 1;
    std::string kind;   // "Ruler", "Length", "Rectangle", "Circle", "Triangle", "Polygon", …
    std::string label;  // the full readout: "Area 2.00 m² · Perimeter 6.00 m"
    double x = 0;       // the first point, whose place decides the scale
    double y = 0;
    std::optional<std::int64_t> authorId;
    std::string colour;  // "#rrggbb" as painted
    // A ruler's or a length's length, or a shape's perimeter; and a shape's area. In the
    // units named beside them: "m", "mm", "ft" and "m²", "ft²", or "px" and "px²" for a shape
    // on a page without a scale.
    double length = 0;
    std::string lengthUnit;
    std::optional<double> area;
    std::string areaUnit;
};

// The shapes of one colour summed: lengths (rulers and lengths) and areas apart, each in the
// drawing's units while every summed shape has a scale, else in page units.
struct ShapeColourTotal {
    std::string colour;
    std::size_t lengthShapes = 0;
    double length = 0;
    std::string lengthUnit;
    std::size_t areaShapes = 0;
    double area = 0;
    std::string areaUnit;
};

struct ShapeTakeoff {
    std::vector<ShapeTakeoffRow> rows;     // pages in order, then list order
    std::vector<ShapeColourTotal> totals;  // colours in order of their first shape
};

}  // namespace kestrin
