// Page images of blueprint files, the drawing of a page's markups, and the annotated PDF.
// Stateless; every operation may run on any thread (Qt PDF serialises its own rendering).
#pragma once

#include <QDateTime>
#include <QSize>
#include <QString>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "model/PageAnnotations.h"
#include "render/GraphicsContext.h"
#include "render/MarkupLayers.h"
#include "services/drawing/BackgroundPageRender.h"
#include "services/drawing/PageImage.h"

namespace kestrin::services {

struct ExportResult {
    std::optional<QString> filePath;  // the written PDF
    QString error;                    // why nothing was written, when filePath is empty
    // Set when a written export is not what was asked for: the default export's pages had to
    // be flattened (state::status::exportFlattened), with the reason in warningReason.
    QString warning;
    QString warningReason;
};

// What an exported page is: the source page itself, or (for recipients who want a flattened
// file) a raster image of the page, twice the source's size. Either way the markups lie over
// it as vector content in optional layers.
enum class ExportForm { vector, raster };

// How long one page may take to render before a caller that cannot wait gives up on it.
inline constexpr std::chrono::seconds kPageRenderTimeout{60};

struct ExportOptions {
    ExportForm form = ExportForm::vector;
    double density = 2.0;  // pixels per point of the raster pages' images
    // A page that takes longer than this to render (the first page: to open and render) fails
    // the export with an error that names it; so does a vector export whose page sizes Qt PDF
    // cannot read within it.
    std::chrono::milliseconds pageTimeout = kPageRenderTimeout;
    // Ends the PDF with the device schedule (services/DeviceSchedulePdf): A4 pages after the
    // blueprint's, which stay as they are, listing each device type's count in all and per
    // page.
    bool deviceSchedule = false;
    // The layers the engineer hid in the editor: they stay in the file, switched off in its
    // default view, so a viewer shows what the editor showed and can still turn them on.
    render::LayerVisibility layers;
    // The markups as today's flattened drawing (vector content in the layers over each
    // page) instead of standard PDF annotations that other programs can select and edit.
    bool flattenMarkups = false;
    // The annotations' authors: the team's names by user id, and the name of the one who
    // exports for markups without a user id (services/PdfMarkupAnnotations).
    std::map<std::int64_t, std::string> authors;
    std::string defaultAuthor;
    // The annotations' modification time; now when not set.
    QDateTime time;
};

class BlueprintPdfEngine {
public:
    // Page `pageNumber1Based` (clamped) of a PDF at twice its size in points, or the image of
    // an image file at its pixel size, on white, with `density` pixels per point (lowered for
    // pages that would exceed the pixel budget). Nothing when the file gives no image.
    static std::optional<PageImage> renderPageImage(const QString& filePath,
                                                    std::int64_t pageNumber1Based,
                                                    double density = 1.0);
    // The same on a thread of its own, given up after `timeout`.
    static TimedPageImage renderPageImageWithin(const QString& filePath,
                                                std::int64_t pageNumber1Based, double density,
                                                std::chrono::milliseconds timeout);
    // The first page of a PDF, or an image file, made small (PageSource::preview) on a thread
    // of its own; given up after `timeout`, or as soon as `cancelled` is set. `pages`, when
    // given, gets the file's page count (PageSource::pageCount) once the image is made.
    static TimedPageImage renderPreviewWithin(
        const QString& filePath, QSize within, std::chrono::milliseconds timeout,
        const std::atomic<bool>& cancelled,
        const std::shared_ptr<std::atomic<int>>& pages = nullptr);
    // The number of pages of a blueprint file: a PDF's page count (0 when it cannot be
    // opened), 1 for any other file.
    static int pageCount(const QString& filePath);

    static void drawAnnotationsInCGContext(render::GraphicsContext& cg,
                                           const PageAnnotations& annotations,
                                           std::optional<double> scaleRatio);

    // "<drawingName with / and : replaced by _>_Annotated.pdf"
    static QString exportFileName(const QString& drawingName);

    // Writes the annotated PDF to `outputDirectory`/exportFileName(name), replacing an older
    // file of that name only once the new one is complete; Title is the drawing's name and
    // Creator "KestrinDrawings". The export holds exactly the pages the editor shows, each
    // with all of its markups, or it fails with a reason that names the page. The markups go
    // over each page as vector content, in the optional layers "Shapes", "Texts" and one per
    // trade, sized from the document the pages come from. The source's encryption and
    // permissions are put on again (services/PdfProtection); a source that needs a password
    // to be opened, or has no pages, is not exported.
    //
    // As a vector export, every page of a PDF source stays as it is (boxes, rotation, its own
    // text, annotations and links), and an image source becomes one page of its pixel size in
    // points, the image embedded without loss. A source whose structure qpdf cannot read (or
    // reads otherwise than the editor shows it) but that renders is exported as flattened
    // pages at the source's size instead, with ExportResult::warning saying so.
    //
    // The markups are standard PDF annotations (services/PdfMarkupAnnotations) in those
    // layers, each page with a scale gets its measurement viewport, unless
    // ExportOptions::flattenMarkups asks for the layers' vector drawing instead.
    //
    // As a raster export, one image page per page of the source, each the size of its page
    // image in points. The next page renders while one is written.
    static ExportResult exportAnnotatedPdf(const QString& sourceFilePath,
                                           const QString& drawingName,
                                           const PageMap& allPagesAnnotations,
                                           std::optional<double> scaleRatio,
                                           const QString& outputDirectory,
                                           const ExportOptions& options = {});
};

}  // namespace kestrin::services
