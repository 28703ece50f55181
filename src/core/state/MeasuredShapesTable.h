// The measured shapes as a schedule table of texts, for the pages the annotated PDF can end
// with after the device schedule: one row per measured shape (its kind and page, colour as
// "#RRGGBB", length or perimeter, area) and one total per colour, in each shape's units.
#pragma once

#include <string_view>

#include "model/ShapeTakeoffRows.h"
#include "state/DeviceScheduleTable.h"

namespace kestrin::state {

// Title "Measured shapes: NAME", header Shape, Colour, Length, Area.
DeviceScheduleTable measuredShapesTable(std::string_view drawingName, const ShapeTakeoff& shapes);

}  // namespace kestrin::state
