/*
 * Takes two files from paths to a finished comparison, with each step returning either its result
 * or a refusal that is passed straight up. commonPageCount tells a caller which page numbers both
 * files have; compareBlueprintPage then renders one such page from each file, turns both into
 * rasters and compares them. No state is kept between calls, so each page is rendered afresh.
 */
#include "services/revision/BlueprintComparison.h"

#include <QFileInfo>
#include <QImageReader>
#include <algorithm>

#include "compare/PageComparer.h"
#include "services/drawing/PageSource.h"
#include "services/pdf/BlueprintPdfEngine.h"
#include "services/revision/PageRasters.h"

namespace kestrin::services {
namespace {

std::string shownName(const QString& file) {
    return QFileInfo(file).fileName().toStdString();
}

std::variant<std::int64_t, ComparisonRefusal> pagesOf(const QString& file) {
    if (PageSource::isPdfPath(file)) {
        const int count = BlueprintPdfEngine::pageCount(file);
        if (count <= 0) return ComparisonRefusal{shownName(file) + " is not a readable PDF"};
        return std::int64_t{count};
    }
    // Asks whether the format can be read, without decoding the pixels; a file that passes may
    // still be refused in rasterOf.
    if (!QImageReader(file).canRead()) {
        return ComparisonRefusal{shownName(file) + " is neither a PDF nor a readable image"};
    }
    return std::int64_t{1};
}

std::variant<compare::PageRaster, ComparisonRefusal> rasterOf(const QString& file,
                                                              std::int64_t page,
                                                              const ComparisonOptions& options) {
    TimedPageImage rendered =
        BlueprintPdfEngine::renderPageImageWithin(file, page, options.density, options.pageTimeout);
    // Tested before the missing image, so that a slow page is reported as slow and not as having
    // no image.
    if (rendered.timedOut) {
        return ComparisonRefusal{shownName(file) + " page " + std::to_string(page) +
                                 " did not render in time"};
    }
    if (!rendered.image) return ComparisonRefusal{shownName(file) + " gives no page image"};
    compare::PageRaster raster = pageRaster(*rendered.image);
    rendered.image.reset();  // the colour image is four times the grey one
    return raster;
}

}  // namespace

std::variant<std::int64_t, ComparisonRefusal> commonPageCount(const QString& oldFile,
                                                              const QString& newFile) {
    const auto oldPages = pagesOf(oldFile);
    // The old file is settled first: when both are unreadable, the reason names the old one and
    // the new one is not opened.
    if (const auto* refusal = std::get_if<ComparisonRefusal>(&oldPages)) return *refusal;
    const auto newPages = pagesOf(newFile);
    if (const auto* refusal = std::get_if<ComparisonRefusal>(&newPages)) return *refusal;
    // With 12 old pages and 9 new ones this gives 9, leaving the last three old pages uncompared.
    return std::min(std::get<std::int64_t>(oldPages), std::get<std::int64_t>(newPages));
}

std::variant<ComparedPage, ComparisonRefusal> compareBlueprintPage(
    const QString& oldFile, const QString& newFile, std::int64_t page,
    const ComparisonOptions& options) {
    auto oldRaster = rasterOf(oldFile, page, options);
    if (auto* refusal = std::get_if<ComparisonRefusal>(&oldRaster)) return *refusal;
    auto newRaster = rasterOf(newFile, page, options);
    if (auto* refusal = std::get_if<ComparisonRefusal>(&newRaster)) return *refusal;
    // The rasters are moved into the result before comparing, which avoids copying the pixels;
    // from here on oldRaster and newRaster must not be read.
    ComparedPage compared{std::move(std::get<compare::PageRaster>(oldRaster)),
                          std::move(std::get<compare::PageRaster>(newRaster)),
                          {}};
    compared.comparison = compare::comparePages(compared.oldPage, compared.newPage, page);
    return compared;
}

}  // namespace kestrin::services
