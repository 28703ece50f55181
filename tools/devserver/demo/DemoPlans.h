// The floor plans of the demo data: room layouts, doors and device symbols per sheet.
#pragma once

#include <vector>

#include "demo/FloorPlanArt.h"

namespace kestrin::devserver::demo {

// Riverside office, level 1: general arrangement, electrical layout, fire alarm layout.
std::vector<PlanSheet> level1Sheets();
// Riverside office, level 2: general arrangement, data and security layout.
std::vector<PlanSheet> level2Sheets();
// Harbour school extension, ground floor.
PlanSheet schoolGroundFloorSheet();
// Harbour school plant room at 1:50 (the PNG drawing).
PlanSheet plantRoomSheet();
// The other company's warehouse.
PlanSheet warehouseSheet();

}  // namespace kestrin::devserver::demo
