#include "PdfFixtures.h"

#include <QFile>
#include <algorithm>
#include <cstdlib>

namespace kestrin::testing {

QByteArray pdfWithPages(const std::vector<QSizeF>& mediaBoxes) {
    QByteArray pdf = "%PDF-1.4\n";
    std::vector<qsizetype> offsets;
    auto object = [&](const QByteArray& body) {
        offsets.push_back(pdf.size());
        pdf += QByteArray::number(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    const int pages = static_cast<int>(mediaBoxes.size());
    QByteArray kids;
    for (int i = 0; i < pages; ++i) kids += QByteArray::number(3 + 2 * i) + " 0 R ";
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages) + " >>");
    for (int i = 0; i < pages; ++i) {
        const QSizeF box = mediaBoxes[static_cast<std::size_t>(i)];
        object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + QByteArray::number(box.width()) +
               " " + QByteArray::number(box.height()) + "] /Contents " +
               QByteArray::number(4 + 2 * i) + " 0 R >>");
        const QByteArray content = "4 w 0 0 0 RG 10 10 " + QByteArray::number(box.width() - 20) +
                                   " " + QByteArray::number(box.height() - 20) + " re S";
        object("<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content +
               "\nendstream");
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets) {
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    }
    pdf += "trailer\n<< /Size " + QByteArray::number(offsets.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

double colouredFraction(const QImage& image, const QRect& rect) {
    const QRect area = rect.intersected(image.rect());
    if (area.isEmpty()) return 0;
    int coloured = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int spread =
                std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()});
            if (spread > 60) ++coloured;
        }
    }
    return static_cast<double>(coloured) / (area.width() * area.height());
}

double inkedFraction(const QImage& image, const QRect& rect) {
    const QRect area = rect.intersected(image.rect());
    if (area.isEmpty()) return 0;
    int inked = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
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
            if (c.blue() > 200 && c.red() < 80 && c.green() < 160) box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

}  // namespace kestrin::testing
