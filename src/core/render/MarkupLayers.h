// The layers an exported page's markups are grouped in, so a viewer can show or hide each:
// "Shapes" (every shape, rulers included), "Texts", then one per trade of the pin catalogue,
// in catalogue order. Drawn in that order, they stack as the canvas does: shapes, then texts,
// then pins.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/PageAnnotations.h"
#include "render/GraphicsContext.h"
#include "render/MarkupPainter.h"

namespace kestrin::render {

// The layers' names in drawing order.
const std::vector<std::string>& markupLayerNames();

// The layer each markup belongs to, as an index into markupLayerNames.
std::size_t layerOf(const ShapeAnnotation& shape);
std::size_t layerOf(const TextAnnotation& text);
std::size_t layerOf(const PinAnnotation& pin);

// Which layers show, for an engineer who hides some while working. Every layer shows by
// default; an index past the last layer always shows.
class LayerVisibility {
public:
    bool shows(std::size_t layer) const { return layer >= 32 || !(hidden_ & bit(layer)); }
    template <typename Markup>
    bool shows(const Markup& markup) const {
        return shows(layerOf(markup));
    }
    void setShown(std::size_t layer, bool shown) {
        if (layer >= 32) return;
        hidden_ = shown ? hidden_ & ~bit(layer) : hidden_ | bit(layer);
    }
    bool allShown() const { return hidden_ == 0; }
    friend bool operator==(const LayerVisibility&, const LayerVisibility&) = default;

private:
    static std::uint32_t bit(std::size_t layer) { return std::uint32_t{1} << layer; }
    std::uint32_t hidden_ = 0;
};

// Whether layer `layer` (an index into markupLayerNames) holds any markup of `page`.
bool layerHasMarkups(const PageAnnotations& page, std::size_t layer);

// The markups of `page` in layer `layer`, in their list order.
void drawMarkupLayer(GraphicsContext& cg, const PageAnnotations& page, const MarkupLook& look,
                     std::size_t layer);

}  // namespace kestrin::render
