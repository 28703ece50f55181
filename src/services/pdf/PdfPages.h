// The pages of a PDF as qpdf reads them, measured as the editor measures them (Qt PDF's
// reading): the visible box is the crop box within the media box (a missing or empty media
// box stands for US Letter, a missing or empty crop box for the media box), turned by the
// page's /Rotate in quarter turns; a user unit changes nothing. The markups of a page are
// stored in its page image's space, twice that box's size in points, so these sizes decide
// where an export puts them.
#pragma once

#include <QSizeF>
#include <vector>

#include <qpdf/QPDFObjectHandle.hh>

class QPDF;
class QPDFPageObjectHelper;

namespace kestrin::services {

// The page's visible box in its own (unturned) space, lower-left corner first.
QPDFObjectHandle::Rectangle visibleBox(QPDFPageObjectHelper& page);

// The page's /Rotate as readers apply it: quarter turns clockwise, 0 to 3.
int quarterTurns(QPDFPageObjectHelper& page);

// The size in points of each page's page image: the visible box, turned, at
// `pageUnitsPerPoint` times its size (2 for a blueprint PDF; 1 for the page an image became),
// at least 1 × 1.
std::vector<QSizeF> pageImageSizes(QPDF& pdf, double pageUnitsPerPoint = 2);

// Rebuilds the page tree as one node that holds every page qpdf found, each page with its
// inherited attributes, its visible box as its crop box and its /Rotate as readers apply it
// (0, 90, 180 or 270). Every reader then counts, sizes and turns the pages alike, where a
// damaged tree (a wrong or missing /Count, a loop, a null kid) had them disagree.
void flattenPageTree(QPDF& pdf);

}  // namespace kestrin::services
