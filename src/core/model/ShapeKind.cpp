/*
 * Translates between shape kinds and their stored type strings; the reverse lookup tries each
 * kind's name, so the two directions cannot disagree.
 */
#include "model/ShapeKind.h"

namespace kestrin {

std::optional<ShapeKind> shapeKindOf(std::string_view type) {
    // Only kinds listed in kAllShapeKinds can be found, so a new enumerator must be added there as
    // well as to the switch below.
    for (const ShapeKind kind : kAllShapeKinds) {
        if (shapeTypeName(kind) == type) return kind;
    }
    return std::nullopt;
}

std::string_view shapeTypeName(ShapeKind kind) {
    switch (kind) {
        case ShapeKind::line:
            return "line";
        case ShapeKind::arrow:
            return "arrow";
        case ShapeKind::ruler:
            return "ruler";
        case ShapeKind::rect:
            return "rect";
        case ShapeKind::circle:
            return "circle";
        case ShapeKind::triangle:
            return "triangle";
        case ShapeKind::pen:
            return "pen";
        case ShapeKind::polygon:
            return "polygon";
    }
    return "line";
}

}  // namespace kestrin
