/*
 * Assembles small PDF files as bytes, has Qt PDF options and poppler ready to render them, and
 * measures images pixel by pixel. pdfWithPages fixes its object numbers in advance and hands the
 * bodies to pdfOfObjects, which numbers them by their place in the vector, so references hold only
 * while that order is kept. The functions share no state, except that calls of popplerPage with
 * one scratch folder reuse the same file there.
 */
#include "PdfFixtures.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <cstdlib>

namespace kestrin::testing {

QByteArray pdfOfObjects(const std::vector<QByteArray>& objects) {
    QByteArray pdf = "%PDF-1.4\n";
    std::vector<qsizetype> offsets;
    for (const QByteArray& body : objects) {
        // The cross-reference table needs byte positions, so each is taken just before its object
        // is appended. The header is 9 bytes, so object 1 is listed as 0000000009.
        offsets.push_back(pdf.size());
        // The offset is already in the list, so its size is this object's number: 1 for the first.
        pdf += QByteArray::number(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // Entry 0 is the head of the free list and belongs to no object, hence the extra one: three
    // objects give "0 4" here and /Size 4 below.
    pdf += "xref\n0 " + QByteArray::number(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets) {
        // An entry must be exactly 20 bytes, the space before the line break included, because
        // readers find entry n by multiplication.
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    }
    pdf += "trailer\n<< /Size " + QByteArray::number(offsets.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

QByteArray pdfStream(const QByteArray& dictionary, const QByteArray& data) {
    // The length counts the data alone, not the line break that sets it off from endstream.
    return "<< " + dictionary + " /Length " + QByteArray::number(data.size()) + " >>\nstream\n" +
           data + "\nendstream";
}

QByteArray pdfWithPages(const std::vector<QSizeF>& mediaBoxes) {
    const int pages = static_cast<int>(mediaBoxes.size());
    QByteArray kids;
    // Objects 1 and 2 are the catalog and the page tree, so page i is object 3 + 2i and its
    // content 4 + 2i: two pages are 3 and 5, drawn by 4 and 6.
    for (int i = 0; i < pages; ++i) kids += QByteArray::number(3 + 2 * i) + " 0 R ";
    std::vector<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages) + " >>"};
    for (int i = 0; i < pages; ++i) {
        const QSizeF box = mediaBoxes[static_cast<std::size_t>(i)];
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " +
                          QByteArray::number(box.width()) + " " + QByteArray::number(box.height()) +
                          "] /Contents " + QByteArray::number(4 + 2 * i) + " 0 R >>");
        // The frame keeps 10 points clear on every side: a 420 x 300 page gets a rectangle of 400
        // x 280 at 10,10.
        objects.push_back(pdfStream("", "4 w 0 0 0 RG 10 10 " +
                                            QByteArray::number(box.width() - 20) + " " +
                                            QByteArray::number(box.height() - 20) + " re S"));
    }
    return pdfOfObjects(objects);
}

QPdfDocumentRenderOptions withAnnotations() {
    QPdfDocumentRenderOptions options;
    options.setRenderFlags(QPdfDocumentRenderOptions::RenderFlag::Annotations);
    return options;
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A short write counts as failure too, not only a file that cannot be opened.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QImage popplerPage(const QString& pdf, int page, const QStringList& options,
                   const QString& scratch) {
    const QString stem = QDir(scratch).filePath(QStringLiteral("poppler-page"));
    // The tool's exit code is not looked at, so a picture left by an earlier call would pass for
    // this page if the tool failed.
    QFile::remove(stem + QStringLiteral(".png"));
    QStringList arguments = options;
    // With -singlefile no page number is added to the name, so the result is the stem plus ".png".
    arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
              << QString::number(page) << QStringLiteral("-png") << QStringLiteral("-singlefile")
              << pdf << stem;
    QProcess::execute(QStringLiteral("pdftoppm"), arguments);
    return QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

double meanDifference(const QImage& a, const QImage& b) {
    // Two null images have equal sizes, so they need their own test, or the division at the end
    // would be by zero.
    if (a.size() != b.size() || a.isNull()) return 255;
    // The scan lines are read as QRgb below, which needs 32 bits a pixel.
    const QImage left = a.convertToFormat(QImage::Format_RGB32);
    const QImage right = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int y = 0; y < left.height(); ++y) {
        const auto* l = reinterpret_cast<const QRgb*>(left.constScanLine(y));
        const auto* r = reinterpret_cast<const QRgb*>(right.constScanLine(y));
        for (int x = 0; x < left.width(); ++x) {
            sum += std::abs(qRed(l[x]) - qRed(r[x])) + std::abs(qGreen(l[x]) - qGreen(r[x])) +
                   std::abs(qBlue(l[x]) - qBlue(r[x]));
        }
    }
    // Three channels a pixel: black against white sums to 765 for each pixel and so gives 255.
    return sum / (3.0 * left.width() * left.height());
}

double colouredFraction(const QImage& image, const QRect& rect) {
    const QRect area = rect.intersected(image.rect());
    if (area.isEmpty()) return 0;
    int coloured = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Grey has equal channels and a spread of 0, at any brightness; (200, 150, 145) has 55
            // and is not yet counted.
            const int spread =
                std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()});
            if (spread > 60) ++coloured;
        }
    }
    // The share is of the part of the rectangle inside the image, not of the whole rectangle.
    return static_cast<double>(coloured) / (area.width() * area.height());
}

double inkedFraction(const QImage& image, const QRect& rect) {
    const QRect area = rect.intersected(image.rect());
    if (area.isEmpty()) return 0;
    int inked = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // One darker channel is enough, so a pale yellow (255, 255, 200) is ink, while a faint
            // grey (235, 235, 235) passes as white.
            if (c.red() < 230 || c.green() < 230 || c.blue() < 230) ++inked;
        }
    }
    return static_cast<double>(inked) / (area.width() * area.height());
}

QRect blueBox(const QImage& image) {
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Uniting with a null rectangle yields the other one, so the first match starts the
            // box and later ones stretch it.
            if (c.blue() > 200 && c.red() < 80 && c.green() < 160) box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

}  // namespace kestrin::testing
