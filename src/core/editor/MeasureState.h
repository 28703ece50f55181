// What the measuring tools and the scale prompt hold while the engineer works: the points of
// a length or area being clicked out, and the scale prompt's choices (how the scale is given,
// where it applies, the units, a region's name and rectangle).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/MeasureUnits.h"
#include "model/PageScales.h"
#include "model/Point2D.h"

namespace kestrin::editor {

// How the scale prompt takes the scale: from the calibration ruler's real length, or as the
// sheet states it ("1:50", "1/8\" = 1'-0\"").
enum class ScaleMethod { knownLength, sheetScale };

// Where "Set Scale" puts it: the current page, every page of the drawing (the drawing's own
// scale, which every page without one of its own uses), or a new scale region.
enum class ScaleScope { thisPage, everyPage, region };

struct MeasureState {
    // The points clicked so far with the length or area tool, in page units.
    std::vector<Point2D> pathPoints;

    ScaleMethod method = ScaleMethod::knownLength;
    ScaleScope scope = ScaleScope::thisPage;
    MeasureUnits units = MeasureUnits::metres;
    std::string sheetScaleInput = "1:100";
    std::string regionName;
    // The rectangle the region tool drew, waiting for its scale.
    std::optional<ScaleRegion> pendingRegion;
};

}  // namespace kestrin::editor
