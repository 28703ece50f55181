// Markup layers placed onto the pages of a PDF, with qpdf: each layer page of a second PDF
// becomes a form XObject drawn over its page's visible box, marked as optional content in a
// layer of the given name, so any PDF viewer can show or hide it. The pages themselves stay
// as they are (content, boxes, rotation, annotations, links, text).
#pragma once

#include <QByteArray>
#include <QString>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <qpdf/QPDFObjectHandle.hh>

class QPDF;

namespace kestrin::services {

// Layer page `layerPage` (0-based) of the layers PDF goes over page `page` (0-based) of the
// base document, in layer `layer` (an index into the layer names). Placements are drawn in
// their order.
struct LayerPlacement {
    int page = 0;
    int layer = 0;
    int layerPage = 0;
};

// Opens a PDF for overlaying; nothing, with the reason, when qpdf cannot read it (damaged
// beyond repair, or it needs a password to be opened).
struct OpenedPdf {
    std::shared_ptr<QPDF> pdf;
    QString error;
};
OpenedPdf openPdfFile(const QString& path);
// Reads `bytes` in place: they must outlive the document.
OpenedPdf openPdfBytes(const QByteArray& bytes, const QString& description);

// The number of pages of an opened document.
int pdfPageCount(QPDF& pdf);

// Adds every page of `from` after the pages of `base`; nothing, or the reason it failed. The
// pages are copied lazily: `from` must stay open until `base` is written.
QString appendPages(QPDF& base, QPDF& from);

// Places the layer pages of `layers` onto `base` as described, each in its layer's optional
// content group, which the document's default view shows unless `hiddenLayers` (indexed like
// the names; shorter is fine) marks it hidden: a viewer can still turn it on. `layers` may be
// null only when there is nothing to place, and must stay open until `base` is written (its
// content is copied as it is written). Nothing, or the reason it failed.
QString placeLayers(QPDF& base, QPDF* layers, const std::vector<std::string>& layerNames,
                    const std::vector<bool>& hiddenLayers,
                    const std::vector<LayerPlacement>& placements);

// The optional content group of each layer in `layers` (indexes into `layerNames`),
// registered in the catalogue's /OCProperties (kept and extended when the document has layers
// of its own; the groups an earlier export of ours made are used again), in the default view
// on, or off where `hiddenLayers` says so.
std::map<int, QPDFObjectHandle> layerGroups(QPDF& base, const std::vector<std::string>& layerNames,
                                            const std::vector<bool>& hiddenLayers,
                                            const std::set<int>& layers);

// Sets the document information's Title and Creator.
void setDocumentInfo(QPDF& base, const QString& title, const QString& creator);

}  // namespace kestrin::services
