// Which scale a measurement takes: the scale region its first point lies in (the region drawn
// last where regions overlap), else the page's own scale, else the drawing's, else none (the
// measure reads in page pixels). The units are the page's, metres when it names none.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "measuring/MeasureLabels.h"
#include "model/PageScales.h"
#include "model/ShapeAnnotation.h"

namespace kestrin::measuring {

enum class ScaleSource { region, page, drawing, none };

struct ScaleChoice {
    MeasureScale scale;
    ScaleSource source = ScaleSource::none;
    std::string regionName;             // the region's name when source is region
    std::optional<std::size_t> region;  // its index in the page's regions when source is region
};

// `drawingRatio`: the record's scale, page units per metre. A region or page scale that is
// not a positive number is passed over.
ScaleChoice scaleAt(const PageScales& page, std::optional<double> drawingRatio, double x, double y);

// The scale of the page outside its regions: its own, else the drawing's, else none.
ScaleChoice pageScaleOf(const PageScales& page, std::optional<double> drawingRatio);

// Where a shape's measure is taken: its first point ((x, y), or the first of its points for
// the shapes drawn through them).
struct FirstPoint {
    double x = 0;
    double y = 0;
};
FirstPoint firstPointOf(const ShapeAnnotation& shape);

// The scale of a shape's measures, by its first point.
ScaleChoice scaleOfShape(const PageScales& page, std::optional<double> drawingRatio,
                         const ShapeAnnotation& shape);

}  // namespace kestrin::measuring
