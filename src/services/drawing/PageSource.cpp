#include "services/drawing/PageSource.h"

#include "model/BlueprintPath.h"
#include "services/drawing/ImageOrientation.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfDocumentRenderOptions>
#include <algorithm>
#include <cmath>

namespace kestrin::services {
namespace {

// Lowers `density` so that `points` at that density stays within the pixel budget.
double boundedDensity(QSizeF points, double density) {
    if (!(density > 0) || !std::isfinite(density)) density = 1;
    const double pixels = points.width() * points.height() * density * density;
    if (pixels <= kMaxPagePixels) return density;
    return std::sqrt(kMaxPagePixels / (points.width() * points.height()));
}

// A rendered page or clip as the editor shows it: opaque, on white where the page has nothing.
void putOnWhite(QImage& image) {
    {
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOver);
        painter.fillRect(image.rect(), Qt::white);
    }
    image.convertTo(QImage::Format_RGB32);
}

QSize pixelSize(QSizeF points, double density) {
    return {std::max(1, static_cast<int>(std::lround(points.width() * density))),
            std::max(1, static_cast<int>(std::lround(points.height() * density)))};
}

// How every page and tile is rendered: with the page's annotations (comments, stamps, ink,
// shapes, form values) drawn as PDF viewers draw them, which Qt PDF leaves out unless asked.
QPdfDocumentRenderOptions renderOptions() {
    QPdfDocumentRenderOptions options;
    options.setRenderFlags(QPdfDocumentRenderOptions::RenderFlag::Annotations);
    return options;
}

// The density at which `points` just fits `within` pixels.
double fittingDensity(QSizeF points, QSize within) {
    return std::min(within.width() / points.width(), within.height() / points.height());
}

}  // namespace

bool PageSource::isPdfPath(const QString& filePath) {
    return kestrin::isPdfPath(filePath.toStdString());
}

PageSource::PageSource(const QString& filePath) : path_(filePath), isPdf_(isPdfPath(filePath)) {
    if (!isPdf_) return;
    auto document = std::make_unique<QPdfDocument>();
    if (document->load(path_) == QPdfDocument::Error::None) document_ = std::move(document);
}

PageSource::~PageSource() = default;

int PageSource::pageCount() const {
    if (!isPdf_) return 1;
    return document_ ? document_->pageCount() : 0;
}

std::optional<int> PageSource::pageIndex(std::int64_t pageNumber1Based) const {
    const int count = pageCount();
    if (count <= 0) return std::nullopt;
    const std::int64_t index = std::clamp<std::int64_t>(pageNumber1Based - 1, 0, count - 1);
    return static_cast<int>(index);
}

std::optional<QSizeF> PageSource::pointSize(std::int64_t pageNumber1Based) const {
    if (!isPdf_) {
        QImageReader reader(path_);
        const QSize size = reader.size();
        if (!size.isValid() || size.isEmpty()) return std::nullopt;
        // Upright, as readImage shows it.
        return QSizeF(uprightSize(size, reader.transformation()));
    }
    const auto index = pageIndex(pageNumber1Based);
    if (!index) return std::nullopt;
    const QSizeF page = document_->pagePointSize(*index);
    return QSizeF(std::max(2 * page.width(), 1.0), std::max(2 * page.height(), 1.0));
}

std::optional<QImage> PageSource::renderTile(std::int64_t pageNumber1Based, QSize whole,
                                             QRect clip) const {
    if (!document_ || whole.isEmpty() || clip.isEmpty() || !QRect(QPoint(), whole).contains(clip)) {
        return std::nullopt;
    }
    const auto index = pageIndex(pageNumber1Based);
    if (!index) return std::nullopt;
    QPdfDocumentRenderOptions options = renderOptions();
    options.setScaledSize(whole);
    options.setScaledClipRect(clip);
    QImage tile = document_->render(*index, clip.size(), options);
    if (tile.isNull()) return std::nullopt;
    putOnWhite(tile);
    return tile;
}

std::optional<PageImage> PageSource::render(std::int64_t pageNumber1Based, double density) const {
    if (!isPdf_) return renderImage(density);
    const auto index = pageIndex(pageNumber1Based);
    if (!index) return std::nullopt;
    return renderPdfPage(*index, density);
}

std::optional<PageImage> PageSource::renderPdfPage(int index, double density) const {
    // The page as every viewer shows it: its visible box, with its rotation applied, at twice
    // its size in PDF points.
    const QSizeF page = document_->pagePointSize(index);
    if (!std::isfinite(page.width()) || !std::isfinite(page.height())) return std::nullopt;
    const QSizeF points(std::max(2 * page.width(), 1.0), std::max(2 * page.height(), 1.0));
    const QSize pixels = pixelSize(points, boundedDensity(points, density));
    QImage rendered = document_->render(index, pixels, renderOptions());
    if (rendered.isNull()) {
        // Pages Qt PDF cannot draw (a zero-size box, a damaged stream) still have their size.
        if (page.width() > 0 && page.height() > 0) return std::nullopt;
        rendered = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        rendered.fill(Qt::transparent);
    }
    putOnWhite(rendered);
    return PageImage(std::move(rendered), points);
}

template <class ScaleFor>
std::optional<PageImage> PageSource::readImage(ScaleFor scaleFor) const {
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty()) return std::nullopt;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Photos of drawings are shown upright, as their orientation tag says.
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (!stored.isValid() || stored.isEmpty()) return std::nullopt;
    const QSizeF points(uprightSize(stored, reader.transformation()));
    const double scale = scaleFor(points);
    if (scale < 1.0) reader.setScaledSize(pixelSize(QSizeF(stored), scale));
    QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    if (image.hasAlphaChannel()) {
        QImage opaque(image.size(), QImage::Format_RGB32);
        opaque.fill(Qt::white);
        QPainter painter(&opaque);
        painter.drawImage(0, 0, image);
        painter.end();
        image = std::move(opaque);
    }
    return PageImage(std::move(image), points);
}

std::optional<PageImage> PageSource::renderImage(double density) const {
    // An image is shown at its own pixels; only an image too large for the budget is reduced.
    return readImage([density](QSizeF points) {
        return std::min(1.0, boundedDensity(points, std::max(density, 1.0)));
    });
}

std::optional<PageImage> PageSource::preview(QSize within) const {
    if (within.isEmpty()) return std::nullopt;
    if (!isPdf_) {
        return readImage(
            [within](QSizeF points) { return std::min(1.0, fittingDensity(points, within)); });
    }
    const auto index = pageIndex(1);
    const auto points = pointSize(1);
    if (!index || !points) return std::nullopt;
    return renderPdfPage(*index, fittingDensity(*points, within));
}

}  // namespace kestrin::services
