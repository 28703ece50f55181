/*
 * Walks the pages in map order and, for each layer that holds something, adds one PDF page sized
 * like that page's image and draws the layer on it. A placement recorded beside each drawn page
 * ties the blueprint page and the layer to the index of the page written. The PDF is built in
 * memory and handed over after the painter has ended; a failure on the way returns an empty
 * result.
 */
#include "services/pdf/MarkupLayerPdf.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "render/MarkupLayers.h"
#include "services/drawing/QtGraphicsContext.h"

namespace kestrin::services {

MarkupLayerPages markupLayerPdf(const std::vector<QSizeF>& pageImageSizes, const PageMap& pages,
                                std::optional<double> scaleRatio) {
    MarkupLayerPages layers;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    QPainter painter;
    const render::MarkupLook look = render::MarkupLook::exported(scaleRatio);
    const std::size_t layerCount = render::markupLayerNames().size();
    int written = 0;
    for (const auto& [number, page] : pages) {
        if (number < 1 || static_cast<std::size_t>(number) > pageImageSizes.size()) continue;
        const QSizeF& size = pageImageSizes[static_cast<std::size_t>(number - 1)];
        for (std::size_t layer = 0; layer < layerCount; ++layer) {
            if (!render::layerHasMarkups(page, layer)) continue;
            // A size no PDF page can have fails the layers: they would not fit their page.
            if (!writer.setPageSize(QPageSize(size, QPageSize::Point, {}, QPageSize::ExactMatch))) {
                return {};
            }
            writer.setPageMargins(QMarginsF(0, 0, 0, 0));
            // begin() opens the first page and newPage() each later one, both with the size set
            // just before, so size and margins must come first.
            if (written == 0) {
                if (!painter.begin(&writer)) return {};
            } else if (!writer.newPage()) {
                return {};
            }
            QtGraphicsContext context(painter);
            render::drawMarkupLayer(context, page, look, layer);
            layers.placements.push_back(
                {static_cast<int>(number - 1), static_cast<int>(layer), written});
            ++written;
        }
    }
    if (written == 0) return {};
    painter.end();
    layers.pdf = bytes;
    return layers;
}

}  // namespace kestrin::services
