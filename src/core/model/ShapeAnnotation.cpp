/*
 * Reads, writes, checks and compares a geometric markup. Both readers confirm that the value is an
 * object and then share one template, which by itself never fails: a field that cannot be read
 * falls back to the struct's default. Fields without a default stay absent, and writeJson leaves
 * their keys out, so absence survives reading and writing.
 */
#include "model/ShapeAnnotation.h"

#include <cmath>

#include "model/JsonDom.h"
#include "model/JsonList.h"
#include "model/JsonWriter.h"
#include "model/UnicodeText.h"

namespace kestrin {

namespace {

template <class Object>
std::optional<ShapeAnnotation> readShapeAnnotation(const Object& value) {
    ShapeAnnotation s;
    // Each value_or names the field itself as the fallback, so the defaults live only in the
    // struct: {"type": "rect"} gives a rect coloured "#ff3b30" with line width 3.
    s.type = readString(member(value, "type")).value_or(s.type);
    s.x = readDouble(member(value, "x")).value_or(s.x);
    s.y = readDouble(member(value, "y")).value_or(s.y);
    s.x2 = readDouble(member(value, "x2")).value_or(s.x2);
    s.y2 = readDouble(member(value, "y2")).value_or(s.y2);
    // Without the key, points stays absent, which is not the same as an empty list: writeJson
    // writes an empty array for the latter, and the comparison tells the two apart.
    if (const auto* points = member(value, "points")) s.points = decodeJsonList<Point2D>(*points);
    s.color = readString(member(value, "color")).value_or(s.color);
    s.fill = readBool(member(value, "fill")).value_or(s.fill);
    s.isClosed = readBool(member(value, "isClosed")).value_or(s.isClosed);
    s.orientation = readString(member(value, "orientation")).value_or(s.orientation);
    s.rotation = readDouble(member(value, "rotation")).value_or(s.rotation);
    s.lineWidth = readDouble(member(value, "lineWidth")).value_or(s.lineWidth);
    s.lineStyle = readString(member(value, "lineStyle"));
    s.userId = decodeIntValue(member(value, "user_id"));
    return s;
}

}  // namespace

std::optional<ShapeAnnotation> ShapeAnnotation::fromJson(const Json& value) {
    // The template accepts whatever it can read, so this check is what keeps a number or an array
    // from becoming a default line.
    if (!value.is_object()) return std::nullopt;
    return readShapeAnnotation(value);
}

std::optional<ShapeAnnotation> ShapeAnnotation::fromDom(const JsonDomValue& value) {
    if (!value.is_object()) return std::nullopt;
    return readShapeAnnotation(JsonDomObject(value));
}

void ShapeAnnotation::writeJson(JsonWriter& out) const {
    out.beginObject();
    out.field("type", type);
    out.field("x", x);
    out.field("y", y);
    out.field("x2", x2);
    out.field("y2", y2);
    if (points) {
        out.key("points");
        out.beginArray();
        for (const auto& p : *points) p.writeJson(out);
        out.endArray();
    }
    out.field("color", color);
    out.field("fill", fill);
    out.field("isClosed", isClosed);
    out.field("orientation", orientation);
    out.field("rotation", rotation);
    out.field("lineWidth", lineWidth);
    if (lineStyle) out.field("lineStyle", *lineStyle);
    if (userId) out.field("user_id", *userId);
    out.endObject();
}

bool ShapeAnnotation::allFinite() const {
    // The corner fields are tested for pens and polygons too, and the points for whatever type
    // holds them, because writeJson writes both without regard to the type.
    if (!(std::isfinite(x) && std::isfinite(y) && std::isfinite(x2) && std::isfinite(y2) &&
          std::isfinite(rotation) && std::isfinite(lineWidth))) {
        return false;
    }
    if (points) {
        for (const auto& p : *points) {
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
        }
    }
    return true;
}

bool ShapeAnnotation::isPointBased() const {
    return unicode::canonicallyEqual(type, "pen") || unicode::canonicallyEqual(type, "polygon");
}

bool operator==(const ShapeAnnotation& a, const ShapeAnnotation& b) {
    using unicode::canonicallyEqual;
    // Numbers are compared exactly, with no tolerance, so a shape holding a NaN is not even equal
    // to itself. The line style is compared byte for byte, unlike type, colour and orientation.
    return canonicallyEqual(a.type, b.type) && a.x == b.x && a.y == b.y && a.x2 == b.x2 &&
           a.y2 == b.y2 && a.points == b.points && canonicallyEqual(a.color, b.color) &&
           a.fill == b.fill && a.isClosed == b.isClosed &&
           canonicallyEqual(a.orientation, b.orientation) && a.rotation == b.rotation &&
           a.lineWidth == b.lineWidth && a.lineStyle == b.lineStyle && a.userId == b.userId;
}

}  // namespace kestrin
