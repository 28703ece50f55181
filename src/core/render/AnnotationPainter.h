// How a page's markups look in the exported PDF: shapes, then texts, then pins, painted
// through a GraphicsContext whose user space is page coordinates. Photos are not drawn.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "model/PageAnnotations.h"
#include "render/GraphicsContext.h"

namespace kestrin::render {

// `scaleRatio` is the drawing's scale in page units per metre, absent when not calibrated;
// only ruler labels use it. Every element is drawn between save() and restore(), so the
// context comes back as it was given.
void drawAnnotations(GraphicsContext& cg, const PageAnnotations& annotations,
                     std::optional<double> scaleRatio);

// A text in "column" layout: one character (grapheme cluster) per line, so an emoji with its
// variation selector or a letter with its combining accent stays whole. Bytes that are not
// UTF-8 stand one to a line.
std::string columnText(std::string_view text);

// The corners of a triangle inscribed in `bounds`, in path order. `orientation` "90", "180"
// and "270" point it right, down and left; any other value points it up.
std::array<Point, 3> triangleCorners(const Rect& bounds, std::string_view orientation);

}  // namespace kestrin::render
