/*
 * Divides the screen's points per inch by the page's units per inch to get the zoom for actual
 * size.
 */
#include "editor/ActualSize.h"

#include <cmath>

#include "model/BlueprintPath.h"

namespace kestrin::editor {

double pageUnitsPerInch(const EditorState& state) {
    return isPdfPath(state.document.drawing.localFilePath.value_or("")) ? kPdfPageUnitsPerInch
                                                                        : kImagePageUnitsPerInch;
}

double actualSizeScale(const EditorState& state) {
    // Zero, negative, infinite or NaN falls back to 96; a PDF then gets 96 / 144, about 0.67.
    const double screen = state.view.screenPointsPerInch;
    const double points =
        std::isfinite(screen) && screen > 0 ? screen : kAssumedScreenPointsPerInch;
    return points / pageUnitsPerInch(state);
}

}  // namespace kestrin::editor
