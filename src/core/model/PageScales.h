// A page's own scale and its scale regions (details drawn at another scale than the sheet),
// with the units its measures read in. The drawing-wide scale stays the record's
// `scaleRatio`; a page without its own scale uses it.
//
// In the annotation document they live in a top-level "scales" object keyed by page number
// (model/AnnotationsEnvelope), which readers that predate it ignore:
//   "scales":{"2":{"unitsPerMetre":283.46,"units":"m","regions":[{"x":100,"y":80,"x2":600,
//   "y2":420,"name":"Detail A","unitsPerMetre":1417.3,"scaleText":"1:20","user_id":7}]}}
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/JsonDomValue.h"
#include "model/JsonFields.h"
#include "model/MeasureUnits.h"

namespace kestrin {

class JsonWriter;

// A rectangle of the page, in page units, measured at its own scale. Where regions overlap
// the one drawn last (later in the list) measures.
struct ScaleRegion {
    double x = 0;  // one corner
    double y = 0;
    double x2 = 0;  // the opposite corner
    double y2 = 0;
    std::string name;          // "Detail A"
    double unitsPerMetre = 0;  // page units per real metre
    std::string scaleText;     // how the engineer gave the scale: "1:20", "1/4\" = 1'-0\""
    std::optional<std::int64_t> userId;

    // Tolerant like the markups: fails only when `value` is not an object.
    static std::optional<ScaleRegion> fromJson(const Json& value);
    static std::optional<ScaleRegion> fromDom(const JsonDomValue& value);
    void writeJson(JsonWriter& out) const;
    bool allFinite() const;
    bool contains(double px, double py) const;

    friend bool operator==(const ScaleRegion&, const ScaleRegion&) = default;
};

struct PageScales {
    std::optional<double> unitsPerMetre;  // the page's own scale, page units per metre
    std::optional<MeasureUnits> units;    // absent: metres
    std::vector<ScaleRegion> regions;

    // Tolerant: an unusable field is absent; a "regions" list with one unreadable region
    // reads as empty. Fails only when `value` is not an object.
    static std::optional<PageScales> fromJson(const Json& value);
    static std::optional<PageScales> fromDom(const JsonDomValue& value);
    void writeJson(JsonWriter& out) const;
    bool allFinite() const;
    bool isEmpty() const { return !unitsPerMetre && !units && regions.empty(); }

    friend bool operator==(const PageScales&, const PageScales&) = default;
};

}  // namespace kestrin
