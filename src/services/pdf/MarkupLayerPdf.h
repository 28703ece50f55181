// The markups of a drawing as a PDF of layer pages, vector throughout: for each page with
// markups, one page per layer that holds any (shapes, texts, each trade's pins), the size of
// the page image in points, drawn by the one markup painter. Texts stay text; colour symbols
// are images. PdfOverlay places these pages over the blueprint's own.
#pragma once

#include <QByteArray>
#include <QSizeF>
#include <vector>

#include "model/PageAnnotations.h"
#include "services/pdf/PdfOverlay.h"

namespace kestrin::services {

struct MarkupLayerPages {
    QByteArray pdf;  // empty when no page has markups
    std::vector<LayerPlacement> placements;
};

// `pageImageSizes[i]` is the size in points of page i + 1's page image (the markups'
// coordinate space); markups of pages beyond them are left out. Empty when the PDF cannot be
// written.
MarkupLayerPages markupLayerPdf(const std::vector<QSizeF>& pageImageSizes, const PageMap& pages,
                                std::optional<double> scaleRatio);

}  // namespace kestrin::services
