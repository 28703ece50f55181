// How a shape's outline is stroked: solid (the default and what every older document means),
// dashed or dotted. A shape carries it as the optional "lineStyle" field of the document,
// spelt "dashed" or "dotted"; a reader that does not know the field ignores it, and any other
// value draws solid but is kept as written.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrin {

enum class LineStyle { solid, dashed, dotted };

LineStyle parseLineStyle(const std::optional<std::string>& written);
// The field's value for a style: none for solid, which is written by leaving the field out.
std::optional<std::string> lineStyleField(LineStyle style);
// "Solid", "Dashed", "Dotted".
std::string_view lineStyleName(LineStyle style);
// Every style, in the property bar's order.
const std::vector<LineStyle>& lineStyles();
// Dash and gap lengths for a line `width` page units wide (empty for solid): dashes four
// widths long with gaps of two and a half, round dots one width apart, never shorter
// than a page unit so a hairline still shows its pattern.
std::vector<double> dashPattern(LineStyle style, double width);

}  // namespace kestrin
