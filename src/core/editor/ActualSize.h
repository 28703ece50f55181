// "100 %": the sheet at its actual size on this screen. A PDF page's units are half points
// (1/144 inch); an image's are its pixels, taken at 96 to the inch, the usual reference when a
// file records no density. The screen's points per inch come from its physical size
// (`ViewState::screenPointsPerInch`); while it is unknown, 96 are assumed.
#pragma once

#include "editor/EditorState.h"

namespace kestrin::editor {

inline constexpr double kPdfPageUnitsPerInch = 144;
inline constexpr double kImagePageUnitsPerInch = 96;
inline constexpr double kAssumedScreenPointsPerInch = 96;

double pageUnitsPerInch(const EditorState& state);
// Canvas points per page unit that show the sheet at its actual size.
double actualSizeScale(const EditorState& state);

}  // namespace kestrin::editor
