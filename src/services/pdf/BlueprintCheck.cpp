/*
 * Tells a blueprint's type from its leading bytes, and separately test-draws its first page to
 * find a reason to refuse it. The type check works on an open device and falls back to the file
 * name. The drawing check goes by the path's name alone, so a file needs its right extension
 * before it gets there. Its background job reports a PDF's specific fault through a shared atomic,
 * which the caller reads once the wait ends.
 */
#include "services/pdf/BlueprintCheck.h"

#include <QByteArray>
#include <QImageReader>
#include <QPdfDocument>
#include <atomic>
#include <memory>

#include "model/BlueprintPath.h"
#include "services/drawing/BackgroundPageRender.h"
#include "services/drawing/PageSource.h"
#include "services/pdf/BlueprintThumbnail.h"

namespace kestrin::services {
namespace {

using state::status::ImportRefusal;

// Every other load error, a missing or unreadable file included, comes out as damagedPdf.
ImportRefusal refusalOf(QPdfDocument::Error error) {
    switch (error) {
        case QPdfDocument::Error::IncorrectPassword:
            return ImportRefusal::passwordPdf;
        case QPdfDocument::Error::UnsupportedSecurityScheme:
            return ImportRefusal::unsupportedEncryption;
        default:
            return ImportRefusal::damagedPdf;
    }
}

}  // namespace

std::optional<std::string> blueprintContentExtension(QIODevice& file, const QString& fileName) {
    const QByteArray head = file.peek(static_cast<qint64>(kPdfHeaderWindow));
    if (isPdfContent(std::string_view(head.constData(), static_cast<std::size_t>(head.size())))) {
        return "pdf";
    }
    const QByteArray format = QImageReader::imageFormat(&file);
    if (!format.isEmpty() && QImageReader::supportedImageFormats().contains(format)) {
        return format.toLower().toStdString();
    }
    if (PageSource::isPdfPath(fileName)) return "pdf";
    return std::nullopt;
}

std::optional<ImportRefusal> blueprintRefusal(const QString& path,
                                              std::chrono::milliseconds timeout) {
    const bool pdf = PageSource::isPdfPath(path);
    // Opening a damaged PDF can take as long as drawing it: both happen under the deadline.
    auto found = std::make_shared<std::atomic<int>>(-1);
    // The job captures copies and shares ownership of the atomic, so a job that outlives the
    // deadline still writes to live memory.
    BackgroundPageRender render([path, pdf, found]() -> std::optional<PageImage> {
        if (pdf) {
            QPdfDocument document;
            const QPdfDocument::Error error = document.load(path);
            if (error != QPdfDocument::Error::None) {
                *found = static_cast<int>(refusalOf(error));
                return std::nullopt;
            }
            if (document.pageCount() < 1) {
                *found = static_cast<int>(ImportRefusal::noPages);
                return std::nullopt;
            }
        }
        return PageSource(path).preview(kThumbnailSize);
    });
    const TimedPageImage drawn = render.waitUntil(std::chrono::steady_clock::now() + timeout);
    // Tested first, because after a timeout the job may not have stored its reason yet.
    if (drawn.timedOut) return ImportRefusal::firstPageTooSlow;
    // Comes before the image test, as a refused PDF also yields no image: a password-protected one
    // would otherwise be reported as firstPageNotDrawn instead of passwordPdf.
    if (*found >= 0) return static_cast<ImportRefusal>(found->load());
    if (!drawn.image || drawn.image->image().isNull()) {
        return pdf ? ImportRefusal::firstPageNotDrawn : ImportRefusal::damagedImage;
    }
    return std::nullopt;
}

}  // namespace kestrin::services
