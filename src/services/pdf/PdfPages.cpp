/*
 * Turns page boxes and /Rotate into checked values, then uses them both to size page images and to
 * rewrite the page tree. A box passes through boxOf, which orders its corners, mediaBox, which
 * supplies the fallback, and visibleBox, which intersects crop and media. flattenPageTree writes
 * back what these same functions return, so measuring and rewriting follow one set of rules.
 */
#include "services/pdf/PdfPages.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <algorithm>
#include <cmath>

namespace kestrin::services {
namespace {

using Rectangle = QPDFObjectHandle::Rectangle;

const Rectangle kLetter(0, 0, 612, 792);

// Negated comparisons make a NaN side count as empty too.
bool isEmpty(const Rectangle& box) {
    return !(box.urx - box.llx > 0) || !(box.ury - box.lly > 0);
}

// The page's box `key` (inherited where the tree gives it), corners in order; empty when it
// is missing or no rectangle.
Rectangle boxOf(QPDFPageObjectHelper& page, const char* key) {
    QPDFObjectHandle box = page.getAttribute(key, false);
    if (!box.isRectangle()) return {};
    const Rectangle r = box.getArrayAsRectangle();
    return {std::min(r.llx, r.urx), std::min(r.lly, r.ury), std::max(r.llx, r.urx),
            std::max(r.lly, r.ury)};
}

Rectangle mediaBox(QPDFPageObjectHelper& page) {
    const Rectangle media = boxOf(page, "/MediaBox");
    return isEmpty(media) ? kLetter : media;
}

}  // namespace

QPDFObjectHandle::Rectangle visibleBox(QPDFPageObjectHelper& page) {
    const Rectangle media = mediaBox(page);
    const Rectangle crop = boxOf(page, "/CropBox");
    if (isEmpty(crop)) return media;
    // A crop of -10 100 700 500 on a Letter page gives 0 100 612 500.
    const Rectangle within(std::max(crop.llx, media.llx), std::max(crop.lly, media.lly),
                           std::min(crop.urx, media.urx), std::min(crop.ury, media.ury));
    // Boxes that do not meet leave nothing to see.
    return isEmpty(within) ? Rectangle() : within;
}

int quarterTurns(QPDFPageObjectHelper& page) {
    QPDFObjectHandle rotate = page.getAttribute("/Rotate", false);
    if (!rotate.isNumber()) return 0;
    const double degrees = rotate.getNumericValue();
    // The bound comes before the cast, because converting a double outside int's range is
    // undefined.
    if (!std::isfinite(degrees) || std::abs(degrees) > 1e9) return 0;
    // Division truncates and the remainder keeps its sign: 450 gives 5, then 1; 100 gives 1; -90
    // gives -1, which becomes 3 below.
    const int turns = (static_cast<int>(degrees) / 90) % 4;
    return turns < 0 ? turns + 4 : turns;
}

std::vector<QSizeF> pageImageSizes(QPDF& pdf, double pageUnitsPerPoint) {
    std::vector<QSizeF> sizes;
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
        const Rectangle box = visibleBox(page);
        QSizeF points(box.urx - box.llx, box.ury - box.lly);
        // An odd number of turns swaps the sides: a Letter page at /Rotate 90 and 2 units a point
        // measures 1584 by 1224.
        if (quarterTurns(page) % 2 == 1) points.transpose();
        sizes.emplace_back(std::max(pageUnitsPerPoint * points.width(), 1.0),
                           std::max(pageUnitsPerPoint * points.height(), 1.0));
    }
    return sizes;
}

void flattenPageTree(QPDF& pdf) {
    // Has to run before the pages get their new parent: that node carries no /Resources or boxes,
    // so whatever a page still inherited would be lost.
    pdf.pushInheritedAttributesToPage();
    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
    QPDFObjectHandle tree = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    tree.replaceKey("/Type", QPDFObjectHandle::newName("/Pages"));
    QPDFObjectHandle kids = QPDFObjectHandle::newArray();
    for (QPDFPageObjectHelper& page : pages) {
        const Rectangle media = mediaBox(page);
        const Rectangle visible = visibleBox(page);
        const int turns = quarterTurns(page);
        QPDFObjectHandle object = page.getObjectHandle();
        object.replaceKey("/MediaBox", QPDFObjectHandle::newFromRectangle(media));
        // A crop box outside the media box shows nothing, as it did.
        if (!isEmpty(visible)) {
            object.replaceKey("/CropBox", QPDFObjectHandle::newFromRectangle(visible));
        }
        if (turns == 0) {
            object.removeKey("/Rotate");
        } else {
            object.replaceKey("/Rotate", QPDFObjectHandle::newInteger(90 * turns));
        }
        object.replaceKey("/Parent", tree);
        kids.appendItem(object);
    }
    tree.replaceKey("/Kids", kids);
    tree.replaceKey("/Count", QPDFObjectHandle::newInteger(static_cast<long long>(pages.size())));
    pdf.getRoot().replaceKey("/Pages", tree);
    // The tree was replaced behind qpdf's back, so its cached page list has to be rebuilt.
    pdf.updateAllPagesCache();
}

}  // namespace kestrin::services
