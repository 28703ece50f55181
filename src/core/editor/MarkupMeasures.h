// The quantities the editor reads off the drawing's shapes: the selected shape's measures for
// the property bar (or those of the length or area being clicked out), and the markups
// panel's totals per colour. Each shape reads at the scale its first point takes (its scale
// region, else its page's, else the drawing's: measuring/ScaleChoice), in its page's units.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "editor/EditorState.h"
#include "render/ShapeMeasures.h"

namespace kestrin::editor {

// The selected shape's area and perimeter at its scale (page pixels without one); nothing
// when no shape is selected or the shape has no area (a line, an open pen stroke:
// render::shapeMeasures).
std::optional<render::ShapeMeasureLabels> selectedShapeMeasures(const EditorState& state);

// What one shape measures, in full: "Area 12.50 m² · Perimeter 14.20 m" for a shape with an
// area, "Length 8.00 m · 2 legs: 5.00 m, 3.00 m" for the length tool's line, "Length 4.00 m"
// for a ruler; empty for a shape that measures nothing.
std::string shapeMeasureLabel(const ShapeAnnotation& shape, const PageScales& page,
                              std::optional<double> drawingRatio);

// The length or area being clicked out, else the selected shape, by shapeMeasureLabel.
std::string selectionMeasureLabel(const EditorState& state);

// The summed measures of the shapes of one colour.
struct AreaTotal {
    std::string colorHex;     // "#rrggbb" as the canvas paints it
    std::string colorName;    // the palette's name ("Red"), else the hex
    std::size_t shapes = 0;   // shapes with an area
    double area = 0;          // page units squared
    std::string label;        // "24.00 m²", or "2400 px²" when some shape has no scale
    std::size_t lengths = 0;  // rulers and the length tool's lines
    std::string lengthLabel;  // "18.40 m", or "1840 px" when some line has no scale
    std::string summary;      // "Red · 2 shapes", "Red · 2 shapes · 1 length"
};

// The shapes that have an area (render::shapeMeasures) or a length (measuring::shapeLength)
// and pass `filter`, summed per colour the canvas paints them in: palette colours in palette
// order, then other colours by hex. Texts and pins measure nothing, so a filter naming a trade
// or "Texts" leaves no totals.
std::vector<AreaTotal> areaTotals(const PageMap& pages, const MarkupFilter& filter,
                                  std::optional<double> scaleRatio);

}  // namespace kestrin::editor
