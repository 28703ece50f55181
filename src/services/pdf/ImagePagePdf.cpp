#include "services/pdf/ImagePagePdf.h"

#include <qpdf/Buffer.hh>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <string>

#include "services/drawing/ImageOrientation.h"

namespace kestrin::services {
namespace {

struct JpegFrame {
    int components = 0;
    int precision = 0;
};

// The frame header of a JPEG: its number of colour components and bits per sample; none when
// the bytes hold no baseline or progressive frame.
std::optional<JpegFrame> jpegFrame(const unsigned char* bytes, std::size_t size) {
    if (size < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return std::nullopt;
    std::size_t pos = 2;
    while (pos + 4 <= size) {
        if (bytes[pos] != 0xFF) return std::nullopt;
        const unsigned char marker = bytes[pos + 1];
        const std::size_t length = (std::size_t{bytes[pos + 2]} << 8) | bytes[pos + 3];
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
            if (pos + 10 > size) return std::nullopt;
            return JpegFrame{bytes[pos + 9], bytes[pos + 4]};
        }
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt;
        pos += 2 + length;
    }
    return std::nullopt;
}

QPDFObjectHandle imageDictionary(QSize size, const char* colourSpace) {
    auto dict = QPDFObjectHandle::newDictionary();
    dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
    dict.replaceKey("/Width", QPDFObjectHandle::newInteger(size.width()));
    dict.replaceKey("/Height", QPDFObjectHandle::newInteger(size.height()));
    dict.replaceKey("/ColorSpace", QPDFObjectHandle::newName(colourSpace));
    dict.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
    return dict;
}

// The samples of a decoded image, handed to the PDF writer a band of rows at a time as it
// writes (and compresses) the stream: 8-bit RGB, or the alpha channel as grey for the soft
// mask. Only one band is ever converted, so the decoded image is the one full copy.
class ImageRows : public QPDFObjectHandle::StreamDataProvider {
public:
    enum class Channel { colour, alpha };

    ImageRows(std::shared_ptr<const QImage> image, Channel channel)
        : image_(std::move(image)), channel_(channel) {}

    void provideStreamData(QPDFObjGen const&, Pipeline* pipeline) override {
        const QImage& image = *image_;
        const QImage::Format target =
            channel_ == Channel::colour ? QImage::Format_RGB888 : QImage::Format_Alpha8;
        const std::size_t rowBytes =
            static_cast<std::size_t>(image.width()) * (channel_ == Channel::colour ? 3 : 1);
        constexpr int kBandRows = 64;
        for (int top = 0; top < image.height(); top += kBandRows) {
            const int rows = std::min(kBandRows, image.height() - top);
            // The band's rows in place, as an image of their own.
            QImage band(image.constScanLine(top), image.width(), rows, image.bytesPerLine(),
                        image.format());
            if (image.format() == QImage::Format_Indexed8 ||
                image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB) {
                band.setColorTable(image.colorTable());
            }
            const QImage converted = band.convertToFormat(target);
            for (int y = 0; y < rows; ++y) {
                pipeline->write(converted.constScanLine(y), rowBytes);
            }
        }
        pipeline->finish();
    }

private:
    std::shared_ptr<const QImage> image_;
    Channel channel_;
};

QPDFObjectHandle rowsStream(QPDF& pdf, std::shared_ptr<const QImage> image,
                            ImageRows::Channel channel, const char* colourSpace) {
    const QSize size = image->size();
    auto stream = QPDFObjectHandle::newStream(&pdf);
    stream.replaceStreamData(std::make_shared<ImageRows>(std::move(image), channel),
                             QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
    auto dict = imageDictionary(size, colourSpace);
    // replaceStreamData keeps the stream's dictionary; the image's keys go in beside it.
    for (const auto& [key, value] : dict.ditems()) stream.getDict().replaceKey(key, value);
    return stream;
}

// The whole file as qpdf's buffer: the one copy a JPEG kept as it is needs.
std::shared_ptr<Buffer> fileBytes(QFile& file) {
    auto buffer = std::make_shared<Buffer>(static_cast<std::size_t>(file.size()));
    if (file.read(reinterpret_cast<char*>(buffer->getBuffer()), file.size()) != file.size()) {
        return nullptr;
    }
    return buffer;
}

// The image XObject of the file as it is stored (not yet turned upright): a JPEG kept as its
// own bytes, anything else as its decoded pixels; none when it cannot be decoded.
std::optional<QPDFObjectHandle> imageObject(QPDF& pdf, QFile& file, QSize stored) {
    char head[2] = {};
    if (file.peek(head, 2) == 2 && static_cast<unsigned char>(head[0]) == 0xFF &&
        static_cast<unsigned char>(head[1]) == 0xD8) {
        const std::shared_ptr<Buffer> bytes = fileBytes(file);
        if (!bytes) return std::nullopt;
        if (const auto frame = jpegFrame(bytes->getBuffer(), bytes->getSize());
            frame && frame->precision == 8 && (frame->components == 1 || frame->components == 3)) {
            auto image = QPDFObjectHandle::newStream(&pdf, bytes);
            auto dict =
                imageDictionary(stored, frame->components == 1 ? "/DeviceGray" : "/DeviceRGB");
            dict.replaceKey("/Filter", QPDFObjectHandle::newName("/DCTDecode"));
            image.replaceDict(dict);
            return image;
        }
        file.seek(0);
    }
    QImageReader reader(&file);
    // The pixels as stored: the page's transform turns them upright.
    reader.setAutoTransform(false);
    auto decoded = std::make_shared<QImage>(reader.read());
    if (decoded->isNull() || decoded->size() != stored) return std::nullopt;
    auto image = rowsStream(pdf, decoded, ImageRows::Channel::colour, "/DeviceRGB");
    if (decoded->hasAlphaChannel()) {
        image.getDict().replaceKey(
            "/SMask", rowsStream(pdf, decoded, ImageRows::Channel::alpha, "/DeviceGray"));
    }
    return image;
}

// The content stream that paints the image XObject /Blueprint upright on a page of
// uprightSize(stored) points: the image's unit square (y up, its first row at the top) mapped
// through its stored pixels and the orientation's turn onto the page (y up).
std::string uprightContent(QSize stored, ImageOrientation orientation) {
    const QSize upright = uprightSize(stored, orientation);
    const QTransform unitToStored(stored.width(), 0, 0, -stored.height(), 0, stored.height());
    const QTransform uprightToPage(1, 0, 0, -1, 0, upright.height());
    const QTransform m = unitToStored * uprightTransform(stored, orientation) * uprightToPage;
    // Every entry is a whole number of pixels (or 0, or minus the size).
    std::string content = "q";
    for (const qreal entry : {m.m11(), m.m12(), m.m21(), m.m22(), m.dx(), m.dy()}) {
        content += ' ' + std::to_string(std::lround(entry));
    }
    return content + " cm /Blueprint Do Q\n";
}

}  // namespace

OpenedPdf imageAsPdf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {nullptr, file.errorString()};
    QSize stored;
    ImageOrientation orientation;
    {
        QImageReader reader(&file);
        stored = reader.size();
        orientation = reader.transformation();
    }
    file.seek(0);
    const QString unreadable = QStringLiteral("%1 is no readable image").arg(path);
    if (stored.isEmpty()) return {nullptr, unreadable};
    try {
        auto pdf = std::make_shared<QPDF>();
        pdf->emptyPDF();
        const std::optional<QPDFObjectHandle> image = imageObject(*pdf, file, stored);
        if (!image) return {nullptr, unreadable};
        const QSize upright = uprightSize(stored, orientation);
        auto xobjects = QPDFObjectHandle::newDictionary();
        xobjects.replaceKey("/Blueprint", *image);
        auto resources = QPDFObjectHandle::newDictionary();
        resources.replaceKey("/XObject", xobjects);
        auto page = QPDFObjectHandle::newDictionary();
        page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
        page.replaceKey("/MediaBox", QPDFObjectHandle::newFromRectangle(QPDFObjectHandle::Rectangle(
                                         0, 0, upright.width(), upright.height())));
        page.replaceKey("/Resources", resources);
        page.replaceKey("/Contents", QPDFObjectHandle::newStream(
                                         pdf.get(), uprightContent(stored, orientation)));
        QPDFPageDocumentHelper(*pdf).addPage(QPDFPageObjectHelper(pdf->makeIndirectObject(page)),
                                             false);
        return {pdf, {}};
    } catch (const std::exception& error) {
        return {nullptr, QString::fromUtf8(error.what())};
    }
}

}  // namespace kestrin::services
