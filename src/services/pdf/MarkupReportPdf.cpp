/*
 * Lays the report out in memory and then writes the finished bytes to the target file. ReportPages
 * keeps a writing position, top_, which each line of text moves down; the cover is painted first,
 * then entries of one fixed height, with a new page whenever the next would not fit. An entry
 * combines a crop of the drawing, the markup's fields and its photos. Page images are rendered on
 * first need and kept for later entries of the same page. Errors come back as a result with a
 * message.
 */
#include "services/pdf/MarkupReportPdf.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImageReader>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextOption>
#include <algorithm>
#include <cmath>
#include <optional>

#include "editor/MarkupReportCover.h"
#include "model/JsonWriter.h"
#include "render/MarkupPainter.h"
#include "render/PhotoMarkerPainter.h"
#include "services/WholeWrite.h"
#include "services/drawing/QtGraphicsContext.h"
#include "services/drawing/QtTextMetrics.h"

namespace kestrin::services {
namespace {

constexpr double kMargin = 48;  // points, all round
constexpr double kTitleSize = 18;
constexpr double kHeadingSize = 12;
constexpr double kTextSize = 10;
constexpr double kGap = 12;
constexpr double kCropSide = 190;        // points on the report page
// 360 units shown on 190 points make a scale of about 0.53, so the ring of radius 30 comes out
// with a radius of about 16 points.
constexpr double kCropPageUnits = 360;   // of the drawing, around the markup
constexpr double kRingRadius = 30;       // page units
// paint() reserves this height whole before it starts an entry, and the crop's 190 points have to
// fit in it. A4 leaves 842 − 96 = 746 points between the margins, so three entries (708) go on a
// page.
constexpr double kEntryHeight = 236;     // points, with the rule below it
constexpr double kThumbnailSide = 84;    // points
constexpr double kPhotoEntrySide = 150;  // a photo entry's own picture

const QPageSize& a4() {
    static const QPageSize size(QPageSize::A4);
    return size;
}

QFont reportFont(double size, render::FontWeight weight) {
    QFont font = QtTextMetrics::systemFont(weight);
    font.setPointSizeF(size);
    return font;
}

// Breaks between words, and inside a word that is wider than the column, so a long file name does
// not run over the margin.
QTextOption wrapped() {
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

QString text(const std::string& value) {
    return QString::fromStdString(value);
}

// Rounds to two places before the number is spelt: 12.3456 is passed on as 12.35.
QString number(double value) {
    std::string spelt;
    appendJsonNumber(spelt, std::round(value * 100) / 100);
    return text(spelt);
}

// A picture on the device, upright; none when the file is missing or not a picture.
std::optional<QImage> devicePicture(const QString& path) {
    if (path.isEmpty()) return std::nullopt;
    QImageReader reader(path);
    // Turns the picture by the orientation in its metadata, which cameras often set instead of
    // turning the pixels.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    return image;
}

// `image` scaled to fit a square of `side`, drawn at its top-left corner.
void drawFitted(QPainter& painter, const QImage& image, QPointF at, double side) {
    // A picture of 4000 by 3000 pixels in a side of 150 is fitted to 150 by 112.5 points and goes
    // in at about 450 by 338 pixels. A picture smaller than that is enlarged by the same steps.
    const QSizeF fitted = QSizeF(image.size()).scaled(side, side, Qt::KeepAspectRatio);
    // At most three pixels per point, so a camera's picture does not go in whole.
    const QImage small =
        image.scaled((fitted * 3).toSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    painter.drawImage(QRectF(at, fitted), small);
}

// Lays the report out on A4 pages.
class ReportPages {
public:
    // Sets the right and bottom edges of the printable area, 547 and 794 on A4. They are points,
    // so the painter must work at 72 units to the inch.
    ReportPages(QPdfWriter& writer, QPainter& painter, const MarkupReportSource& source)
        : writer_(writer), painter_(painter), source_(source) {
        const QSizeF page = a4().size(QPageSize::Point);
        right_ = page.width() - kMargin;
        bottom_ = page.height() - kMargin;
    }

    bool paint() {
        paintCover();
        const auto rows = editor::registerRows(source_.pages, source_.team, source_.scale);
        bool first = true;
        for (const editor::RegisterRow& row : rows) {
            if (row.kind != editor::RegisterKind::pin && row.kind != editor::RegisterKind::photo)
                continue;
            // The cover stands on the page that begin() opened, so the first entry asks for a new
            // page even when the cover left room below it. After that the height decides: an entry
            // starting at 520 still fits (756), one at 756 does not.
            if (first || top_ + kEntryHeight > bottom_) {
                if (!newPage()) return false;
                first = false;
            }
            paintEntry(row);
        }
        return true;
    }

private:
    // Starts each page after the cover: the position goes back to the top margin, and the running
    // title is set 18 points above it, outside the area the entries use.
    bool newPage() {
        if (!writer_.newPage()) return false;
        top_ = kMargin;
        painter_.setFont(reportFont(kTextSize, render::FontWeight::regular));
        painter_.setPen(Qt::darkGray);
        painter_.drawText(QPointF(kMargin, kMargin - 18),
                          QStringLiteral("Markup report · ") + source_.drawingName);
        painter_.setPen(Qt::black);
        return true;
    }

    // Draws the words wrapped to `width` at top_ and moves top_ below them, so successive calls
    // stack downwards. The height is known only once the text is wrapped, so it is measured first
    // in a box with practically no bottom and then drawn in one of exactly that height.
    double line(const QString& words, double size, render::FontWeight weight, double left,
                double width) {
        painter_.setFont(reportFont(size, weight));
        const QRectF box(left, top_, width, 1e6);
        const double height = painter_.boundingRect(box, words, wrapped()).height();
        painter_.drawText(QRectF(left, top_, width, height), words, wrapped());
        top_ += height;
        return height;
    }

    void countList(const QString& heading, const std::vector<editor::CoverCount>& counts) {
        top_ += kGap;
        line(heading, kHeadingSize, render::FontWeight::bold, kMargin, right_ - kMargin);
        if (counts.empty()) {
            line(QStringLiteral("None"), kTextSize, render::FontWeight::regular, kMargin + 12,
                 right_ - kMargin);
        }
        for (const editor::CoverCount& count : counts) {
            // The names start at 60 points and the numbers are aligned right against 420, so their
            // digits stand under each other. Both share one measured height, which is also the
            // step to the next row.
            painter_.setFont(reportFont(kTextSize, render::FontWeight::regular));
            const double height = QFontMetricsF(painter_.font()).height();
            painter_.drawText(QRectF(kMargin + 12, top_, 300, height), text(count.name));
            painter_.drawText(QRectF(kMargin + 312, top_, 60, height),
                              Qt::AlignRight | Qt::AlignTop, QString::number(count.count));
            top_ += height;
        }
    }

    void paintCover() {
        top_ = kMargin;
        line(QStringLiteral("Markup report"), kTitleSize, render::FontWeight::bold, kMargin,
             right_ - kMargin);
        line(source_.drawingName, kHeadingSize, render::FontWeight::regular, kMargin,
             right_ - kMargin);
        line(QStringLiteral("Blueprint: ") + QFileInfo(source_.blueprintPath).fileName(), kTextSize,
             render::FontWeight::regular, kMargin, right_ - kMargin);
        const editor::ReportCover cover = editor::reportCover(source_.pages);
        countList(QStringLiteral("Markups"), cover.kinds);
        countList(QStringLiteral("Pins by trade"), cover.trades);
        countList(QStringLiteral("Pins by device type"), cover.deviceTypes);
        countList(QStringLiteral("Pins by status"), cover.statuses);
    }

    // The page image of `page`, rendered once.
    const std::optional<PageImage>& pageImage(std::int64_t page) {
        // An empty result is kept as well, so a page that could not be rendered costs its waiting
        // time once and not again for each of its markups. The returned reference stays valid
        // while later pages are added, since a map does not move its elements.
        auto found = images_.find(page);
        if (found == images_.end()) {
            TimedPageImage rendered = BlueprintPdfEngine::renderPageImageWithin(
                source_.blueprintPath, page, 1.0, source_.pageTimeout);
            found = images_.emplace(page, std::move(rendered.image)).first;
        }
        return found->second;
    }

    // The drawing around (x, y) with its markups, the markup circled, in a square at `at`.
    void paintCrop(const editor::RegisterRow& row, QPointF at) {
        const QRectF box(at, QSizeF(kCropSide, kCropSide));
        // The clip and the transform are meant for the crop alone; restore() takes them back
        // before the frame is drawn in report points.
        painter_.save();
        painter_.setClipRect(box);
        painter_.fillRect(box, Qt::white);
        const double scale = kCropSide / kCropPageUnits;
        const QRectF region(row.x - kCropPageUnits / 2, row.y - kCropPageUnits / 2, kCropPageUnits,
                            kCropPageUnits);
        // These apply from the last to the first: the region's corner moves to the origin, page
        // units shrink to points, and the result moves to the box. For a markup at (500, 400) the
        // region starts at (320, 220), so the markup lies 180 units in, which is 95 points, the
        // middle of the square.
        painter_.translate(box.topLeft());
        painter_.scale(scale, scale);
        painter_.translate(-region.topLeft());
        if (const auto& image = pageImage(row.page)) {
            // Cuts out just the pixels the region touches, so the whole page image does not go
            // into the PDF for each entry. The cut is rounded outwards to whole pixels, limited to
            // the image, and drawn where those pixels lie on the page. Near the drawing's edge the
            // markup therefore stays centred and the rest of the square stays white.
            const double density = image->density();
            const QRect pixels =
                QRectF(region.topLeft() * density, region.size() * density).toAlignedRect() &
                image->image().rect();
            if (!pixels.isEmpty()) {
                painter_.drawImage(
                    QRectF(QPointF(pixels.topLeft()) / density, QSizeF(pixels.size()) / density),
                    image->image().copy(pixels));
            }
        }
        const auto page = source_.pages.find(row.page);
        if (page != source_.pages.end()) {
            // The transform still holds, so the markups are drawn in page units over the image.
            // The whole page's markups are painted, and the clip cuts off those outside the
            // square.
            QtGraphicsContext cg(painter_);
            render::drawMarkups(cg, page->second,
                                render::MarkupLook::exported(source_.scale.pixelsPerMetre));
            for (const PhotoAnnotation& photo : page->second.photos) {
                render::drawPhotoMarker(cg, photo);
            }
        }
        QPen ring(QColor(QStringLiteral("#ff3b30")));
        // In page units, about two points on the report.
        ring.setWidthF(4);
        painter_.setPen(ring);
        painter_.setBrush(Qt::NoBrush);
        painter_.drawEllipse(QPointF(row.x, row.y), kRingRadius, kRingRadius);
        painter_.restore();
        painter_.setPen(Qt::black);
        painter_.drawRect(box);
        // Asked again after restore(), so that the words are set in report points and not at the
        // crop's scale. The answer comes from images_, with no second rendering.
        if (!pageImage(row.page)) {
            painter_.setFont(reportFont(kTextSize, render::FontWeight::regular));
            painter_.drawText(box, Qt::AlignCenter | Qt::TextWordWrap,
                              QStringLiteral("The drawing's page could not be shown"));
        }
    }

    // Gives the place in page units and, when both real coordinates are known, those in the row's
    // unit. The strings go into one arg() call, so a percent sign in one of them is not taken for
    // a marker of the next.
    QString position(const editor::RegisterRow& row) const {
        QString words =
            QStringLiteral("Page %1 · x %2, y %3").arg(row.page).arg(number(row.x), number(row.y));
        if (row.xReal && row.yReal) {
            const QString unit = text(row.unit);
            words +=
                QStringLiteral(" (%1 %3, %2 %3)").arg(number(*row.xReal), number(*row.yReal), unit);
        }
        return words;
    }

    // An entry takes exactly kEntryHeight, however little its text fills. The crop stands at the
    // remembered top, the fields stack beside it through top_, and top_ is set from entryTop again
    // at the end. The text column starts at 48 + 190 + 16 = 254.
    void paintEntry(const editor::RegisterRow& row) {
        const double entryTop = top_;
        paintCrop(row, QPointF(kMargin, entryTop));
        const double left = kMargin + kCropSide + 16;
        const double width = right_ - left;
        const bool isPin = row.kind == editor::RegisterKind::pin;
        const QString title = row.label.empty()
                                  ? (isPin ? QStringLiteral("Pin") : QStringLiteral("Photo"))
                                  : text(row.label);
        line(title, kHeadingSize, render::FontWeight::bold, left, width);
        if (isPin) {
            line(text(row.trade) + QStringLiteral(" · ") + text(row.deviceType), kTextSize,
                 render::FontWeight::regular, left, width);
            line(QStringLiteral("Status: ") + text(std::string(statusLabel(row.status))), kTextSize,
                 render::FontWeight::regular, left, width);
            if (!row.note.empty()) {
                line(QStringLiteral("Note: ") + text(row.note), kTextSize,
                     render::FontWeight::regular, left, width);
            }
        } else {
            line(QStringLiteral("Photo"), kTextSize, render::FontWeight::regular, left, width);
        }
        if (!row.author.empty()) {
            line(QStringLiteral("By ") + text(row.author), kTextSize, render::FontWeight::regular,
                 left, width);
        }
        line(position(row), kTextSize, render::FontWeight::regular, left, width);
        top_ += 6;
        paintPhotos(row, left, width);
        top_ = entryTop + kEntryHeight;
        painter_.setPen(Qt::lightGray);
        // The rule lies 6 points above the next entry, 230 below the top of this one.
        painter_.drawLine(QPointF(kMargin, top_ - kGap / 2), QPointF(right_, top_ - kGap / 2));
        painter_.setPen(Qt::black);
    }

    // A pin shows the photos attached to it as a row of thumbnails under a count, and a photo
    // marker shows its own picture larger. The row's index is checked against the page's lists
    // before it is used, and a pin without photos leaves the space blank.
    void paintPhotos(const editor::RegisterRow& row, double left, double width) {
        const auto page = source_.pages.find(row.page);
        if (page == source_.pages.end()) return;
        const auto& photos = page->second.photos;
        std::vector<std::size_t> shown;
        double side = kPhotoEntrySide;
        if (row.kind == editor::RegisterKind::pin) {
            if (row.index >= page->second.pins.size()) return;
            shown = editor::photosOfPin(page->second, page->second.pins[row.index]);
            side = kThumbnailSide;
            if (shown.empty()) return;
            line(QStringLiteral("Photos: %1").arg(shown.size()), kTextSize,
                 render::FontWeight::regular, left, width);
        } else {
            shown = {row.index};
        }
        double x = left;
        for (const std::size_t index : shown) {
            if (index >= photos.size()) continue;
            // The row stops at the right margin. From 254 to 547, thumbnails of 84 with a gap of 8
            // start at 254, 346 and 438, and a fourth at 530 would not fit; the count above still
            // names all of them.
            if (x + side > right_) break;
            const PhotoAnnotation& photo = photos[index];
            const auto picture = devicePicture(
                source_.pictureOf ? source_.pictureOf(photo) : text(photo.localPath.value_or("")));
            if (picture) {
                drawFitted(painter_, *picture, QPointF(x, top_), side);
            } else {
                painter_.drawRect(QRectF(x, top_, side, side));
                painter_.setFont(reportFont(kTextSize - 2, render::FontWeight::regular));
                painter_.drawText(QRectF(x, top_, side, side), Qt::AlignCenter | Qt::TextWordWrap,
                                  QStringLiteral("Picture not on this device"));
            }
            x += side + 8;
        }
    }

    // Writer, painter and source are borrowed and must outlive this object.
    QPdfWriter& writer_;
    QPainter& painter_;
    const MarkupReportSource& source_;
    std::map<std::int64_t, std::optional<PageImage>> images_;
    double right_ = 0;
    double bottom_ = 0;
    // Where the next thing is drawn, in points from the top of the current page.
    double top_ = 0;
};

}  // namespace

MarkupReportResult writeMarkupReportPdf(const MarkupReportSource& source, const QString& target) {
    QByteArray bytes;
    {
        // The order of declaration matters: on leaving the block the painter goes before the
        // writer and the writer before the buffer, while `bytes` outlives them all and is complete
        // when the file is written.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        writer.setPageSize(a4());
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setTitle(QStringLiteral("Markup report · ") + source.drawingName);
        QPainter painter;
        if (!painter.begin(&writer))
            return {false, QStringLiteral("The report could not be drawn")};
        const bool painted = ReportPages(writer, painter, source).paint();
        painter.end();
        if (!painted) return {false, QStringLiteral("The report could not be drawn")};
    }
    QSaveFile file(target);
    // The target is first touched here, after the painting has succeeded. Each step runs only if
    // the one before it did, and without a commit QSaveFile leaves the existing file as it was.
    if (!file.open(QIODevice::WriteOnly) || !writeWhole(file, bytes.constData(), bytes.size()) ||
        !commitWhole(file)) {
        return {false, file.errorString()};
    }
    return {true, {}};
}

}  // namespace kestrin::services
