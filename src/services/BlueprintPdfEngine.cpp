#include "services/BlueprintPdfEngine.h"

#include <QDir>
#include <QImageReader>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <atomic>
#include <memory>
#include <vector>

#include "model/DeviceTakeoff.h"
#include "render/HexColor.h"
#include "render/MarkupLayers.h"
#include "render/MarkupPainter.h"
#include "services/DeviceSchedulePdf.h"
#include "services/ImagePagePdf.h"
#include "services/MarkupLayerPdf.h"
#include "services/PageSource.h"
#include "services/PdfOverlay.h"
#include "services/QtGraphicsContext.h"
#include "services/WholeWrite.h"
#include "state/BlueprintFileNames.h"
#include "state/DeviceScheduleTable.h"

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
        if (failure_.isEmpty()) failure_ = file_.errorString();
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

TimedPageImage BlueprintPdfEngine::renderPreviewWithin(const QString& filePath, QSize within,
                                                       std::chrono::milliseconds timeout,
                                                       const std::atomic<bool>& cancelled) {
    allowLargeImages();
    return BackgroundPageRender([filePath, within] { return PageSource(filePath).preview(within); })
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

state::DeviceScheduleTable scheduleOf(const QString& drawingName, const PageMap& pages) {
    return state::deviceScheduleTable(drawingName.toStdString(), deviceCounts(pages));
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

ExportResult exportRasterPdf(const QString& sourceFilePath, const QString& drawingName,
                             const PageMap& allPagesAnnotations, std::optional<double> scaleRatio,
                             const QString& target, const ExportOptions& options) {
    const double density = options.density;
    const std::chrono::milliseconds pageTimeout = options.pageTimeout;
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly)) {
        return {std::nullopt,
                QStringLiteral("cannot write %1: %2").arg(target, file.errorString())};
    }

    // The file opens and its first page renders within one page's time.
    PageRenderSequence renders(sourceFilePath, density);
    const auto firstDeadline = std::chrono::steady_clock::now() + pageTimeout;
    const std::optional<int> pageCount = renders.pageCount(firstDeadline);
    if (!pageCount) {
        file.cancelWriting();
        return missedDeadline(1, sourceFilePath, pageTimeout);
    }
    const int pages = std::max(*pageCount, 1);
    WholeWrites whole(file);
    QPdfWriter writer(&whole);
    writer.setResolution(72);
    writer.setCreator(QStringLiteral("KestrinDrawings"));
    writer.setTitle(drawingName);
    QPainter painter;
    int written = 0;
    static const PageAnnotations emptyPage;
    // One page renders ahead while the current one is compressed into the file. A page that
    // misses its deadline fails the export at once: the pages after it would wait for it.
    for (int number = 1; number <= pages; ++number) {
        const TimedPageImage rendered = renders.page(
            number, number == 1 ? firstDeadline : std::chrono::steady_clock::now() + pageTimeout);
        if (rendered.timedOut) {
            if (written > 0) painter.end();
            file.cancelWriting();
            return missedDeadline(number, sourceFilePath, pageTimeout);
        }
        const std::optional<PageImage>& image = rendered.image;
        if (!image) continue;  // a page that gives no image is left out
        const QSizeF size = image->pointSize();
        writer.setPageSize(QPageSize(size, QPageSize::Point, {}, QPageSize::ExactMatch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        if (written == 0) {
            if (!painter.begin(&writer)) {
                file.cancelWriting();
                return {std::nullopt, QStringLiteral("cannot write %1").arg(target)};
            }
        } else if (!writer.newPage()) {
            painter.end();
            file.cancelWriting();
            return {std::nullopt, QStringLiteral("cannot add a page to %1").arg(target)};
        }
        // Blueprints keep every line crisp: no lossy compression of the page image.
        painter.setRenderHint(QPainter::LosslessImageRendering);
        painter.drawImage(QRectF(QPointF(0, 0), size), image->image());
        const auto annotations = allPagesAnnotations.find(number);
        QtGraphicsContext context(painter);
        BlueprintPdfEngine::drawAnnotationsInCGContext(
            context, annotations == allPagesAnnotations.end() ? emptyPage : annotations->second,
            scaleRatio);
        ++written;
    }
    if (written == 0) {
        file.cancelWriting();
        return {std::nullopt, noPageRendered(sourceFilePath)};
    }
    if (options.deviceSchedule &&
        !appendDeviceSchedule(writer, painter, scheduleOf(drawingName, allPagesAnnotations))) {
        painter.end();
        file.cancelWriting();
        return {std::nullopt, QStringLiteral("cannot add a page to %1").arg(target)};
    }
    painter.end();
    if (!commitWhole(file)) {
        const QString reason = whole.failure().isEmpty() ? file.errorString() : whole.failure();
        return {std::nullopt, QStringLiteral("cannot write %1: %2").arg(target, reason)};
    }
    return {target, {}};
}

using PageImageSizes = std::vector<std::optional<QSizeF>>;

// The size of each of the `pages` pages' page image, in points: what the editor's markups are
// placed in. Qt PDF decides it as the editor does; a page it cannot size is sized from its
// visible box as qpdf reads it. `sized` counts the pages done.
PageImageSizes pageImageSizes(const QString& sourceFilePath, int pages, std::atomic<int>& sized) {
    const PageSource source(sourceFilePath);
    PageImageSizes sizes;
    sizes.reserve(static_cast<std::size_t>(pages));
    for (int number = 1; number <= pages; ++number) {
        sizes.push_back(source.isPdf() && number > source.pageCount() ? std::nullopt
                                                                      : source.pointSize(number));
        sized = number;
    }
    return sizes;
}

ExportResult writeWholeFile(const QString& target, const QByteArray& bytes) {
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly) || !writeWhole(file, bytes.constData(), bytes.size()) ||
        !commitWhole(file)) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return {std::nullopt, QStringLiteral("cannot write %1: %2").arg(target, reason)};
    }
    return {target, {}};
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
    const auto raster = [&] {
        return exportRasterPdf(sourceFilePath, drawingName, allPagesAnnotations, scaleRatio, target,
                               options);
    };
    if (options.form == ExportForm::raster) return raster();

    const OpenedPdf base = PageSource::isPdfPath(sourceFilePath) ? openPdfFile(sourceFilePath)
                                                                 : imageAsPdf(sourceFilePath);
    if (!base.pdf) {
        // Needing a password is no damage: the page renderer cannot open it either.
        ExportResult fallback = raster();
        // A page that rendered too late is named as it is.
        if (!fallback.filePath && fallback.error == noPageRendered(sourceFilePath) &&
            !base.error.isEmpty()) {
            fallback.error = base.error;
        }
        return fallback;
    }
    // Qt PDF opens the file for the sizes, on a thread of its own within one page's time.
    const int pages = pdfPageCount(*base.pdf);
    const auto sized = std::make_shared<std::atomic<int>>(0);
    const std::optional<PageImageSizes> sizes = runUntil<PageImageSizes>(
        [sourceFilePath, pages, sized] { return pageImageSizes(sourceFilePath, pages, *sized); },
        std::chrono::steady_clock::now() + options.pageTimeout);
    if (!sizes) {
        return missedDeadline(*sized + 1, sourceFilePath, options.pageTimeout);
    }
    const MarkupLayerPages layers = markupLayerPdf(*sizes, allPagesAnnotations, scaleRatio);
    // The schedule's bytes and document stay until the result is written: qpdf reads the
    // bytes in place and copies the pages as it writes.
    QByteArray scheduleBytes;
    OpenedPdf schedule;
    if (options.deviceSchedule) {
        scheduleBytes = deviceSchedulePdf(scheduleOf(drawingName, allPagesAnnotations));
        schedule = openPdfBytes(scheduleBytes, QStringLiteral("device schedule"));
        if (!schedule.pdf || !appendPages(*base.pdf, *schedule.pdf).isEmpty()) return raster();
    }
    const OverlayResult overlaid =
        overlayLayers(*base.pdf, layers.pdf, render::markupLayerNames(), layers.placements,
                      drawingName, QStringLiteral("KestrinDrawings"));
    if (overlaid.pdf.isEmpty()) return raster();
    return writeWholeFile(target, overlaid.pdf);
}

}  // namespace kestrin::services
