// Small real PDF and image files for the rendering tests, written on demand.
#pragma once

#include <QImage>
#include <QPdfDocumentRenderOptions>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <vector>

namespace kestrin::testing {

// A PDF whose pages have these media boxes (in points), each page showing a thick black
// frame so a rendered page is not blank. Written by hand, as a minimal valid PDF file.
QByteArray pdfWithPages(const std::vector<QSizeF>& mediaBoxes);

// A PDF file of these objects, numbered from 1 in their order; object 1 is the catalog.
QByteArray pdfOfObjects(const std::vector<QByteArray>& objects);
// A stream object: `dictionary`'s entries and the stream's length, then `data`.
QByteArray pdfStream(const QByteArray& dictionary, const QByteArray& data);

bool writeBytes(const QString& path, const QByteArray& bytes);

// Qt PDF's rendering with the annotations drawn, as every viewer draws them (an export's
// markups are annotations).
QPdfDocumentRenderOptions withAnnotations();

// Page `page` (1-based) of `pdf` as poppler renders it (pdftoppm with `options`, e.g. "-r 72"),
// on white; a null image when it gave none. `scratch` is a folder for its file.
QImage popplerPage(const QString& pdf, int page, const QStringList& options,
                   const QString& scratch);
// The mean difference of the colour channels of two images of one size, 0 to 255; 255 when
// their sizes differ.
double meanDifference(const QImage& a, const QImage& b);

// Fraction of pixels in `rect` whose colour is clearly not grey (an emoji in colour).
double colouredFraction(const QImage& image, const QRect& rect);
// Fraction of pixels in `rect` that are not white.
double inkedFraction(const QImage& image, const QRect& rect);
// The box of the clearly blue pixels of `image` (a "#0000ff" markup); empty when there are
// none.
QRect blueBox(const QImage& image);

}  // namespace kestrin::testing
