/*
 * Reads, writes and checks a page's own scale, its units and its scale regions. Both readers of
 * each type test for an object first and then share a template over the two JSON trees. Regions
 * are decoded as one list, while the page's scale and units are each read on their own, so one
 * unusable field does not affect the others.
 */
#include "model/PageScales.h"

#include <algorithm>
#include <cmath>

#include "model/JsonDom.h"
#include "model/JsonList.h"
#include "model/JsonWriter.h"

namespace kestrin {
namespace {

template <class Object>
ScaleRegion readScaleRegion(const Object& value) {
    ScaleRegion r;
    // Falling back to the member's own initial value keeps the defaults in the struct: a region
    // without "x2" gets 0.
    r.x = readDouble(member(value, "x")).value_or(r.x);
    r.y = readDouble(member(value, "y")).value_or(r.y);
    r.x2 = readDouble(member(value, "x2")).value_or(r.x2);
    r.y2 = readDouble(member(value, "y2")).value_or(r.y2);
    r.name = readString(member(value, "name")).value_or(r.name);
    r.unitsPerMetre = readDouble(member(value, "unitsPerMetre")).value_or(r.unitsPerMetre);
    r.scaleText = readString(member(value, "scaleText")).value_or(r.scaleText);
    r.userId = decodeIntValue(member(value, "user_id"));
    return r;
}

// A scale is usable only as a positive finite number; anything else reads as none.
std::optional<double> positive(std::optional<double> value) {
    // So 0, -5 and infinity all read as none, and the page then has no scale of its own.
    if (value && std::isfinite(*value) && *value > 0) return value;
    return std::nullopt;
}

template <class Object>
PageScales readPageScales(const Object& value) {
    PageScales s;
    s.unitsPerMetre = positive(readDouble(member(value, "unitsPerMetre")));
    if (const auto units = readString(member(value, "units"))) {
        // An unknown spelling leaves the units absent, and writeJson then leaves the field out.
        s.units = measureUnitsFromRawValue(*units);
    }
    if (const auto* regions = member(value, "regions")) {
        s.regions = decodeJsonList<ScaleRegion>(*regions).value_or(std::vector<ScaleRegion>{});
    }
    return s;
}

}  // namespace

std::optional<ScaleRegion> ScaleRegion::fromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    return readScaleRegion(value);
}

std::optional<ScaleRegion> ScaleRegion::fromDom(const JsonDomValue& value) {
    if (!value.is_object()) return std::nullopt;
    return readScaleRegion(JsonDomObject(value));
}

void ScaleRegion::writeJson(JsonWriter& out) const {
    out.beginObject();
    out.field("x", x);
    out.field("y", y);
    out.field("x2", x2);
    out.field("y2", y2);
    out.field("name", name);
    out.field("unitsPerMetre", unitsPerMetre);
    out.field("scaleText", scaleText);
    if (userId) out.field("user_id", *userId);
    out.endObject();
}

bool ScaleRegion::allFinite() const {
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(x2) && std::isfinite(y2) &&
           std::isfinite(unitsPerMetre);
}

// The corners may be stored in either order, hence min and max. Edges count as inside: with x =
// 600 and x2 = 100, a px of 100 or 600 is within the horizontal range. A NaN coordinate is never
// inside.
bool ScaleRegion::contains(double px, double py) const {
    return px >= std::min(x, x2) && px <= std::max(x, x2) && py >= std::min(y, y2) &&
           py <= std::max(y, y2);
}

std::optional<PageScales> PageScales::fromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    return readPageScales(value);
}

std::optional<PageScales> PageScales::fromDom(const JsonDomValue& value) {
    if (!value.is_object()) return std::nullopt;
    return readPageScales(JsonDomObject(value));
}

// Absent or empty parts are left out, so empty scales give an object without fields, which reads
// back as empty.
void PageScales::writeJson(JsonWriter& out) const {
    out.beginObject();
    if (unitsPerMetre) out.field("unitsPerMetre", *unitsPerMetre);
    // Uses the same spelling that measureUnitsFromRawValue looks up, so units survive a write and
    // a read.
    if (units) out.field("units", rawValue(*units));
    if (!regions.empty()) {
        out.key("regions");
        out.beginArray();
        for (const auto& region : regions) region.writeJson(out);
        out.endArray();
    }
    out.endObject();
}

// An absent scale counts as finite; each region answers for its own numbers.
bool PageScales::allFinite() const {
    return (!unitsPerMetre || std::isfinite(*unitsPerMetre)) &&
           std::all_of(regions.begin(), regions.end(),
                       [](const ScaleRegion& r) { return r.allFinite(); });
}

}  // namespace kestrin
