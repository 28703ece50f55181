// Small builders for the markups tests place on a page.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/PinAnnotation.h"
#include "model/ShapeAnnotation.h"
#include "model/TextAnnotation.h"

namespace kestrin::testing {

// A shape of `type` from (x, y) to (x2, y2), every other field at its default.
inline ShapeAnnotation shape(std::string type, double x, double y, double x2, double y2) {
    ShapeAnnotation s;
    s.type = std::move(type);
    s.x = x;
    s.y = y;
    s.x2 = x2;
    s.y2 = y2;
    return s;
}

// A plain line from (x, y) to (x2, y2).
inline ShapeAnnotation line(double x, double y, double x2, double y2) {
    return shape("line", x, y, x2, y2);
}

// A pin captioned `type` in `color` at (x, y), every other field at its default.
inline PinAnnotation pin(double x, double y, std::string type = "Outlet",
                         std::string color = "#ff3b30") {
    PinAnnotation p;
    p.x = x;
    p.y = y;
    p.type = std::move(type);
    p.color = std::move(color);
    return p;
}

// A catalogue device: a pin of `baseType` captioned `caption` at (x, y), by `author`.
inline PinAnnotation device(std::string baseType, std::string caption, double x, double y,
                            std::optional<std::int64_t> author = std::nullopt) {
    PinAnnotation p = pin(x, y, std::move(caption));
    p.baseType = std::move(baseType);
    p.userId = author;
    return p;
}

// A text of `fontSize` at (x, y), every other field at its default.
inline TextAnnotation label(std::string text, std::int64_t fontSize, double x, double y) {
    TextAnnotation t;
    t.text = std::move(text);
    t.fontSize = fontSize;
    t.x = x;
    t.y = y;
    return t;
}

}  // namespace kestrin::testing
