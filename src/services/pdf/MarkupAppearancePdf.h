// Each markup of a drawing drawn by the one markup painter on a PDF page of its own, the size
// of its page's page image in points (the markups' own coordinate space), with the box of what
// it drew. Markups that look alike but for their place (a device type's pins with one caption,
// shapes of one size) share the page of the first of them. Those pages become the appearances of
// the markups' PDF annotations (services/PdfMarkupAnnotations), so every viewer shows each markup
// as the canvas does.
#pragma once

#include <QByteArray>
#include <QSizeF>
#include <cstddef>
#include <optional>
#include <vector>

#include "model/PageAnnotations.h"
#include "render/GraphicsContext.h"

namespace kestrin::services {

enum class MarkupKind { shape, text, pin };

// One drawn markup: page `pageNumber`'s `kind` list's element `index`, whose appearance is
// page `appearancePage` (0-based) of the appearances' PDF, its own drawing within `bounds`
// (page units) or, where it shares the page, that drawing moved to `bounds`.
struct DrawnMarkup {
    std::int64_t pageNumber = 1;
    MarkupKind kind = MarkupKind::shape;
    std::size_t index = 0;
    std::size_t layer = 0;  // an index into render::markupLayerNames
    render::Rect bounds;
    int appearancePage = 0;
    render::Rect appearanceBounds;  // the box of the drawing on that page
};

struct MarkupAppearancePages {
    QByteArray pdf;  // empty when no markup drew anything
    std::vector<DrawnMarkup> markups;
    bool failed = false;  // a page size no PDF page can have, or the writer failed
};

// `pageImageSizes[i]` is the size in points of page i + 1's page image; markups of pages
// beyond them are left out, and so are markups that draw nothing (a pen stroke of one point).
// Shapes, then texts, then pins, each list in order, page by page. Measures read as on the
// canvas: at the scale their first point takes (measuring/ScaleChoice), `drawingRatio` (page
// units per metre, none when not calibrated) where the page has no scale of its own.
MarkupAppearancePages markupAppearancePdf(const std::vector<QSizeF>& pageImageSizes,
                                          const PageMap& pages, std::optional<double> drawingRatio);

}  // namespace kestrin::services
