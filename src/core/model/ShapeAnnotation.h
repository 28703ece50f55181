// A geometric markup: line, arrow, ruler, rect, circle, triangle (two corner points), or a pen
// stroke or polygon (its points).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/JsonDomValue.h"
#include "model/JsonFields.h"
#include "model/Point2D.h"

namespace kestrin {

class JsonWriter;

struct ShapeAnnotation {
    std::string type = "line";
    double x = 0;  // first corner or start point
    double y = 0;
    double x2 = 0;  // opposite corner or end point
    double y2 = 0;
    std::optional<std::vector<Point2D>> points;  // "pen" and "polygon" vertices in order
    std::string color = "#ff3b30";
    bool fill = false;
    bool isClosed = false;
    std::string orientation = "0";  // which way a triangle points
    double rotation = 0;            // degrees about the centre of the two corner points
    double lineWidth = 3.0;
    // "dashed" or "dotted" (model/LineStyle); absent for solid. Written after "lineWidth".
    std::optional<std::string> lineStyle;
    std::optional<std::int64_t> userId;

    // Tolerant: fails only when `value` is not an object. One unreadable point drops
    // `points` as a whole and keeps the shape.
    static std::optional<ShapeAnnotation> fromJson(const Json& value);
    // The same from simdjson's tree (model/JsonDom.h).
    static std::optional<ShapeAnnotation> fromDom(const JsonDomValue& value);
    void writeJson(JsonWriter& out) const;
    bool allFinite() const;

    // True for the types whose geometry is `points` ("pen", "polygon").
    bool isPointBased() const;

    friend bool operator==(const ShapeAnnotation& a, const ShapeAnnotation& b);
};

}  // namespace kestrin
