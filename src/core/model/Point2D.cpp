/*
 * Decodes a vertex only when both coordinates are readable, so a caller gets a whole point or
 * nothing, and writes it back under the same keys.
 */
#include "model/Point2D.h"

#include "model/JsonWriter.h"

namespace kestrin {

std::optional<Point2D> Point2D::fromJson(const Json& value) {
    const auto x = readDouble(member(value, "x"));
    const auto y = readDouble(member(value, "y"));
    if (!x || !y) return std::nullopt;
    return Point2D{*x, *y};
}

void Point2D::writeJson(JsonWriter& out) const {
    out.beginObject();
    out.field("x", x);
    out.field("y", y);
    out.endObject();
}

}  // namespace kestrin
