#include "services/pdf/MarkupAppearancePdf.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <map>
#include <string>

#include "measuring/ScaleChoice.h"
#include "model/JsonWriter.h"

#include "render/DrawnBounds.h"
#include "render/MarkupLayers.h"
#include "render/MarkupPainter.h"
#include "services/drawing/QtGraphicsContext.h"

namespace kestrin::services {
namespace {

// Pages of one size, each begun as the next markup needs it.
class AppearanceWriter {
public:
    explicit AppearanceWriter(QBuffer& buffer) : writer_(&buffer) { writer_.setResolution(72); }

    // A fresh page of `size` points to draw one markup on; false when none can be made.
    bool beginPage(const QSizeF& size) {
        if (size != size_) {
            if (!writer_.setPageSize(
                    QPageSize(size, QPageSize::Point, {}, QPageSize::ExactMatch))) {
                return false;
            }
            writer_.setPageMargins(QMarginsF(0, 0, 0, 0));
            size_ = size;
        }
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
    bool end() { return pages_ == 0 || painter_.end(); }

private:
    QPdfWriter writer_;
    QPainter painter_;
    QSizeF size_;
    int pages_ = 0;
};

// A markup moved to the origin by `anchor`, with no author: what its appearance depends on
// besides its place, as the document writes it.
template <typename Markup>
std::string appearanceKey(MarkupKind kind, Markup markup, render::Point anchor,
                          const render::MarkupLook& look, QSizeF page) {
    // Only a shape's measures depend on the scale: the one its first point takes.
    std::optional<measuring::MeasureScale> scale;
    if constexpr (std::is_same_v<Markup, ShapeAnnotation>) {
        scale = measuring::scaleOfShape(look.pageScales, look.scaleRatio, markup).scale;
    }
    markup.userId.reset();
    if constexpr (std::is_same_v<Markup, ShapeAnnotation>) {
        markup.x2 -= anchor.x;
        markup.y2 -= anchor.y;
        if (markup.points) {
            for (Point2D& point : *markup.points) {
                point.x -= anchor.x;
                point.y -= anchor.y;
            }
        }
    }
    markup.x -= anchor.x;
    markup.y -= anchor.y;
    JsonWriter out;
    out.value(static_cast<std::int64_t>(kind));
    out.value(scale && scale->usable() ? *scale->unitsPerMetre : -1);
    out.value(rawValue(scale ? scale->units : MeasureUnits::metres));
    out.value(page.width());
    out.value(page.height());
    markup.writeJson(out);
    return out.take();
}

render::Point anchorOf(const ShapeAnnotation& shape) {
    if (shape.points && !shape.points->empty()) {
        return {shape.points->front().x, shape.points->front().y};
    }
    return {shape.x, shape.y};
}

template <typename Markup>
render::Point anchorOf(const Markup& markup) {
    return {markup.x, markup.y};
}

// An appearance drawn once, for the markups that look alike elsewhere.
struct Drawn {
    int page = 0;
    render::Rect bounds;
    render::Point anchor;
};

}  // namespace

MarkupAppearancePages markupAppearancePdf(const std::vector<QSizeF>& pageImageSizes,
                                          const PageMap& pages,
                                          std::optional<double> drawingRatio) {
    MarkupAppearancePages result;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    AppearanceWriter writer(buffer);
    bool pageDrawnOn = true;  // whether the last page begun holds a markup
    std::map<std::string, Drawn> drawnAlike;
    for (const auto& entry : pages) {
        const std::int64_t number = entry.first;
        const PageAnnotations& page = entry.second;
        if (number < 1 || static_cast<std::size_t>(number) > pageImageSizes.size()) continue;
        const QSizeF& size = pageImageSizes[static_cast<std::size_t>(number - 1)];
        const render::MarkupLook look = render::MarkupLook::exported(drawingRatio).onPage(page);
        // Draws one markup on a page of its own and notes it when it drew anything; a page
        // left blank is used by the next markup. A markup that looks like one drawn before
        // (the same but for its place) takes that one's appearance, moved.
        const auto draw = [&](MarkupKind kind, std::size_t index, const auto& markup) {
            const std::size_t layer = render::layerOf(markup);
            const render::Point anchor = anchorOf(markup);
            const std::string key = appearanceKey(kind, markup, anchor, look, size);
            if (const auto found = drawnAlike.find(key); found != drawnAlike.end()) {
                const Drawn& alike = found->second;
                render::Rect bounds = alike.bounds;
                bounds.x += anchor.x - alike.anchor.x;
                bounds.y += anchor.y - alike.anchor.y;
                result.markups.push_back(
                    {number, kind, index, layer, bounds, alike.page, alike.bounds});
                return;
            }
            if (pageDrawnOn || writer.pageSize() != size) {
                if (!writer.beginPage(size)) {
                    result.failed = true;
                    return;
                }
                pageDrawnOn = false;
            }
            QtGraphicsContext context(writer.painter());
            render::DrawnBounds drawn(context);
            if constexpr (std::is_same_v<std::decay_t<decltype(markup)>, ShapeAnnotation>) {
                render::drawShape(drawn, markup, look);
            } else if constexpr (std::is_same_v<std::decay_t<decltype(markup)>, TextAnnotation>) {
                render::drawText(drawn, markup, look);
            } else {
                render::drawPin(drawn, markup, look);
            }
            if (const auto bounds = drawn.bounds()) {
                result.markups.push_back(
                    {number, kind, index, layer, *bounds, writer.pages() - 1, *bounds});
                drawnAlike.emplace(key, Drawn{writer.pages() - 1, *bounds, anchor});
                pageDrawnOn = true;
            }
        };
        for (std::size_t i = 0; i < page.shapes.size() && !result.failed; ++i) {
            draw(MarkupKind::shape, i, page.shapes[i]);
        }
        for (std::size_t i = 0; i < page.texts.size() && !result.failed; ++i) {
            draw(MarkupKind::text, i, page.texts[i]);
        }
        for (std::size_t i = 0; i < page.pins.size() && !result.failed; ++i) {
            draw(MarkupKind::pin, i, page.pins[i]);
        }
        if (result.failed) break;
    }
    if (!writer.end() || result.failed) return {{}, {}, true};
    if (!result.markups.empty()) result.pdf = bytes;
    return result;
}

}  // namespace kestrin::services
