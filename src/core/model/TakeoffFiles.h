// The device takeoff written out for other programs: the pins as CSV for spreadsheets, and
// pins and counts as one JSON object for scripts.
#pragma once

#include <string>

#include "model/PageAnnotations.h"

namespace kestrin {

// CsvWriter text (byte-order mark, CRLF rows): the header
// page,trade,device_type,label,x,y,author_id and one row per pin in pinRows order;
// author_id is empty for a pin without an author.
std::string takeoffCsv(const PageMap& pages);

// {"pins":[{"page":1,"trade":"Fire Alarm System","deviceType":"Smoke Detector",
//   "label":"Smoke Detector 3","x":120,"y":80.5,"authorId":7}],
//  "counts":[{"trade":"Fire Alarm System","deviceType":"Smoke Detector","total":1,
//   "perPage":{"1":1}}]}
// pins in pinRows order, counts in deviceCounts order; "authorId" is null for a pin without
// an author, so every pin has the same keys.
std::string takeoffJson(const PageMap& pages);

}  // namespace kestrin
