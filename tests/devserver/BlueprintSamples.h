// Blueprint files made by the tests: PDFs of any number of pages and any size (a PDF written
// by hand, so a large one is written in pieces), and PNG and JPEG images.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace kestrin::testing {

// Writes a valid PDF of `pages` pages to `out`; `paddingBytes` more bytes are carried in its
// content stream, as comments, so the file can be made as large as wanted. False when `out`
// fails to take a write.
bool writeSamplePdf(QIODevice& out, int pages, qint64 paddingBytes = 0);
QByteArray samplePdf(int pages, qint64 paddingBytes = 0);

// An image of `width` by `height` pixels, in "PNG" or "JPEG".
QByteArray sampleImage(const char* format, int width = 320, int height = 200);

// Writes `bytes` as the file `name` in `folder`; its path.
QString writeSampleFile(const QString& folder, const QString& name, const QByteArray& bytes);

}  // namespace kestrin::testing
