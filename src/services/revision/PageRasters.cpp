#include "services/revision/PageRasters.h"

#include <QPainter>
#include <algorithm>
#include <cstring>

namespace kestrin::services {

compare::PageRaster pageRaster(const PageImage& page) {
    QImage source = page.image();
    if (source.hasAlphaChannel()) {
        QImage onWhite(source.size(), QImage::Format_RGB32);
        onWhite.fill(Qt::white);
        QPainter painter(&onWhite);
        painter.drawImage(0, 0, source);
        painter.end();
        source = std::move(onWhite);
    }
    // Ink of any colour is dark: a light green or cyan line of a plot counts as much as a
    // black one, so each pixel's grey is its darkest channel.
    source = source.convertToFormat(QImage::Format_RGB32);
    compare::PageRaster raster;
    raster.gray.create(source.height(), source.width(), CV_8UC1);
    for (int y = 0; y < source.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        auto* out = raster.gray.ptr<std::uint8_t>(y);
        for (int x = 0; x < source.width(); ++x) {
            out[x] =
                static_cast<std::uint8_t>(std::min({qRed(row[x]), qGreen(row[x]), qBlue(row[x])}));
        }
    }
    raster.sizeInUnits = page.sizeInPoints();
    return raster;
}

QImage grayImage(const cv::Mat& gray) {
    QImage image(gray.cols, gray.rows, QImage::Format_Grayscale8);
    for (int y = 0; y < gray.rows; ++y) {
        std::memcpy(image.scanLine(y), gray.ptr(y), static_cast<std::size_t>(gray.cols));
    }
    return image;
}

}  // namespace kestrin::services
