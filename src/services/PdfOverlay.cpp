/*
 * Opens PDFs with qpdf, joins their pages and draws markup layers over them as optional content.
 * overlayLayers() first registers a group for each layer in use, then copies each layer page into
 * the base document as a form, and gathers per page the content that draws those forms. Only then
 * is that content added to the pages and the result written to memory. qpdf reports failure by
 * throwing, and the functions that open, append and overlay turn this into an error text. The base
 * document is changed in place, so a failure partway can leave it altered.
 */
#include "services/PdfOverlay.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <map>

namespace kestrin::services {
namespace {

QString what(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

// With warnings suppressed, qpdf does not print the problems it repairs in a damaged file; errors
// it cannot get past are still thrown.
std::shared_ptr<QPDF> quietPdf() {
    auto pdf = std::make_shared<QPDF>();
    pdf->setSuppressWarnings(true);
    return pdf;
}

QPDFObjectHandle text(const QString& value) {
    return QPDFObjectHandle::newUnicodeString(value.toStdString());
}

// The optional content group of each layer name in use, registered in the catalogue's
// /OCProperties (kept and extended when the document has layers of its own), all shown.
std::map<int, QPDFObjectHandle> addLayerGroups(QPDF& base, const std::vector<std::string>& names,
                                               const std::vector<LayerPlacement>& placements) {
    std::map<int, QPDFObjectHandle> groups;
    for (const LayerPlacement& placement : placements) {
        // Placements of one layer on many pages share a single group, so one switch in the viewer
        // acts on them together. A name that no placement uses gets no group.
        if (groups.count(placement.layer)) continue;
        auto group = QPDFObjectHandle::newDictionary();
        group.replaceKey("/Type", QPDFObjectHandle::newName("/OCG"));
        group.replaceKey("/Name", QPDFObjectHandle::newUnicodeString(
                                      names.at(static_cast<std::size_t>(placement.layer))));
        // The group is made indirect because the catalogue and the forms must refer to the same
        // object, not to copies of it.
        groups.emplace(placement.layer, base.makeIndirectObject(group));
    }
    // Without placements the catalogue is left untouched.
    if (groups.empty()) return groups;

    QPDFObjectHandle root = base.getRoot();
    QPDFObjectHandle properties = root.getKey("/OCProperties");
    if (!properties.isDictionary()) {
        properties = QPDFObjectHandle::newDictionary();
        // The handle still refers to the dictionary just stored, so keys set through it later end
        // up in the document. The arrays below rely on the same.
        root.replaceKey("/OCProperties", properties);
    }
    QPDFObjectHandle all = properties.getKey("/OCGs");
    if (!all.isArray()) {
        all = QPDFObjectHandle::newArray();
        properties.replaceKey("/OCGs", all);
    }
    QPDFObjectHandle defaults = properties.getKey("/D");
    if (!defaults.isDictionary()) {
        defaults = QPDFObjectHandle::newDictionary();
        properties.replaceKey("/D", defaults);
    }
    QPDFObjectHandle order = defaults.getKey("/Order");
    if (!order.isArray()) {
        order = QPDFObjectHandle::newArray();
        defaults.replaceKey("/Order", order);
    }
    QPDFObjectHandle on = defaults.getKey("/ON");
    if (!on.isArray()) {
        on = QPDFObjectHandle::newArray();
        defaults.replaceKey("/ON", on);
    }
    // The map runs by layer index, so placements that use layers 2, 0 and 2 list layer 0 before
    // layer 2, after entries the document already had.
    for (const auto& [layer, group] : groups) {
        all.appendItem(group);
        order.appendItem(group);
        on.appendItem(group);
    }
    return groups;
}

// Replaces only the title and creator; other entries of an existing information dictionary stay.
void setDocumentInfo(QPDF& base, const QString& title, const QString& creator) {
    QPDFObjectHandle trailer = base.getTrailer();
    QPDFObjectHandle info = trailer.getKey("/Info");
    if (!info.isDictionary()) {
        info = base.makeIndirectObject(QPDFObjectHandle::newDictionary());
        trailer.replaceKey("/Info", info);
    }
    info.replaceKey("/Title", text(title));
    info.replaceKey("/Creator", text(creator));
}

// Adds `form` to the page's resources under a name no resource of the page uses yet.
std::string addForm(QPDFPageObjectHelper& page, QPDFObjectHandle form) {
    // Passing true gives the page its own copy of resources that are inherited or shared, so the
    // new form does not turn up on other pages.
    QPDFObjectHandle resources = page.getAttribute("/Resources", true);
    if (!resources.isDictionary()) {
        resources = QPDFObjectHandle::newDictionary();
        page.getObjectHandle().replaceKey("/Resources", resources);
    }
    int suffix = 1;
    // Numbering starts at 1: the first form on a page is normally /KdLayer1, the next /KdLayer2,
    // and a number already taken is skipped.
    const std::string name = resources.getUniqueResourceName("/KdLayer", suffix);
    QPDFObjectHandle xobjects = resources.getKey("/XObject");
    if (!xobjects.isDictionary()) {
        xobjects = QPDFObjectHandle::newDictionary();
        resources.replaceKey("/XObject", xobjects);
    } else if (xobjects.isIndirect()) {
        // Shared between pages: this page gets its own copy to add to.
        xobjects = xobjects.shallowCopy();
        resources.replaceKey("/XObject", xobjects);
    }
    xobjects.replaceKey(name, form);
    return name;
}

}  // namespace

OpenedPdf openPdfFile(const QString& path) {
    try {
        auto pdf = quietPdf();
        const QByteArray file = path.toLocal8Bit();
        pdf->processFile(file.constData());
        // Reads the page tree now, so that a broken one fails here, inside the try, and not at a
        // later call.
        pdf->getAllPages();
        return {pdf, {}};
    } catch (const std::exception& error) {
        return {nullptr, what(error)};
    }
}

OpenedPdf openPdfBytes(const QByteArray& bytes, const QString& description) {
    try {
        auto pdf = quietPdf();
        // The description stands in for a file name in qpdf's error messages.
        pdf->processMemoryFile(description.toStdString().c_str(), bytes.constData(),
                               static_cast<std::size_t>(bytes.size()));
        pdf->getAllPages();
        return {pdf, {}};
    } catch (const std::exception& error) {
        return {nullptr, what(error)};
    }
}

int pdfPageCount(QPDF& pdf) {
    return static_cast<int>(pdf.getAllPages().size());
}

// Pages are added one by one, so those added before a failure remain in `base`.
QString appendPages(QPDF& base, QPDF& from) {
    try {
        QPDFPageDocumentHelper pages(base);
        for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(from).getAllPages()) {
            pages.addPage(page, false);
        }
        return {};
    } catch (const std::exception& error) {
        return what(error);
    }
}

OverlayResult overlayLayers(QPDF& base, const QByteArray& layersPdf,
                            const std::vector<std::string>& layerNames,
                            const std::vector<LayerPlacement>& placements, const QString& title,
                            const QString& creator) {
    try {
        // Declared outside the block so that the layers document lives until the writer has run:
        // the copied forms still read their stream data from it.
        OpenedPdf layers;
        std::vector<QPDFPageObjectHelper> layerPages;
        if (!placements.empty()) {
            layers = openPdfBytes(layersPdf, QStringLiteral("markup layers"));
            if (!layers.pdf) return {{}, layers.error};
            layerPages = QPDFPageDocumentHelper(*layers.pdf).getAllPages();
        }
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(base).getAllPages();
        const std::map<int, QPDFObjectHandle> groups = addLayerGroups(base, layerNames, placements);

        std::map<int, std::string> drawn;  // page → content that places its layers
        for (const LayerPlacement& placement : placements) {
            // at() throws for an index out of range, and so does a negative one, which the cast
            // makes huge. The catch below turns this into an error result.
            QPDFPageObjectHelper& page = pages.at(static_cast<std::size_t>(placement.page));
            QPDFPageObjectHelper layerPage =
                layerPages.at(static_cast<std::size_t>(placement.layerPage));
            QPDFObjectHandle form = base.copyForeignObject(layerPage.getFormXObjectForPage(false));
            // Ties the form to its group, so hiding the layer in a viewer hides this form.
            form.getDict().replaceKey("/OC", groups.at(placement.layer));
            const std::string name = addForm(page, form);
            // The visible box, with the page's rotation and user unit undone, so the layer
            // stands as the page is shown.
            const QPDFObjectHandle::Rectangle box =
                page.getCropBox(false, false).getArrayAsRectangle();
            // The form is fitted into the box, smaller or larger as needed, and the text that
            // draws it is added to the page's earlier ones, so later placements lie on top.
            drawn[placement.page] += page.placeFormXObject(form, name, box, true, true, true);
        }
        // Done once per page, after its placements are gathered, so a page with three layers is
        // still wrapped in a single q and Q pair.
        for (const auto& [index, content] : drawn) {
            QPDFPageObjectHelper& page = pages.at(static_cast<std::size_t>(index));
            // The page's own content keeps its graphics state to itself.
            page.addPageContents(QPDFObjectHandle::newStream(&base, "q\n"), true);
            // The page now reads q, its own content, Q, then the layers. The leading line break
            // keeps Q apart from the last token of the page's content.
            page.addPageContents(QPDFObjectHandle::newStream(&base, "\nQ\n" + content), false);
        }
        setDocumentInfo(base, title, creator);

        QPDFWriter writer(base);
        // The output must be chosen before write(), and the buffer can be fetched only after it.
        writer.setOutputMemory();
        writer.write();
        const auto buffer = writer.getBufferSharedPointer();
        // QByteArray copies the bytes, so the result does not depend on qpdf's buffer.
        return {QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()),
                           static_cast<qsizetype>(buffer->getSize())),
                {}};
    } catch (const std::exception& error) {
        return {{}, what(error)};
    }
}

}  // namespace kestrin::services
