// The layers an exported page's markups are grouped in, so a viewer can show or hide each:
// "Shapes" (every shape, rulers included), "Texts", then one per trade of the pin catalogue,
// in catalogue order. Drawn in that order, they stack as the canvas does: shapes, then texts,
// then pins.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "model/PageAnnotations.h"
#include "render/GraphicsContext.h"
#include "render/MarkupPainter.h"

namespace kestrin::render {

// The layers' names in drawing order.
const std::vector<std::string>& markupLayerNames();

// Whether layer `layer` (an index into markupLayerNames) holds any markup of `page`.
bool layerHasMarkups(const PageAnnotations& page, std::size_t layer);

// The markups of `page` in layer `layer`, in their list order.
void drawMarkupLayer(GraphicsContext& cg, const PageAnnotations& page, const MarkupLook& look,
                     std::size_t layer);

}  // namespace kestrin::render
