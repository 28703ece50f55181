/*
 * Draws the shapes, texts and pins of a page map into one in-memory PDF, each on a page of its
 * own, and lists which PDF page holds which markup and the bounds it drew. AppearanceWriter holds
 * the PDF writer and painter and begins pages on request; markupAppearancePdf walks the map, asks
 * for a page when the last one is used or has another size, and records what was drawn. A page
 * that cannot be begun, or a PDF that cannot be ended, discards the whole result.
 */
#include "services/MarkupAppearancePdf.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "render/DrawnBounds.h"
#include "render/MarkupLayers.h"
#include "render/MarkupPainter.h"
#include "services/QtGraphicsContext.h"

namespace kestrin::services {
namespace {

// Pages of one size, each begun as the next markup needs it.
class AppearanceWriter {
public:
    // At 72 dots per inch one painter unit is one point, so markups are drawn in point coordinates
    // without scaling.
    explicit AppearanceWriter(QBuffer& buffer) : writer_(&buffer) { writer_.setResolution(72); }

    // A fresh page of `size` points to draw one markup on; false when none can be made.
    bool beginPage(const QSizeF& size) {
        // The writer applies a page size to the next page begun, so it has to be set before
        // begin() or newPage().
        if (size != size_) {
            if (!writer_.setPageSize(
                    QPageSize(size, QPageSize::Point, {}, QPageSize::ExactMatch))) {
                return false;
            }
            writer_.setPageMargins(QMarginsF(0, 0, 0, 0));
            size_ = size;
        }
        // QPainter::begin opens the first page itself; newPage() is only for the pages after it.
        if (pages_ == 0) {
            if (!painter_.begin(&writer_)) return false;
        } else if (!writer_.newPage()) {
            return false;
        }
        ++pages_;
        return true;
    }

    QPainter& painter() { return painter_; }
    const QSizeF& pageSize() const { return size_; }
    int pages() const { return pages_; }
    // Ending a painter that was never begun returns false, so a run without pages counts as
    // success here.
    bool end() { return pages_ == 0 || painter_.end(); }

private:
    QPdfWriter writer_;
    QPainter painter_;
    QSizeF size_;
    int pages_ = 0;
};

}  // namespace

MarkupAppearancePages markupAppearancePdf(const std::vector<QSizeF>& pageImageSizes,
                                          const PageMap& pages, const PageScale& scaleOf) {
    MarkupAppearancePages result;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    AppearanceWriter writer(buffer);
    bool pageDrawnOn = true;  // whether the last page begun holds a markup
    for (const auto& [number, page] : pages) {
        if (number < 1 || static_cast<std::size_t>(number) > pageImageSizes.size()) continue;
        const QSizeF& size = pageImageSizes[static_cast<std::size_t>(number - 1)];
        const render::MarkupLook look = render::MarkupLook::exported(scaleOf(number));
        // Draws one markup on a page of its own and notes it when it drew anything; a page
        // left blank is used by the next markup.
        const auto draw = [&](MarkupKind kind, std::size_t index, std::size_t layer,
                              const auto& paint) {
            // The size test can leave a blank page behind: when a markup draws nothing and the
            // next needs another size, the blank one stays in the PDF with no entry in the list.
            if (pageDrawnOn || writer.pageSize() != size) {
                if (!writer.beginPage(size)) {
                    result.failed = true;
                    return;
                }
                pageDrawnOn = false;
            }
            QtGraphicsContext context(writer.painter());
            render::DrawnBounds drawn(context);
            paint(drawn);
            if (const auto bounds = drawn.bounds()) {
                result.markups.push_back({number, kind, index, layer, *bounds, writer.pages() - 1});
                pageDrawnOn = true;
            }
        };
        // The lambda can only return from itself, so each loop tests the failed flag to stop.
        for (std::size_t i = 0; i < page.shapes.size() && !result.failed; ++i) {
            draw(MarkupKind::shape, i, render::layerOf(page.shapes[i]),
                 [&](render::GraphicsContext& cg) { render::drawShape(cg, page.shapes[i], look); });
        }
        for (std::size_t i = 0; i < page.texts.size() && !result.failed; ++i) {
            draw(MarkupKind::text, i, render::layerOf(page.texts[i]),
                 [&](render::GraphicsContext& cg) { render::drawText(cg, page.texts[i], look); });
        }
        for (std::size_t i = 0; i < page.pins.size() && !result.failed; ++i) {
            draw(MarkupKind::pin, i, render::layerOf(page.pins[i]),
                 [&](render::GraphicsContext& cg) { render::drawPin(cg, page.pins[i], look); });
        }
        if (result.failed) break;
    }
    // end() comes first so that the PDF is completed in the buffer before its bytes are taken.
    if (!writer.end() || result.failed) return {{}, {}, true};
    if (!result.markups.empty()) result.pdf = bytes;
    return result;
}

}  // namespace kestrin::services
