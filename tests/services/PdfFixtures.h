// Small real PDF and image files for the rendering tests, written on demand.
#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>
#include <vector>

namespace kestrin::testing {

// A PDF whose pages have these media boxes (in points), each page showing a thick black
// frame so a rendered page is not blank. Written by hand, as a minimal valid PDF file.
QByteArray pdfWithPages(const std::vector<QSizeF>& mediaBoxes);

bool writeBytes(const QString& path, const QByteArray& bytes);

// Fraction of pixels in `rect` whose colour is clearly not grey (an emoji in colour).
double colouredFraction(const QImage& image, const QRect& rect);
// Fraction of pixels in `rect` that are not white.
double inkedFraction(const QImage& image, const QRect& rect);
// The box of the clearly blue pixels of `image` (a "#0000ff" markup); empty when there are
// none.
QRect blueBox(const QImage& image);

}  // namespace kestrin::testing
