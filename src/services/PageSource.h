// One blueprint file opened for rendering: a PDF (pages through Qt PDF) or a single image.
// Page images are bounded: past kMaxPagePixels the pixel density of that page is lowered,
// while its size in points, and so every markup coordinate, stays the same.
#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "services/PageImage.h"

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
    // The page's size in points as render() gives it, without rendering.
    std::optional<QSizeF> pointSize(std::int64_t pageNumber1Based) const;

    static bool isPdfPath(const QString& filePath);

private:
    std::optional<int> pageIndex(std::int64_t pageNumber1Based) const;
    std::optional<PageImage> renderPdfPage(int index, double density) const;
    std::optional<PageImage> renderImage(double density) const;

    QString path_;
    bool isPdf_ = false;
    std::unique_ptr<QPdfDocument> document_;
};

}  // namespace kestrin::services
