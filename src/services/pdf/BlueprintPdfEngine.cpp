#include "services/pdf/BlueprintPdfEngine.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTemporaryFile>
#include <atomic>
#include <exception>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "model/DeviceTakeoff.h"
#include "render/HexColor.h"
#include "render/MarkupLayers.h"
#include "render/MarkupPainter.h"
#include "render/ShapeTakeoff.h"
#include "services/WholeWrite.h"
#include "services/drawing/PageSource.h"
#include "services/pdf/DeviceSchedulePdf.h"
#include "services/pdf/ImagePagePdf.h"
#include "services/pdf/MarkupAppearancePdf.h"
#include "services/pdf/MarkupLayerPdf.h"
#include "services/pdf/PdfMarkupAnnotations.h"
#include "services/pdf/PdfMeasure.h"
#include "services/pdf/PdfOutput.h"
#include "services/pdf/PdfOverlay.h"
#include "services/pdf/PdfPages.h"
#include "services/pdf/PdfProtection.h"
#include "state/BlueprintFileNames.h"
#include "state/DeviceScheduleTable.h"
#include "state/MeasuredShapesTable.h"
#include "state/StatusTexts.h"

namespace kestrin::services {
namespace {

// Large scans (an A0 sheet at 600 dpi) exceed Qt's default image allocation limit; the page
// pixel budget keeps what is kept in memory bounded after decoding.
void allowLargeImages() {
    static const bool once = [] {
        QImageReader::setAllocationLimit(2048);
        return true;
    }();
    (void)once;
}

// Hands every write on to the file whole (writeWhole). QPdfWriter ignores what a write
// returns, so a short write on a full disk would let the save file commit a cut-off PDF;
// writing the rest makes the file system report its error, which the save file keeps and
// which fails the commit. The commit forgets the file system's message, so it is kept here.
class WholeWrites : public QIODevice {
public:
    explicit WholeWrites(QFileDevice& file) : file_(file) { open(QIODevice::WriteOnly); }

    // The file system's message for the first failed write; empty while none failed.
    const QString& failure() const { return failure_; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        if (writeWhole(file_, data, size)) return size;
        if (failure_.isEmpty()) {
            // A small write into the file's buffer that fails only says that it failed;
            // writing the buffer out again makes the file system say why.
            file_.flush();
            failure_ = file_.errorString();
        }
        return -1;
    }

private:
    QFileDevice& file_;
    QString failure_;
};

}  // namespace

std::optional<PageImage> BlueprintPdfEngine::renderPageImage(const QString& filePath,
                                                             std::int64_t pageNumber1Based,
                                                             double density) {
    allowLargeImages();
    return PageSource(filePath).render(pageNumber1Based, density);
}

TimedPageImage BlueprintPdfEngine::renderPageImageWithin(const QString& filePath,
                                                         std::int64_t pageNumber1Based,
                                                         double density,
                                                         std::chrono::milliseconds timeout) {
    allowLargeImages();
    return BackgroundPageRender(filePath, pageNumber1Based, density)
        .waitUntil(std::chrono::steady_clock::now() + timeout);
}

TimedPageImage BlueprintPdfEngine::renderPreviewWithin(
    const QString& filePath, QSize within, std::chrono::milliseconds timeout,
    const std::atomic<bool>& cancelled, const std::shared_ptr<std::atomic<int>>& pages) {
    allowLargeImages();
    return BackgroundPageRender([filePath, within, pages] {
               const PageSource source(filePath);
               std::optional<PageImage> image = source.preview(within);
               if (pages) *pages = source.pageCount();
               return image;
           })
        .waitUntil(std::chrono::steady_clock::now() + timeout, cancelled);
}

int BlueprintPdfEngine::pageCount(const QString& filePath) {
    return PageSource(filePath).pageCount();
}

void BlueprintPdfEngine::drawAnnotationsInCGContext(render::GraphicsContext& cg,
                                                    const PageAnnotations& annotations,
                                                    std::optional<double> scaleRatio) {
    render::drawMarkups(cg, annotations, render::MarkupLook::exported(scaleRatio));
}

QString BlueprintPdfEngine::exportFileName(const QString& drawingName) {
    return QString::fromStdString(state::annotatedPdfFileName(drawingName.toStdString()));
}

namespace {

// The device schedule, and the measured shapes' when the drawing has any.
std::vector<state::DeviceScheduleTable> scheduleOf(const QString& drawingName, const PageMap& pages,
                                                   std::optional<double> scaleRatio) {
    std::vector<state::DeviceScheduleTable> tables{
        state::deviceScheduleTable(drawingName.toStdString(), deviceCounts(pages))};
    const ShapeTakeoff shapes = render::shapeTakeoff(pages, scaleRatio);
    if (!shapes.rows.empty()) {
        tables.push_back(state::measuredShapesTable(drawingName.toStdString(), shapes));
    }
    return tables;
}

// The failed export when page `number` did not render in time.
ExportResult missedDeadline(int number, const QString& sourceFilePath,
                            std::chrono::milliseconds pageTimeout) {
    return {std::nullopt,
            QStringLiteral("page %1 of %2 did not render within %3 s")
                .arg(number)
                .arg(sourceFilePath)
                .arg(std::chrono::duration_cast<std::chrono::seconds>(pageTimeout).count())};
}

QString noPageRendered(const QString& sourceFilePath) {
    return QStringLiteral("no page of %1 could be rendered").arg(sourceFilePath);
}

ExportResult failure(const QString& reason) {
    return {std::nullopt, reason};
}

// What one export is asked to make.
struct ExportJob {
    const QString& source;
    const QString& drawingName;
    const PageMap& pages;
    std::optional<double> scaleRatio;
    const QString& target;
    const ExportOptions& options;
};

// Where the pages of a flattened export are written before qpdf finishes them.
struct FlattenedPages {
    std::unique_ptr<QTemporaryFile> file;
    std::vector<QSizeF> pageImageSizes;
    QString error;
};

// Every page of the source as an image, `pageScale` points per page image point, in a
// temporary file beside the target. A page that gives no image fails it, naming the page.
FlattenedPages writeFlattenedPages(const QString& sourceFilePath, double pageScale,
                                   const QString& target, const ExportOptions& options) {
    const double density = options.density;
    const std::chrono::milliseconds pageTimeout = options.pageTimeout;
    auto file = std::make_unique<QTemporaryFile>(QFileInfo(target).absolutePath() +
                                                 QStringLiteral("/.kestrin-export-XXXXXX"));
    if (!file->open()) {
        return {
            nullptr, {}, QStringLiteral("cannot write %1: %2").arg(target, file->errorString())};
    }

    // The file opens and its first page renders within one page's time.
    PageRenderSequence renders(sourceFilePath, density);
    const auto firstDeadline = std::chrono::steady_clock::now() + pageTimeout;
    const std::optional<int> pageCount = renders.pageCount(firstDeadline);
    if (!pageCount) return {nullptr, {}, missedDeadline(1, sourceFilePath, pageTimeout).error};
    const int pages = *pageCount;
    if (pages == 0) return {nullptr, {}, noPageRendered(sourceFilePath)};
    WholeWrites whole(*file);
    QPdfWriter writer(&whole);
    writer.setResolution(72);
    QPainter painter;
    std::vector<QSizeF> sizes;
    const auto failed = [&](const QString& reason) {
        if (!sizes.empty()) painter.end();
        return FlattenedPages{nullptr, {}, reason};
    };
    // One page renders ahead while the current one is compressed into the file. A page that
    // misses its deadline fails the export at once: the pages after it would wait for it.
    for (int number = 1; number <= pages; ++number) {
        const TimedPageImage rendered = renders.page(
            number, number == 1 ? firstDeadline : std::chrono::steady_clock::now() + pageTimeout);
        if (rendered.timedOut) {
            return failed(missedDeadline(number, sourceFilePath, pageTimeout).error);
        }
        const std::optional<PageImage>& image = rendered.image;
        if (!image) {
            return failed(QStringLiteral("page %1 of %2 could not be rendered")
                              .arg(number)
                              .arg(sourceFilePath));
        }
        const QSizeF size = image->pointSize() * pageScale;
        if (!writer.setPageSize(QPageSize(size, QPageSize::Point, {}, QPageSize::ExactMatch))) {
            return failed(QStringLiteral("page %1 of %2 is too large for a PDF page")
                              .arg(number)
                              .arg(sourceFilePath));
        }
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        if (sizes.empty()) {
            if (!painter.begin(&writer)) {
                return failed(QStringLiteral("cannot write %1").arg(target));
            }
        } else if (!writer.newPage()) {
            return failed(QStringLiteral("cannot add a page to %1").arg(target));
        }
        // Blueprints keep every line crisp: no lossy compression of the page image.
        painter.setRenderHint(QPainter::LosslessImageRendering);
        painter.drawImage(QRectF(QPointF(0, 0), size), image->image());
        sizes.push_back(image->pointSize());
    }
    painter.end();
    if (!whole.failure().isEmpty() || !file->flush()) {
        const QString reason = whole.failure().isEmpty() ? file->errorString() : whole.failure();
        return {nullptr, {}, QStringLiteral("cannot write %1: %2").arg(target, reason)};
    }
    return {std::move(file), std::move(sizes), {}};
}

std::vector<bool> hiddenLayers(const render::LayerVisibility& layers) {
    std::vector<bool> hidden;
    for (std::size_t layer = 0; layer < render::markupLayerNames().size(); ++layer) {
        hidden.push_back(!layers.shows(layer));
    }
    return hidden;
}

// The first of the pages 1 ... `count` with a markup in a layer that was not placed on it.
std::optional<std::int64_t> pageWithoutItsMarkups(const PageMap& pages, int count,
                                                  const std::vector<LayerPlacement>& placements) {
    std::set<std::pair<int, int>> placed;  // 0-based page, layer
    for (const LayerPlacement& placement : placements) {
        placed.emplace(placement.page, placement.layer);
    }
    for (const auto& [number, page] : pages) {
        if (number < 1 || number > count) continue;
        for (std::size_t layer = 0; layer < render::markupLayerNames().size(); ++layer) {
            if (render::layerHasMarkups(page, layer) &&
                !placed.count({static_cast<int>(number - 1), static_cast<int>(layer)})) {
                return number;
            }
        }
    }
    return std::nullopt;
}

struct Finished {
    ExportResult result;
    bool documentFailed = false;  // qpdf failed on the document (not the disk or the markups)
};

// The pages whose markups are drawn and annotated at one time: a big set holds the
// appearances of so many pages in memory, never of all of them.
constexpr std::size_t kPagesPerBatch = 8;

// The layers that hold markups on the pages 1 ... `count`.
std::set<int> layersWithMarkups(const PageMap& pages, std::size_t count) {
    std::set<int> layers;
    for (const auto& [number, page] : pages) {
        if (number < 1 || static_cast<std::size_t>(number) > count) continue;
        for (std::size_t layer = 0; layer < render::markupLayerNames().size(); ++layer) {
            if (render::layerHasMarkups(page, layer)) layers.insert(static_cast<int>(layer));
        }
    }
    return layers;
}

// The markups of `job` as annotations on `base`'s pages, a few pages at a time: their
// appearances drawn, and the annotations made in their layers. Nothing, or the reason it
// failed (and whether qpdf failed on the document).
Finished annotateMarkups(const ExportJob& job, QPDF& base,
                         const std::vector<QSizeF>& pageImageSizes,
                         const std::map<std::int64_t, PageMeasures>& measures) {
    std::map<int, QPDFObjectHandle> groups;
    try {
        groups = layerGroups(base, render::markupLayerNames(), hiddenLayers(job.options.layers),
                             layersWithMarkups(job.pages, pageImageSizes.size()));
    } catch (const std::exception& error) {
        return {failure(QString::fromUtf8(error.what())), true};
    }
    const AnnotationDetails details{job.options.authors, job.options.defaultAuthor,
                                    job.options.time, job.scaleRatio};
    for (auto next = job.pages.begin(); next != job.pages.end();) {
        PageMap batch;
        for (; next != job.pages.end() && batch.size() < kPagesPerBatch; ++next) {
            batch.insert(*next);
        }
        const MarkupAppearancePages drawn =
            markupAppearancePdf(pageImageSizes, batch, job.scaleRatio);
        if (drawn.failed) {
            return {
                failure(QStringLiteral("the markups of %1 could not be drawn").arg(job.source))};
        }
        if (drawn.markups.empty()) continue;
        const OpenedPdf appearances = openPdfBytes(drawn.pdf, QStringLiteral("markup appearances"));
        if (!appearances.pdf) return {failure(appearances.error)};
        try {
            const QString added = addMarkupAnnotations(base, appearances.pdf.get(), drawn, batch,
                                                       groups, measures, details);
            if (!added.isEmpty()) return {failure(added), true};
        } catch (const std::exception& error) {
            return {failure(QString::fromUtf8(error.what())), true};
        }
    }
    return {};
}

// Puts the markups, the schedule, the document information and `protection` on `base`,
// whose pages are the pages the editor shows, with page images of `pageImageSizes`, and
// writes it to the target.
Finished finishExport(const ExportJob& job, QPDF& base, const std::vector<QSizeF>& pageImageSizes,
                      double pageUnitsPerUserUnit, const PdfProtection& protection) {
    const int pages = static_cast<int>(pageImageSizes.size());
    const bool flatten = job.options.flattenMarkups;
    const MarkupLayerPages layers =
        flatten ? markupLayerPdf(pageImageSizes, job.pages, job.scaleRatio) : MarkupLayerPages{};
    if (const auto page =
            flatten ? pageWithoutItsMarkups(job.pages, pages, layers.placements) : std::nullopt) {
        return {failure(QStringLiteral("the markups of page %1 of %2 could not be drawn")
                            .arg(*page)
                            .arg(job.source))};
    }
    // The layers' and the schedule's bytes and documents stay until the result is written:
    // qpdf reads the bytes in place and copies their content as it writes.
    OpenedPdf layerPdf;
    if (!layers.placements.empty()) {
        layerPdf = openPdfBytes(layers.pdf, QStringLiteral("markup layers"));
        if (!layerPdf.pdf) return {failure(layerPdf.error)};
    }
    // Every form keeps the scales where measuring tools look for them.
    std::map<std::int64_t, PageMeasures> measures;
    try {
        measures = addScaleViewports(base, job.pages, job.scaleRatio, pageUnitsPerUserUnit);
    } catch (const std::exception& error) {
        return {failure(QString::fromUtf8(error.what())), true};
    }
    if (!flatten) {
        Finished annotated = annotateMarkups(job, base, pageImageSizes, measures);
        if (!annotated.result.error.isEmpty()) return annotated;
    }
    QByteArray scheduleBytes;
    OpenedPdf schedule;
    if (job.options.deviceSchedule) {
        scheduleBytes = deviceSchedulePdf(scheduleOf(job.drawingName, job.pages, job.scaleRatio));
        schedule = openPdfBytes(scheduleBytes, QStringLiteral("device schedule"));
        if (!schedule.pdf) {
            return {failure(
                QStringLiteral("the device schedule could not be made: %1").arg(schedule.error))};
        }
    }
    try {
        const QString placed = placeLayers(base, layerPdf.pdf.get(), render::markupLayerNames(),
                                           hiddenLayers(job.options.layers), layers.placements);
        if (!placed.isEmpty()) return {failure(placed), true};
        if (schedule.pdf) {
            const QString appended = appendPages(base, *schedule.pdf);
            if (!appended.isEmpty()) return {failure(appended), true};
        }
        setDocumentInfo(base, job.drawingName, QStringLiteral("KestrinDrawings"));
        const int expected = pages + (schedule.pdf ? pdfPageCount(*schedule.pdf) : 0);
        if (pdfPageCount(base) != expected) {
            return {failure(QStringLiteral("the export of %1 has %2 pages instead of %3")
                                .arg(job.source)
                                .arg(pdfPageCount(base))
                                .arg(expected)),
                    true};
        }
    } catch (const std::exception& error) {
        return {failure(QString::fromUtf8(error.what())), true};
    }
    QSaveFile file(job.target);
    if (!file.open(QIODevice::WriteOnly)) {
        return {failure(QStringLiteral("cannot write %1: %2").arg(job.target, file.errorString()))};
    }
    const PdfWritten written = writePdf(base, protection, file, !flatten);
    if (!written.ok()) {
        file.cancelWriting();
        if (written.fileFailed) {
            return {failure(QStringLiteral("cannot write %1: %2").arg(job.target, written.error))};
        }
        return {failure(written.error), true};
    }
    // The last buffered bytes reach the disk here; the file's message is read before the
    // save file is given up, which forgets it.
    if (!file.flush()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return {failure(QStringLiteral("cannot write %1: %2").arg(job.target, reason))};
    }
    if (!commitWhole(file)) {
        return {failure(QStringLiteral("cannot write %1: %2").arg(job.target, file.errorString()))};
    }
    return {{job.target, {}}};
}

// Image pages of the source with the markups over them: `pageScale` points per page image
// point (1 for the raster form, the source's own size for a fallback).
ExportResult exportFlattened(const ExportJob& job, double pageScale) {
    ProtectionRead protection{PdfProtection{}, {}};
    if (PageSource::isPdfPath(job.source)) {
        protection = protectionOfFile(job.source);
        if (!protection.protection) {
            return failure(
                QStringLiteral("the encryption of %1 could not be read, so it is not exported: %2")
                    .arg(job.source, protection.error));
        }
    }
    const FlattenedPages flattened =
        writeFlattenedPages(job.source, pageScale, job.target, job.options);
    if (!flattened.file) return failure(flattened.error);
    const OpenedPdf base = openPdfFile(flattened.file->fileName());
    if (!base.pdf) return failure(base.error);
    return finishExport(job, *base.pdf, flattened.pageImageSizes, 1 / pageScale,
                        *protection.protection)
        .result;
}

// How many pages the editor shows of `source` (Qt PDF's count, 0 when it cannot open it), on a
// thread of its own within one page's time; none when that passed.
std::optional<int> shownPageCount(const QString& source, std::chrono::milliseconds timeout) {
    return runUntil<int>([source] { return BlueprintPdfEngine::pageCount(source); },
                         std::chrono::steady_clock::now() + timeout);
}

// The default export when the source's own pages cannot be kept: flattened at the source's
// size, with a warning, when the editor can show its pages; `reason` otherwise.
ExportResult exportFallback(const ExportJob& job, const QString& reason) {
    const std::optional<int> shown = shownPageCount(job.source, job.options.pageTimeout);
    if (!shown) return missedDeadline(1, job.source, job.options.pageTimeout);
    if (*shown == 0) {
        return failure(reason.isEmpty()
                           ? QStringLiteral("no page of %1 could be rendered").arg(job.source)
                           : reason);
    }
    ExportResult result = exportFlattened(job, PageSource::isPdfPath(job.source) ? 0.5 : 1.0);
    if (result.filePath) {
        result.warning =
            QString::fromUtf8(state::status::exportFlattened.data(),
                              static_cast<qsizetype>(state::status::exportFlattened.size()));
        result.warningReason = reason;
    }
    return result;
}

ExportResult exportVector(const ExportJob& job) {
    const bool isPdf = PageSource::isPdfPath(job.source);
    const OpenedPdf base = isPdf ? openPdfFile(job.source) : imageAsPdf(job.source);
    if (!base.pdf) return exportFallback(job, base.error);
    std::vector<QSizeF> sizes;
    PdfProtection protection;
    try {
        if (isPdf) flattenPageTree(*base.pdf);
        const int pages = pdfPageCount(*base.pdf);
        // What the editor shows: Qt PDF's pages (none when it cannot open the file, whose
        // pages are then qpdf's), or the image.
        const std::optional<int> counted =
            isPdf ? shownPageCount(job.source, job.options.pageTimeout) : 1;
        if (!counted) return missedDeadline(1, job.source, job.options.pageTimeout);
        const int shown = *counted;
        if (pages == 0 && shown == 0) {
            return failure(QStringLiteral("%1 has no pages").arg(job.source));
        }
        // No page tree (pdf.js's issue15590.pdf), or another document than the editor's.
        if (shown > 0 && pages != shown) {
            return exportFallback(job,
                                  QStringLiteral("qpdf finds %1 pages in %2, the editor shows %3")
                                      .arg(pages)
                                      .arg(job.source)
                                      .arg(shown));
        }
        sizes = pageImageSizes(*base.pdf, isPdf ? 2.0 : 1.0);
        if (isPdf) protection = protectionOf(*base.pdf);
    } catch (const std::exception& error) {
        return exportFallback(job, QString::fromUtf8(error.what()));
    }
    Finished finished = finishExport(job, *base.pdf, sizes, isPdf ? 2.0 : 1.0, protection);
    if (finished.documentFailed) return exportFallback(job, finished.result.error);
    return finished.result;
}

}  // namespace

ExportResult BlueprintPdfEngine::exportAnnotatedPdf(const QString& sourceFilePath,
                                                    const QString& drawingName,
                                                    const PageMap& allPagesAnnotations,
                                                    std::optional<double> scaleRatio,
                                                    const QString& outputDirectory,
                                                    const ExportOptions& options) {
    allowLargeImages();
    const QString target = QDir(outputDirectory).filePath(exportFileName(drawingName));
    const ExportJob job{sourceFilePath, drawingName, allPagesAnnotations,
                        scaleRatio,     target,      options};
    if (options.form == ExportForm::raster) return exportFlattened(job, 1.0);
    return exportVector(job);
}

}  // namespace kestrin::services
