/*
 * Builds an in-memory PDF whose single page is filled by an image file. imageAsPdf reads the file
 * once, takes the size from the image reader and passes the same bytes to imageObject, which keeps
 * a suitable JPEG stream as it is or falls back to decoded pixel rows. jpegFrame decides between
 * the two by walking the JPEG's segments without decoding them. Failures, including exceptions
 * from the PDF library, come back as a null document with a message.
 */
#include "services/ImagePagePdf.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <exception>
#include <optional>
#include <string>

namespace kestrin::services {
namespace {

struct JpegFrame {
    int components = 0;
    int precision = 0;
};

// The frame header of a JPEG: its number of colour components and bits per sample; none when
// the bytes hold no baseline or progressive frame.
std::optional<JpegFrame> jpegFrame(const QByteArray& bytes) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed and never equal
    // 0xFF.
    const auto at = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    if (bytes.size() < 4 || at(0) != 0xFF || at(1) != 0xD8) return std::nullopt;
    qsizetype pos = 2;
    while (pos + 4 <= bytes.size()) {
        if (at(pos) != 0xFF) return std::nullopt;
        const unsigned char marker = at(pos + 1);
        const qsizetype length = (at(pos + 2) << 8) | at(pos + 3);
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
            // In a frame segment the precision is at offset 4, height and width take offsets 5 to
            // 8, and the component count is at offset 9, so ten bytes must be present.
            if (pos + 10 > bytes.size()) return std::nullopt;
            return JpegFrame{at(pos + 9), at(pos + 4)};
        }
        // After a start of scan come compressed bytes, not segments with lengths, so the walk
        // cannot go on; a frame header would have come before.
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt;
        // The length counts its own two bytes but not the two of the marker: with length bytes 00
        // 10 the next marker is 18 bytes on.
        pos += 2 + length;
    }
    return std::nullopt;
}

// The sample depth is fixed at 8 bits, so callers must supply 8-bit samples: JPEGs of precision 8,
// RGB888 rows or Alpha8 rows.
QPDFObjectHandle imageDictionary(int width, int height, const char* colourSpace) {
    auto dict = QPDFObjectHandle::newDictionary();
    dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
    dict.replaceKey("/Width", QPDFObjectHandle::newInteger(width));
    dict.replaceKey("/Height", QPDFObjectHandle::newInteger(height));
    dict.replaceKey("/ColorSpace", QPDFObjectHandle::newName(colourSpace));
    dict.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
    return dict;
}

// The image XObject of a JPEG kept as it is, or of decoded pixels (decoded only then); none
// when the pixels cannot be decoded.
std::optional<QPDFObjectHandle> imageObject(QPDF& pdf, const QByteArray& bytes, QSize size) {
    const int width = size.width();
    const int height = size.height();
    // Other JPEGs, such as those with four components or 12-bit samples, take the decoding path
    // below.
    if (const auto frame = jpegFrame(bytes);
        frame && frame->precision == 8 && (frame->components == 1 || frame->components == 3)) {
        auto image = QPDFObjectHandle::newStream(&pdf, bytes.toStdString());
        auto dict =
            imageDictionary(width, height, frame->components == 1 ? "/DeviceGray" : "/DeviceRGB");
        dict.replaceKey("/Filter", QPDFObjectHandle::newName("/DCTDecode"));
        image.replaceDict(dict);
        return image;
    }
    QImage decoded;
    // The row loops run over the size given by the caller, so a decoded image of another size
    // would be read out of bounds or cut.
    if (!decoded.loadFromData(bytes) || decoded.size() != size) return std::nullopt;
    const QImage rgb = decoded.convertToFormat(QImage::Format_RGB888);
    std::string pixels;
    pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    for (int y = 0; y < height; ++y) {
        // QImage pads rows to four bytes while PDF rows are packed: at width 5, 15 of the row's 16
        // bytes are copied.
        pixels.append(reinterpret_cast<const char*>(rgb.constScanLine(y)),
                      static_cast<std::size_t>(width) * 3);
    }
    auto image = QPDFObjectHandle::newStream(&pdf, pixels);
    auto dict = imageDictionary(width, height, "/DeviceRGB");
    // RGB888 has no room for alpha, so it travels as a separate grey image in which 0 is
    // transparent and 255 opaque.
    if (decoded.hasAlphaChannel()) {
        const QImage alpha = decoded.convertToFormat(QImage::Format_Alpha8);
        std::string mask;
        mask.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        for (int y = 0; y < height; ++y) {
            mask.append(reinterpret_cast<const char*>(alpha.constScanLine(y)),
                        static_cast<std::size_t>(width));
        }
        auto soft = QPDFObjectHandle::newStream(&pdf, mask);
        soft.replaceDict(imageDictionary(width, height, "/DeviceGray"));
        dict.replaceKey("/SMask", soft);
    }
    image.replaceDict(dict);
    return image;
}

}  // namespace

OpenedPdf imageAsPdf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {nullptr, file.errorString()};
    const QByteArray bytes = file.readAll();
    QBuffer buffer;
    buffer.setData(bytes);
    const QSize size = QImageReader(&buffer).size();
    const QString unreadable = QStringLiteral("%1 is no readable image").arg(path);
    if (size.isEmpty()) return {nullptr, unreadable};
    try {
        auto pdf = std::make_shared<QPDF>();
        // Sets up the empty page tree that addPage needs later.
        pdf->emptyPDF();
        const int width = size.width();
        const int height = size.height();
        const std::optional<QPDFObjectHandle> image = imageObject(*pdf, bytes, size);
        if (!image) return {nullptr, unreadable};
        auto xobjects = QPDFObjectHandle::newDictionary();
        xobjects.replaceKey("/Blueprint", *image);
        auto resources = QPDFObjectHandle::newDictionary();
        resources.replaceKey("/XObject", xobjects);
        auto page = QPDFObjectHandle::newDictionary();
        page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
        page.replaceKey("/MediaBox", QPDFObjectHandle::newFromRectangle(
                                         QPDFObjectHandle::Rectangle(0, 0, width, height)));
        page.replaceKey("/Resources", resources);
        // A PDF image occupies a unit square, so the matrix scales it to the page: 1200 by 800
        // pixels give "1200 0 0 800 0 0 cm". The name drawn must match the key in the resources.
        page.replaceKey("/Contents",
                        QPDFObjectHandle::newStream(
                            pdf.get(), "q " + std::to_string(width) + " 0 0 " +
                                           std::to_string(height) + " 0 0 cm /Blueprint Do Q\n"));
        QPDFPageDocumentHelper(*pdf).addPage(QPDFPageObjectHelper(pdf->makeIndirectObject(page)),
                                             false);
        return {pdf, {}};
    } catch (const std::exception& error) {
        return {nullptr, QString::fromUtf8(error.what())};
    }
}

}  // namespace kestrin::services
