// The kinds of shape a markup can be, read once from the stored type string. Code that treats
// kinds differently switches over ShapeKind without a default, so the compiler names every
// place a new kind must be handled.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace kestrin {

enum class ShapeKind { line, arrow, ruler, rect, circle, triangle, pen, polygon };

inline constexpr std::array kAllShapeKinds{ShapeKind::line, ShapeKind::arrow,  ShapeKind::ruler,
                                           ShapeKind::rect, ShapeKind::circle, ShapeKind::triangle,
                                           ShapeKind::pen,  ShapeKind::polygon};

// The kind a stored type names exactly ("line", "arrow", "ruler", "rect", "circle",
// "triangle", "pen", "polygon"); none for anything else, which is kept but never drawn.
std::optional<ShapeKind> shapeKindOf(std::string_view type);

// The stored type of a kind.
std::string_view shapeTypeName(ShapeKind kind);

}  // namespace kestrin
