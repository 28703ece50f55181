// One blueprint file opened for rendering: a PDF (pages through Qt PDF, drawn with their
// annotations as PDF viewers draw them) or a single image (upright, by its orientation tag).
// Page images are bounded: past kMaxPagePixels the pixel density of that page is lowered,
// while its size in points, and so every markup coordinate, stays the same.
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <memory>
#include <optional>

#include "services/drawing/PageImage.h"

class QPdfDocument;

namespace kestrin::services {

inline constexpr double kMaxPagePixels = 64e6;

class PageSource {
public:
    // Only the extension "pdf" (any letter case) selects the PDF path; anything else is an image.
    explicit PageSource(const QString& filePath);
    ~PageSource();
    PageSource(const PageSource&) = delete;
    PageSource& operator=(const PageSource&) = delete;

    bool isPdf() const { return isPdf_; }
    // The PDF's page count (0 when it cannot be opened), or 1 for an image file.
    int pageCount() const;
    // The page image; the page number is clamped to the document, ignored for images.
    std::optional<PageImage> render(std::int64_t pageNumber1Based, double density) const;
    // The first page (or the image) made small: scaled to fit `within` pixels, an image never
    // beyond its own pixels; its size in points as render() gives it.
    std::optional<PageImage> preview(QSize within) const;
    // Part of a PDF page rendered finer than its page image: the page scaled to `whole` pixels
    // (as render() lays it out), of which the pixels `clip` are drawn, on white. Nothing for an
    // image file, a page the document lacks or a clip outside `whole`.
    std::optional<QImage> renderTile(std::int64_t pageNumber1Based, QSize whole, QRect clip) const;
    // The page's size in points as render() gives it, without rendering.
    std::optional<QSizeF> pointSize(std::int64_t pageNumber1Based) const;

    static bool isPdfPath(const QString& filePath);

private:
    std::optional<int> pageIndex(std::int64_t pageNumber1Based) const;
    std::optional<PageImage> renderPdfPage(int index, double density) const;
    std::optional<PageImage> renderImage(double density) const;
    // The image file read at the scale `scaleFor` chooses for its size in points (upright).
    template <class ScaleFor>
    std::optional<PageImage> readImage(ScaleFor scaleFor) const;

    QString path_;
    bool isPdf_ = false;
    std::unique_ptr<QPdfDocument> document_;
};

}  // namespace kestrin::services
