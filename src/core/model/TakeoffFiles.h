// The takeoff written out for other programs: the pins, the measured shapes
// (render/ShapeTakeoff) and their totals per colour as CSV for spreadsheets, and as one JSON
// object for scripts.
#pragma once

#include <string>

#include "model/PageAnnotations.h"
#include "model/ShapeTakeoffRows.h"

namespace kestrin {

// CsvWriter text (byte-order mark, CRLF rows): the header
// page,trade,device_type,label,x,y,author_id,colour,length,length_unit,area,area_unit, one
// row per pin in pinRows order (author_id empty for a pin without an author, the last five
// fields empty), then one row per measured shape (trade "Shapes", device_type its kind, label
// its readout, x and y its first point, its colour, length and area in the units beside
// them; area empty for a ruler or length), then one row per colour (trade "Shapes",
// device_type "Total", label "2 lengths, 1 area", no page or place, the sums).
std::string takeoffCsv(const PageMap& pages, const ShapeTakeoff& shapes = {});

// {"pins":[{"page":1,"trade":"Fire Alarm System","deviceType":"Smoke Detector",
//   "label":"Smoke Detector 3","x":120,"y":80.5,"authorId":7}],
//  "counts":[{"trade":"Fire Alarm System","deviceType":"Smoke Detector","total":1,
//   "perPage":{"1":1}}]}
// pins in pinRows order, counts in deviceCounts order; "authorId" is null for a pin without
// an author, so every pin has the same keys. Then
//  "shapes":[{"page":1,"kind":"Rectangle","label":"Area 2.00 m² · Perimeter 6.00 m","x":100,
//   "y":100,"authorId":null,"colour":"#ff3b30","length":6,"lengthUnit":"m","area":2,
//   "areaUnit":"m²"}],
//  "shapeTotals":[{"colour":"#ff3b30","lengthShapes":0,"length":0,"lengthUnit":"",
//   "areaShapes":1,"area":2,"areaUnit":"m²"}]
// with "area" null (and "areaUnit" "") for a ruler or length.
std::string takeoffJson(const PageMap& pages, const ShapeTakeoff& shapes = {});

}  // namespace kestrin
