// Small builders for the markups tests place on a page.
#pragma once

#include <string>

#include "model/ShapeAnnotation.h"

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

}  // namespace kestrin::testing
