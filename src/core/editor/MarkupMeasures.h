// The quantities the editor reads off the drawing's shapes: the selected shape's area and
// perimeter for the property bar, and the markups panel's area totals per colour.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "editor/EditorState.h"
#include "render/ShapeMeasures.h"

namespace kestrin::editor {

// The selected shape's measures in the drawing's units (metres once it has a scale, else
// page pixels); nothing when no shape is selected or the shape has no area (a line, an open
// pen stroke: render::shapeMeasures).
std::optional<render::ShapeMeasureLabels> selectedShapeMeasures(const EditorState& state);

// "Area 12.50 m² · Perimeter 14.20 m" for the selected shape, else empty.
std::string selectionMeasureLabel(const EditorState& state);

// The summed area of the shapes of one colour.
struct AreaTotal {
    std::string colorHex;   // "#rrggbb" as the canvas paints it
    std::string colorName;  // the palette's name ("Red"), else the hex
    std::size_t shapes = 0;
    double area = 0;      // page units squared
    std::string label;    // "24.00 m²" or "2400 px²"
    std::string summary;  // "Red · 2 shapes"
};

// The areas of the shapes that have one (render::shapeMeasures) and pass `filter`, summed per
// colour the canvas paints them in: palette colours in palette order, then other colours by
// hex. Texts and pins have no
// area, so a filter naming a trade or "Texts" leaves no totals.
std::vector<AreaTotal> areaTotals(const PageMap& pages, const MarkupFilter& filter,
                                  std::optional<double> scaleRatio);

}  // namespace kestrin::editor
