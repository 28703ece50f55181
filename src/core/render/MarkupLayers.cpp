/*
 * Sorts a page's markups into numbered layers and draws one layer at a time. Shapes and texts have
 * fixed indices; a pin's index comes from looking up its trade in the name list, so that list
 * decides both the numbering and where a pin lands. Drawing and the emptiness test share this
 * lookup.
 */
#include "render/MarkupLayers.h"

#include <algorithm>

#include "model/PinCatalog.h"

namespace kestrin::render {
namespace {

// These must match the positions in markupLayerNames: its list starts with "Shapes" and "Texts",
// so the first trade stands at index 2.
constexpr std::size_t kShapesLayer = 0;
constexpr std::size_t kTextsLayer = 1;
constexpr std::size_t kFirstTradeLayer = 2;

bool inLayer(const PinAnnotation& pin, std::size_t layer) {
    return layerOf(pin) == layer;
}

}  // namespace

std::size_t layerOf(const ShapeAnnotation&) {
    return kShapesLayer;
}

std::size_t layerOf(const TextAnnotation&) {
    return kTextsLayer;
}

std::size_t layerOf(const PinAnnotation& pin) {
    const std::string_view trade = PinCatalog::tradeOf(pin.baseType);
    const auto& names = markupLayerNames();
    for (std::size_t layer = kFirstTradeLayer; layer < names.size(); ++layer) {
        if (names[layer] == trade) return layer;
    }
    // A pin whose trade matches no name still gets a layer, the first trade's, so it isn't dropped
    // from a layered export.
    return kFirstTradeLayer;
}

const std::vector<std::string>& markupLayerNames() {
    // Built once, on the first call; later calls return the same vector, so references to it stay
    // valid.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all{"Shapes", "Texts"};
        for (const auto& category : PinCatalog::categories()) {
            all.emplace_back(PinCatalog::tradeName(category));
        }
        return all;
    }();
    return names;
}

bool layerHasMarkups(const PageAnnotations& page, std::size_t layer) {
    if (layer == kShapesLayer) return !page.shapes.empty();
    if (layer == kTextsLayer) return !page.texts.empty();
    return std::any_of(page.pins.begin(), page.pins.end(),
                       [&](const PinAnnotation& pin) { return inLayer(pin, layer); });
}

void drawMarkupLayer(GraphicsContext& cg, const PageAnnotations& page, const MarkupLook& given,
                     std::size_t layer) {
    const MarkupLook look = given.onPage(page);
    if (layer == kShapesLayer) {
        for (const auto& shape : page.shapes) drawShape(cg, shape, look);
    } else if (layer == kTextsLayer) {
        for (const auto& text : page.texts) drawText(cg, text, look);
    } else if (layer >= kFirstTradeLayer && layer < markupLayerNames().size()) {
        for (const auto& pin : page.pins) {
            if (inLayer(pin, layer)) drawPin(cg, pin, look);
        }
    }
}

}  // namespace kestrin::render
