// The measured shapes of a drawing for the takeoff files: every ruler, length and shape with
// an area (render/ShapeMeasures), read at the scale its first point takes
// (measuring/ScaleChoice) in its page's units, and the sums per painted colour.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/PageAnnotations.h"
#include "model/ShapeTakeoffRows.h"

namespace kestrin::render {

// `drawingRatio`: the drawing's own scale, page units per metre, for pages without one.
ShapeTakeoff shapeTakeoff(const PageMap& pages, std::optional<double> drawingRatio);

// A shape's kind as lists name it: "Rectangle", "Pen stroke"; "Other shapes" for a type no
// kind has.
std::string shapeTitle(std::string_view type);

// "#rrggbb" of the colour the painter paints for a stored colour string, so that spellings of
// one colour ("#007AFF", " 07f ") are one colour and an unreadable one is the red it shows as.
std::string paintedHex(std::string_view stored);

}  // namespace kestrin::render
