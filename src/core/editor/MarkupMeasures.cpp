/*
 * Derives area and perimeter texts for the selected shape and sums areas per painted colour across
 * the drawing. Colours are first normalised to one hex spelling, which serves both as the grouping
 * key and for finding the palette entry. Sums stay in page units until every shape has been added,
 * and the scale ratio enters only when the labels are made.
 */
#include "editor/MarkupMeasures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>

#include "editor/ChromeControls.h"
#include "editor/EditorDocument.h"
#include "render/HexColor.h"
#include "render/RulerLabel.h"

namespace kestrin::editor {
namespace {

// The colour the canvas paints for a stored colour string, as "#rrggbb": spellings of one
// colour ("#007AFF", " 07f ") make one group, and an unreadable one counts as the red it is
// painted in.
std::string paintedHex(std::string_view stored) {
    const render::Color color = render::parseHexColor(stored);
    const auto channel = [](double value) {
        // Clamping keeps each channel within two hex digits, so the text always fits the buffer:
        // one sign, six digits and the terminator. A channel of 0.5 gives 127.5, rounded to 128,
        // or "80".
        return static_cast<int>(std::lround(std::clamp(value, 0.0, 1.0) * 255));
    };
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%02x%02x%02x", channel(color.red), channel(color.green),
                  channel(color.blue));
    return hex;
}

// The palette's place of a colour, or the palette's size for a colour it lacks.
std::size_t paletteIndex(const std::string& hex) {
    for (std::size_t i = 0; i < kColorPalette.size(); ++i) {
        // Palette entries go through the same normalisation as stored colours, so a difference in
        // spelling cannot hide a match.
        if (paintedHex(kColorPalette[i].hex) == hex) return i;
    }
    return kColorPalette.size();
}

}  // namespace

std::optional<render::ShapeMeasureLabels> selectedShapeMeasures(const EditorState& state) {
    const auto shape = selectedShapeObj(state);
    if (!shape) return std::nullopt;
    const auto measures = render::shapeMeasures(*shape);
    if (!measures) return std::nullopt;
    return render::shapeMeasureLabels(*measures, state.document.scaleRatio);
}

std::string selectionMeasureLabel(const EditorState& state) {
    const auto labels = selectedShapeMeasures(state);
    if (!labels) return {};
    return "Area " + labels->area + " · Perimeter " + labels->perimeter;
}

std::vector<AreaTotal> areaTotals(const PageMap& pages, const MarkupFilter& filter,
                                  std::optional<double> scaleRatio) {
    if (filter.section && *filter.section != "Shapes") return {};
    // Sorted by palette place, then hex. Colours outside the palette share one place, so the hex
    // keeps them apart and orders them.
    std::map<std::tuple<std::size_t, std::string>, AreaTotal> totals;
    for (const auto& [number, page] : pages) {
        if (filter.page && *filter.page != number) continue;
        for (const auto& shape : page.shapes) {
            if (filter.authorId && shape.userId != filter.authorId) continue;
            const auto measures = render::shapeMeasures(shape);
            if (!measures) continue;
            std::string hex = paintedHex(shape.color);
            const std::size_t index = paletteIndex(hex);
            AreaTotal& total = totals[{index, hex}];
            // A count of zero marks an entry just created. The key holds its own copy of the hex,
            // so moving the string out below is harmless once the name has been chosen.
            if (total.shapes == 0) {
                total.colorName =
                    index < kColorPalette.size() ? std::string(kColorPalette[index].name) : hex;
                total.colorHex = std::move(hex);
            }
            total.shapes += 1;
            total.area += measures->area;
        }
    }
    std::vector<AreaTotal> ordered;
    ordered.reserve(totals.size());
    for (auto& [key, total] : totals) {
        // Labels are made after the loop so that rounding applies to the sum and not to each
        // shape.
        total.label = render::areaLabel(total.area, scaleRatio);
        total.summary = total.colorName + " · " + std::to_string(total.shapes) +
                        (total.shapes == 1 ? " shape" : " shapes");
        ordered.push_back(std::move(total));
    }
    return ordered;
}

}  // namespace kestrin::editor
