// A vertex of a pen stroke or polygon, in page coordinates (page image points, origin at the
// top-left corner, y growing downwards).
#pragma once

#include <optional>

#include "model/JsonDomValue.h"
#include "model/JsonFields.h"

namespace kestrin {

class JsonWriter;

struct Point2D {
    double x = 0;
    double y = 0;

    // Strict: both "x" and "y" must be finite numbers.
    static std::optional<Point2D> fromJson(const Json& value);
    // The same from simdjson's tree (model/JsonDom.h).
    static std::optional<Point2D> fromDom(const JsonDomValue& value);
    void writeJson(JsonWriter& out) const;

    friend bool operator==(const Point2D&, const Point2D&) = default;
};

}  // namespace kestrin
