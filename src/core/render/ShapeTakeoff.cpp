/*
 * Turns the annotated pages into takeoff rows and per-colour totals. shapeTakeoff visits the
 * shapes in page order, asks for area measures first and for a plain length only when there are
 * none, then converts the result at the scale chosen for that shape. Each row's painted colour
 * picks a pair of Sum accumulators, one for lengths and one for areas. The unit of a total is
 * settled only after the last shape, because one shape without a scale or with another unit
 * changes how the whole sum has to be given.
 */
#include "render/ShapeTakeoff.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "measuring/MeasureLabels.h"
#include "measuring/ScaleChoice.h"
#include "measuring/ShapeLengths.h"
#include "model/ShapeKind.h"
#include "render/HexColor.h"
#include "render/ShapeMeasures.h"

namespace kestrin::render {
namespace {

constexpr double kMetresPerFoot = 0.3048;

// A shape's kind as the takeoff names it: the length tool's line is a length.
std::string kindName(const ShapeAnnotation& shape) {
    // The polyline test comes first, so a length tool's line is listed as "Length" and not under
    // the title of its stored type.
    return measuring::isPolyline(shape) ? "Length" : shapeTitle(shape.type);
}

// A length or area in the units the files write: metres (millimetres for lengths on a page
// measured in millimetres), feet, or page units without a scale.
struct Quantity {
    double value = 0;
    std::string unit;
};

Quantity lengthIn(double pageUnits, const measuring::MeasureScale& scale) {
    // This check has to stay ahead of the division, which dereferences the optional unitsPerMetre.
    if (!scale.usable()) return {pageUnits, "px"};
    const double metres = pageUnits / *scale.unitsPerMetre;
    switch (scale.units) {
        case MeasureUnits::metres:
            return {metres, "m"};
        case MeasureUnits::millimetres:
            return {metres * 1000, "mm"};
        case MeasureUnits::feetInches:
            return {metres / kMetresPerFoot, "ft"};
    }
    // Reached only by a value outside the named units; it is then read as metres.
    return {metres, "m"};
}

// Areas divide by the square of each linear factor: 1250 square page units at 10 units per metre
// are 12.5 m², and in feet 12.5 / 0.3048², about 134.5 ft². A page in millimetres still gives its
// areas in square metres.
Quantity areaIn(double pageUnits, const measuring::MeasureScale& scale) {
    if (!scale.usable()) return {pageUnits, "px\u00B2"};
    const double squareMetres = pageUnits / (*scale.unitsPerMetre * *scale.unitsPerMetre);
    switch (scale.units) {
        case MeasureUnits::metres:
        case MeasureUnits::millimetres:
            return {squareMetres, "m\u00B2"};
        case MeasureUnits::feetInches:
            return {squareMetres / (kMetresPerFoot * kMetresPerFoot), "ft\u00B2"};
    }
    return {squareMetres, "m\u00B2"};
}

// Sums quantities of one colour: in their units while they share them, in metres (square
// metres) where pages of other units meet, and in page units once a shape has no scale.
struct Sum {
    std::size_t shapes = 0;
    double value = 0;   // in `unit`
    double metric = 0;  // metres or square metres
    double pageUnits = 0;
    std::string unit;
    bool sameUnits = true;
    bool allScaled = true;

    void add(const Quantity& quantity, double rawPageUnits, std::optional<double> real) {
        // The first shape fixes the unit that later ones are compared with, so this must run
        // before the counter goes up.
        if (shapes == 0) unit = quantity.unit;
        sameUnits = sameUnits && quantity.unit == unit;
        allScaled = allScaled && real.has_value();
        ++shapes;
        value += quantity.value;
        // A shape without a scale adds 0 here; that never shows, since allScaled is then false and
        // total() returns the page units.
        metric += real.value_or(0);
        pageUnits += rawPageUnits;
    }
    Quantity total(const char* pageUnit, const char* metricUnit) const {
        // The missing scale is tested before the mixed units, because `metric` is incomplete as
        // soon as one shape had no scale.
        if (!allScaled) return {pageUnits, pageUnit};
        if (!sameUnits) return {metric, metricUnit};
        return {value, unit};
    }
};

// The measure in metres whatever units the page displays; `power` is 1 for a length and 2 for an
// area. An empty result is what tells Sum::add that the shape has no scale.
std::optional<double> realOf(double pageUnits, const measuring::MeasureScale& scale, int power) {
    if (!scale.usable()) return std::nullopt;
    return pageUnits / std::pow(*scale.unitsPerMetre, power);
}

}  // namespace

std::string shapeTitle(std::string_view type) {
    const auto kind = shapeKindOf(type);
    if (!kind) return "Other shapes";
    switch (*kind) {
        case ShapeKind::line:
            return "Line";
        case ShapeKind::arrow:
            return "Arrow";
        case ShapeKind::ruler:
            return "Ruler";
        case ShapeKind::rect:
            return "Rectangle";
        case ShapeKind::circle:
            return "Circle";
        case ShapeKind::triangle:
            return "Triangle";
        case ShapeKind::pen:
            return "Pen stroke";
        case ShapeKind::polygon:
            return "Polygon";
    }
    return "Other shapes";
}

std::string paintedHex(std::string_view stored) {
    const Color color = parseHexColor(stored);
    const auto channel = [](double value) {
        // Clamping keeps each channel within 0 to 255, so that it prints as exactly two hex
        // digits; 0.5 becomes 127.5, rounds to 128 and prints as "80".
        return static_cast<int>(std::lround(std::clamp(value, 0.0, 1.0) * 255));
    };
    // Room for "#", six digits and the terminating null.
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%02x%02x%02x", channel(color.red), channel(color.green),
                  channel(color.blue));
    return hex;
}

ShapeTakeoff shapeTakeoff(const PageMap& pages, std::optional<double> drawingRatio) {
    ShapeTakeoff takeoff;
    // The map iterates in key order, so this list is what keeps the totals in order of first
    // appearance.
    std::vector<std::string> colours;                 // in order of their first shape
    std::map<std::string, std::pair<Sum, Sum>> sums;  // lengths, areas
    for (const auto& [number, page] : pages) {
        for (const ShapeAnnotation& shape : page.shapes) {
            const auto measures = shapeMeasures(shape);
            std::optional<double> length;
            // A length is looked up only for a shape without area measures, so each shape feeds
            // one of the two sums and never both.
            if (!measures) length = measuring::shapeLength(shape);
            if (!measures && !length) continue;
            // Chosen per shape and not per page, so two shapes on one page may be read at
            // different scales.
            const measuring::MeasureScale scale =
                measuring::scaleOfShape(page.scales, drawingRatio, shape).scale;
            const measuring::FirstPoint first = measuring::firstPointOf(shape);
            ShapeTakeoffRow row;
            row.page = number;
            row.kind = kindName(shape);
            row.x = first.x;
            row.y = first.y;
            row.authorId = shape.userId;
            row.colour = paintedHex(shape.color);
            row.label = shapeReadout(shape, scale);
            if (measures) {
                const Quantity perimeter = lengthIn(measures->perimeter, scale);
                const Quantity area = areaIn(measures->area, scale);
                row.length = perimeter.value;
                row.lengthUnit = perimeter.unit;
                row.area = area.value;
                row.areaUnit = area.unit;
            } else {
                const Quantity along = lengthIn(*length, scale);
                row.length = along.value;
                row.lengthUnit = along.unit;
            }
            // Must come before the lookup below, as operator[] inserts the colour and count()
            // would then always find it.
            if (!sums.count(row.colour)) colours.push_back(row.colour);
            auto& [lengths, areas] = sums[row.colour];
            if (measures) {
                // Only the area is summed here. The perimeter stays in the row and does not enter
                // the colour's length total, which therefore holds plain lengths alone.
                areas.add({*row.area, row.areaUnit}, measures->area,
                          realOf(measures->area, scale, 2));
            } else {
                lengths.add({row.length, row.lengthUnit}, *length, realOf(*length, scale, 1));
            }
            // The row is moved from here, so everything that reads its colour, values or units has
            // to come earlier.
            takeoff.rows.push_back(std::move(row));
        }
    }
    for (const std::string& colour : colours) {
        const auto& [lengths, areas] = sums[colour];
        ShapeColourTotal total;
        total.colour = colour;
        total.lengthShapes = lengths.shapes;
        const Quantity length = lengths.total("px", "m");
        total.length = length.value;
        // A colour with no shape of this sort has a total of 0 and an empty unit.
        total.lengthUnit = lengths.shapes > 0 ? length.unit : std::string();
        total.areaShapes = areas.shapes;
        const Quantity area = areas.total("px\u00B2", "m\u00B2");
        total.area = area.value;
        total.areaUnit = areas.shapes > 0 ? area.unit : std::string();
        takeoff.totals.push_back(std::move(total));
    }
    return takeoff;
}

}  // namespace kestrin::render
