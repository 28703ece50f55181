/*
 * Reads a point from either kind of JSON tree through one shared template, and writes it back as
 * an object. One unreadable coordinate gives no point at all, so a caller never sees a half-filled
 * one.
 */
#include "model/Point2D.h"

#include "model/JsonDom.h"
#include "model/JsonWriter.h"

namespace kestrin {

namespace {

template <class Object>
std::optional<Point2D> readPoint2D(const Object& value) {
    const auto x = readDouble(member(value, "x"));
    const auto y = readDouble(member(value, "y"));
    if (!x || !y) return std::nullopt;
    return Point2D{*x, *y};
}

}  // namespace

std::optional<Point2D> Point2D::fromJson(const Json& value) {
    return readPoint2D(value);
}

std::optional<Point2D> Point2D::fromDom(const JsonDomValue& value) {
    if (!value.is_object()) return std::nullopt;
    return readPoint2D(JsonDomObject(value));
}

void Point2D::writeJson(JsonWriter& out) const {
    out.beginObject();
    out.field("x", x);
    out.field("y", y);
    out.endObject();
}

}  // namespace kestrin
