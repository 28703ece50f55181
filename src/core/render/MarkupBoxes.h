// Where a markup's parts lie, in page coordinates: the box of a text label, the text it shows,
// a shape's corner box and a triangle's corners. The painter draws into these boxes and the editor
// hits and outlines the same ones.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "model/ShapeAnnotation.h"
#include "model/TextAnnotation.h"
#include "render/GraphicsContext.h"

namespace kestrin::render {

// The text a label shows: its text, or in "column" layout one character per line.
std::string shownText(const TextAnnotation& text);
// The same with the lines wider than the text's wrap width broken at spaces (a word wider
// than the width at the last character that fits), measured in the label's font.
std::string shownText(const TextAnnotation& text, const TextMeasurer& measurer);
// `text` with each line broken to at most `width` page units in `font`.
std::string wrappedText(std::string_view text, double width, const Font& font,
                        const TextMeasurer& measurer);

// A text in "column" layout: one character (grapheme cluster) per line, so an emoji with its
// variation selector or a letter with its combining accent stays whole. Bytes that are not
// UTF-8 stand one to a line.
std::string columnText(std::string_view text);

// The padded, upright box of a text label, laid out from its anchor (the left end of its first
// line's baseline) with the bold system font: one line per "\n" of the shown text, each
// measured on its own.
Rect textBox(const TextAnnotation& text, const TextMeasurer& measurer);
// The same box for a shown text already at hand (the painter's, once per frame and text).
Rect textBox(const TextAnnotation& text, std::string_view shown, const TextMeasurer& measurer);

// The upright box between a shape's two corner points, (x, y) and (x2, y2), whichever way
// they lie: what a rect, a circle (the inscribed ellipse) and a triangle are drawn in.
Rect cornerBox(const ShapeAnnotation& shape);

// The corners of a triangle inscribed in `bounds`, in path order. `orientation` "90", "180"
// and "270" point it right, down and left; any other value points it up.
std::array<Point, 3> triangleCorners(const Rect& bounds, std::string_view orientation);

}  // namespace kestrin::render
