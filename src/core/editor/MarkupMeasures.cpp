#include "editor/MarkupMeasures.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <tuple>

#include "editor/ChromeControls.h"
#include "editor/EditorDocument.h"
#include "render/RulerLabel.h"

namespace kestrin::editor {
namespace {

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The palette's place of a colour, or the palette's size for a colour it lacks.
std::size_t paletteIndex(const std::string& hex) {
    for (std::size_t i = 0; i < kColorPalette.size(); ++i) {
        if (kColorPalette[i].hex == hex) return i;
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
    std::map<std::tuple<std::size_t, std::string>, AreaTotal> totals;
    for (const auto& [number, page] : pages) {
        if (filter.page && *filter.page != number) continue;
        for (const auto& shape : page.shapes) {
            if (filter.authorId && shape.userId != filter.authorId) continue;
            const auto measures = render::shapeMeasures(shape);
            if (!measures) continue;
            std::string hex = lowerCase(shape.color);
            const std::size_t index = paletteIndex(hex);
            AreaTotal& total = totals[{index, hex}];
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
        total.label = render::areaLabel(total.area, scaleRatio);
        ordered.push_back(std::move(total));
    }
    return ordered;
}

}  // namespace kestrin::editor
