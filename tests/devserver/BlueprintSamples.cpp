// The PDF is the smallest a reader takes: a catalogue, a page tree, pages sharing one
// content stream, and a cross-reference table with every object's offset.
#include "BlueprintSamples.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <cstdint>
#include <vector>

namespace kestrin::testing {

namespace {

// Padding is built and written one line of this size at a time, so a very large file never has to
// be held in memory here.
constexpr qint64 kPaddingLineBytes = 64 * 1024;

}  // namespace

bool writeSamplePdf(QIODevice& out, int pages, qint64 paddingBytes) {
    qint64 offset = 0;
    std::vector<qint64> offsets;
    const auto put = [&](const QByteArray& bytes) {
        offset += bytes.size();
        return out.write(bytes) == bytes.size();
    };
    // The object's number is the count of offsets including its own, so objects must be written in
    // the order of their numbers.
    const auto object = [&](const QByteArray& body) {
        offsets.push_back(offset);
        return put(QByteArray::number(qint64(offsets.size())) + " 0 obj\n" + body + "\nendobj\n");
    };
    // Objects: 1 catalogue, 2 page tree, 3 content stream, then the pages.
    bool ok = put("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
    ok = ok && object("<< /Type /Catalog /Pages 2 0 R >>");
    QByteArray kids;
    // Pages are numbered from 4: three pages give "4 0 R 5 0 R 6 0 R ".
    for (int page = 0; page < pages; ++page) kids += QByteArray::number(4 + page) + " 0 R ";
    ok = ok &&
         object("<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages) + " >>");
    const QByteArray drawing = "0.5 w 20 20 m 300 300 l S\n";
    // Comment lines of padding: "%" and letters that do not compress, each ending in a line
    // break.
    const qint64 lines = (paddingBytes + kPaddingLineBytes - 1) / kPaddingLineBytes;
    // A fixed seed makes the same bytes on every call. It must not be zero, since the shifts and
    // XORs below would then stay at zero.
    std::uint32_t state = 2463534242u;
    // Object 3 bypasses object() because its body is written in pieces, so its offset is recorded
    // by hand, before its first byte.
    offsets.push_back(offset);
    ok = ok && put("3 0 obj\n<< /Length " + QByteArray::number(drawing.size() + paddingBytes) +
                   " >>\nstream\n" + drawing);
    for (qint64 line = 0; ok && line < lines; ++line) {
        const qint64 length = std::min(kPaddingLineBytes, paddingBytes - line * kPaddingLineBytes);
        QByteArray padding(length, 'x');
        for (char& letter : padding) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            letter = char('a' + state % 26);
        }
        // The markers replace letters instead of being added, which keeps the stream at the
        // announced /Length.
        padding[0] = '%';
        padding[length - 1] = '\n';
        ok = put(padding);
    }
    ok = ok && put("\nendstream\nendobj\n");
    for (int page = 0; ok && page < pages; ++page) {
        ok = object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 3 0 R >>");
    }
    const qint64 xref = offset;
    // One more than the objects written, for the free entry 0: a one-page file has four objects
    // and the count 5.
    QByteArray table =
        "xref\n0 " + QByteArray::number(qint64(offsets.size()) + 1) + "\n0000000000 65535 f \n";
    for (const qint64 at : offsets) {
        // Every entry must be exactly 20 bytes, so the offset is padded to ten digits and the
        // space before the line break has to stay.
        table += QByteArray::number(at).rightJustified(10, '0') + " 00000 n \n";
    }
    table += "trailer\n<< /Size " + QByteArray::number(qint64(offsets.size()) + 1) +
             " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return ok && put(table);
}

QByteArray samplePdf(int pages, qint64 paddingBytes) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    writeSamplePdf(buffer, pages, paddingBytes);
    return buffer.data();
}

QByteArray sampleImage(const char* format, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::blue, 3));
    painter.drawRect(10, 10, width - 20, height - 20);
    // Painting has to end before the image is saved.
    painter.end();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return buffer.data();
}

QString writeSampleFile(const QString& folder, const QString& name, const QByteArray& bytes) {
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
    return path;
}

}  // namespace kestrin::testing
