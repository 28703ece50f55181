#include "state/MeasuredShapesTable.h"

#include <cctype>

#include "measuring/MeasureLabels.h"

namespace kestrin::state {
namespace {

// A quantity as the takeoff gives it (a value and its unit) as the engineer reads it: feet as
// feet and inches, page units whole, the others to the hundredth (millimetres whole).
std::string quantityText(double value, const std::string& unit) {
    if (unit.empty()) return {};
    if (unit == "ft") return measuring::formatFeetInches(value);
    if (unit == "px") return measuring::lengthLabel(value, {});
    if (unit == "px\u00B2") return measuring::areaLabel(value, {});
    if (unit == "mm") return measuring::fixedDecimal(value, 0) + " mm";
    return measuring::fixedDecimal(value, 2) + " " + unit;
}

// "#FF3B30": in capitals, which no font joins into a ligature ("ff") as it draws the page,
// so the code reads and copies as written.
std::string shownColour(std::string hex) {
    for (char& c : hex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return hex;
}

}  // namespace

DeviceScheduleTable measuredShapesTable(std::string_view drawingName, const ShapeTakeoff& shapes) {
    DeviceScheduleTable table;
    table.title = "Measured shapes: " + std::string(drawingName);
    table.header = {"Shape", "Colour", "Length", "Area"};
    table.columnShares = {0.34, 0.18, 0.22, 0.26};
    for (const ShapeTakeoffRow& row : shapes.rows) {
        table.rows.push_back({row.kind + ", p" + std::to_string(row.page), shownColour(row.colour),
                              quantityText(row.length, row.lengthUnit),
                              row.area ? quantityText(*row.area, row.areaUnit) : std::string()});
    }
    for (const ShapeColourTotal& total : shapes.totals) {
        table.rows.push_back(
            {"Total", shownColour(total.colour),
             total.lengthShapes > 0 ? quantityText(total.length, total.lengthUnit) : "",
             total.areaShapes > 0 ? quantityText(total.area, total.areaUnit) : ""});
    }
    const std::size_t count = shapes.rows.size();
    table.note = count == 0   ? "This drawing has no measured shapes."
                 : count == 1 ? "1 measured shape in all."
                              : std::to_string(count) + " measured shapes in all.";
    return table;
}

}  // namespace kestrin::state
