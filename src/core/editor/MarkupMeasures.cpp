/*
 * Reads areas and lengths off shapes and writes them as labels, for one shape in hand and for
 * totals per colour. Each reading follows one path: the render or measuring code gives a measure
 * in page units, measuring::scaleOfShape picks the scale for that shape, and a formatter makes the
 * text. The totals are gathered in a map first and labelled only once all shapes are in, because a
 * single shape without a scale changes the unit of its colour's whole sum.
 */
#include "editor/MarkupMeasures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>

#include "editor/ChromeControls.h"
#include "editor/EditorDocument.h"
#include "editor/MeasureTools.h"
#include "measuring/MeasureLabels.h"
#include "measuring/ScaleChoice.h"
#include "measuring/ShapeLengths.h"
#include "render/ShapeTakeoff.h"

namespace kestrin::editor {
namespace {

using render::paintedHex;

// The palette's place of a colour, or the palette's size for a colour it lacks.
std::size_t paletteIndex(const std::string& hex) {
    // The hex passed in is already in painted form, so the palette's entries go through paintedHex
    // too; raw strings could differ where the canvas paints the same colour.
    for (std::size_t i = 0; i < kColorPalette.size(); ++i) {
        if (paintedHex(kColorPalette[i].hex) == hex) return i;
    }
    // This is larger than every real index, so in the totals' map the other colours sort after the
    // palette's.
    return kColorPalette.size();
}

std::string counted(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// A sum of measures read at the shapes' own scales: in real units while every shape has a
// scale, else in page units.
struct MeasureSum {
    // Covers every shape added, while `real` leaves out those without a usable scale; `real`
    // therefore stands for the whole sum only while allScaled holds.
    double pageUnits = 0;
    double real = 0;  // metres or square metres
    bool allScaled = true;
    // Taken from the first shape whose scale gives units and kept from then on. The sum itself is
    // metric, so shapes in other units still add up.
    std::optional<MeasureUnits> units;

    void add(double measure, const measuring::MeasureScale& scale, int power) {
        pageUnits += measure;
        if (!units) units = scale.units;
        if (!scale.usable()) {
            allScaled = false;
            return;
        }
        // The power is 1 for lengths and 2 for areas: at 50 page units per metre, a length of 100
        // is 2 m and an area of 5000 is 5000 / 2500 = 2 m².
        real += measure / std::pow(*scale.unitsPerMetre, power);
    }
    std::string areaLabel() const {
        if (!allScaled) return measuring::areaLabel(pageUnits, {});
        return measuring::formatArea(real, units.value_or(MeasureUnits::metres));
    }
    std::string lengthLabel() const {
        if (!allScaled) return measuring::lengthLabel(pageUnits, {});
        return measuring::formatLength(real, units.value_or(MeasureUnits::metres));
    }
};

struct ColourSums {
    AreaTotal total;
    MeasureSum areas;
    MeasureSum lengths;
};

}  // namespace

std::optional<render::ShapeMeasureLabels> selectedShapeMeasures(const EditorState& state) {
    const auto shape = selectedShapeObj(state);
    if (!shape) return std::nullopt;
    const auto measures = render::shapeMeasures(*shape);
    if (!measures) return std::nullopt;
    const measuring::MeasureScale scale =
        measuring::scaleOfShape(activePageView(state).scales, state.document.scaleRatio, *shape)
            .scale;
    return render::ShapeMeasureLabels{measuring::areaLabel(measures->area, scale),
                                      measuring::lengthLabel(measures->perimeter, scale)};
}

std::string shapeMeasureLabel(const ShapeAnnotation& shape, const PageScales& page,
                              std::optional<double> drawingRatio) {
    return render::shapeReadout(shape, measuring::scaleOfShape(page, drawingRatio, shape).scale);
}

std::string selectionMeasureLabel(const EditorState& state) {
    const PageScales& scales = activePageView(state).scales;
    if (const auto path = measurePathPreview(state, std::nullopt)) {
        return shapeMeasureLabel(*path, scales, state.document.scaleRatio);
    }
    const auto shape = selectedShapeObj(state);
    if (!shape) return {};
    return shapeMeasureLabel(*shape, scales, state.document.scaleRatio);
}

std::vector<AreaTotal> areaTotals(const PageMap& pages, const MarkupFilter& filter,
                                  std::optional<double> scaleRatio) {
    if (filter.section && *filter.section != "Shapes") return {};
    std::map<std::tuple<std::size_t, std::string>, ColourSums> sums;
    for (const auto& [number, page] : pages) {
        if (filter.page && *filter.page != number) continue;
        for (const auto& shape : page.shapes) {
            // A shape without an author never equals a set authorId, so an author filter drops it.
            if (filter.authorId && shape.userId != filter.authorId) continue;
            const auto measures = render::shapeMeasures(shape);
            std::optional<double> length;
            // Length is asked for only when there is no area, so a shape counts on one side of the
            // total, never both.
            if (!measures) length = measuring::shapeLength(shape);
            if (!measures && !length) continue;
            std::string hex = paintedHex(shape.color);
            const std::size_t index = paletteIndex(hex);
            // The first shape of a colour creates its entry, after the skips above, so no colour
            // appears without a measure. The index leads the key, which gives the palette order.
            ColourSums& colour = sums[{index, hex}];
            AreaTotal& total = colour.total;
            if (total.colorHex.empty()) {
                // The name has to be set before the move below empties `hex`; the map's key holds
                // its own copy.
                total.colorName =
                    index < kColorPalette.size() ? std::string(kColorPalette[index].name) : hex;
                total.colorHex = std::move(hex);
            }
            const auto scale = measuring::scaleOfShape(page.scales, scaleRatio, shape).scale;
            if (measures) {
                total.shapes += 1;
                total.area += measures->area;
                colour.areas.add(measures->area, scale, 2);
            } else {
                total.lengths += 1;
                colour.lengths.add(*length, scale, 1);
            }
        }
    }
    std::vector<AreaTotal> ordered;
    ordered.reserve(sums.size());
    for (auto& [key, colour] : sums) {
        AreaTotal& total = colour.total;
        // A colour with lengths only gets an empty area label rather than a zero, and the other
        // way round below.
        total.label = total.shapes > 0 ? colour.areas.areaLabel() : std::string();
        total.lengthLabel = total.lengths > 0 ? colour.lengths.lengthLabel() : std::string();
        total.summary = total.colorName;
        if (total.shapes > 0)
            total.summary += " \u00B7 " + counted(total.shapes, "shape", "shapes");
        if (total.lengths > 0) {
            total.summary += " \u00B7 " + counted(total.lengths, "length", "lengths");
        }
        ordered.push_back(std::move(total));
    }
    return ordered;
}

}  // namespace kestrin::editor
