/*
 * Carries out drawing calls on a borrowed QPainter. Colours and line style are held in a state of
 * its own and become a pen or a fill only when something is drawn, while transforms go straight to
 * the painter, so save and restore must move both stacks together. Path calls build one current
 * path, which the stroke and fill calls draw and then empty. Text is split into lines and measured
 * runs, with emoji painted as images and the rest as glyphs or text.
 */
#include "services/drawing/QtGraphicsContext.h"

#include <QPaintEngine>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "services/drawing/EmojiImages.h"
#include "services/drawing/PageImage.h"
#include "services/drawing/TextRuns.h"

namespace kestrin::services {
namespace {

QRectF toQRect(const render::Rect& r) {
    return {r.x, r.y, r.width, r.height};
}

}  // namespace

QColor toQColor(const render::Color& color) {
    // A part such as 1.2 becomes 1.0; fromRgbF would reject an alpha outside 0 to 1.
    auto clamp = [](double v) { return std::clamp(v, 0.0, 1.0); };
    return QColor::fromRgbF(
        static_cast<float>(clamp(color.red)), static_cast<float>(clamp(color.green)),
        static_cast<float>(clamp(color.blue)), static_cast<float>(clamp(color.alpha)));
}

QtGraphicsContext::QtGraphicsContext(QPainter& painter)
    : painter_(painter),
      // Pixels take the shaped glyphs; a PDF gets text drawn as text, so it stays searchable.
      shapedGlyphs_(painter.paintEngine() != nullptr &&
                    painter.paintEngine()->type() == QPaintEngine::Raster) {
    // The hints are set on the caller's painter and stay set after this object is gone.
    painter_.setRenderHint(QPainter::Antialiasing);
    painter_.setRenderHint(QPainter::TextAntialiasing);
    painter_.setRenderHint(QPainter::SmoothPixmapTransform);
}

render::Size QtGraphicsContext::measureText(std::string_view text, const render::Font& font) const {
    return metrics_.measureText(text, font);
}

void QtGraphicsContext::save() {
    painter_.save();
    // The current path is not part of the state, so a path begun before save() goes on growing
    // after restore().
    saved_.push_back(state_);
}

void QtGraphicsContext::restore() {
    if (saved_.empty()) return;  // unbalanced restore: ignore rather than corrupt the painter
    painter_.restore();
    state_ = saved_.back();
    saved_.pop_back();
}

void QtGraphicsContext::translate(double dx, double dy) {
    painter_.translate(dx, dy);
}
void QtGraphicsContext::rotate(double radians) {
    // QPainter takes degrees: pi / 2 becomes 90, which looks clockwise while y points down.
    painter_.rotate(radians * 180.0 / M_PI);
}
void QtGraphicsContext::scale(double sx, double sy) {
    painter_.scale(sx, sy);
}

void QtGraphicsContext::setStrokeColor(const render::Color& color) {
    state_.stroke = toQColor(color);
}
void QtGraphicsContext::setFillColor(const render::Color& color) {
    state_.fill = toQColor(color);
}
void QtGraphicsContext::setLineWidth(double width) {
    state_.lineWidth = width;
}

void QtGraphicsContext::setLineCap(render::LineCap cap) {
    switch (cap) {
        case render::LineCap::butt:
            state_.cap = Qt::FlatCap;
            break;
        case render::LineCap::round:
            state_.cap = Qt::RoundCap;
            break;
        case render::LineCap::square:
            state_.cap = Qt::SquareCap;
            break;
    }
}

void QtGraphicsContext::setLineJoin(render::LineJoin join) {
    switch (join) {
        case render::LineJoin::miter:
            state_.join = Qt::MiterJoin;
            break;
        case render::LineJoin::round:
            state_.join = Qt::RoundJoin;
            break;
        case render::LineJoin::bevel:
            state_.join = Qt::BevelJoin;
            break;
    }
}

void QtGraphicsContext::setMiterLimit(double limit) {
    state_.miterLimit = limit;
}

void QtGraphicsContext::setLineDash(const std::vector<double>& lengths, double phase) {
    state_.dashes = lengths;
    state_.dashPhase = phase;
}

QPen QtGraphicsContext::pen() const {
    // A width of 0 is the thinnest visible line, as Qt's cosmetic pen is.
    QPen pen(state_.stroke, std::max(0.0, state_.lineWidth), Qt::SolidLine, state_.cap,
             state_.join);
    pen.setMiterLimit(state_.miterLimit);
    if (!state_.dashes.empty()) {
        // Qt measures dashes in line widths.
        const double unit = state_.lineWidth > 0 ? state_.lineWidth : 1.0;
        QList<qreal> pattern;
        // A negative length counts as 0. At width 2, a dash of 6 is stored as 3.
        for (const double length : state_.dashes) pattern.append(std::max(length, 0.0) / unit);
        // QPen needs pairs of dash and gap, so an odd list is doubled: 3, 1, 2 becomes 3, 1, 2, 3,
        // 1, 2.
        if (pattern.size() % 2 == 1) pattern += pattern;
        pen.setDashPattern(pattern);
        // The phase is divided by the same unit as the lengths, or the pattern would shift when
        // the line width changes.
        pen.setDashOffset(state_.dashPhase / unit);
    }
    return pen;
}

void QtGraphicsContext::beginPath() {
    path_ = QPainterPath();
}
void QtGraphicsContext::moveTo(double x, double y) {
    path_.moveTo(x, y);
}
void QtGraphicsContext::lineTo(double x, double y) {
    // On an empty path the first point starts the line; QPainterPath would otherwise draw from (0,
    // 0).
    if (path_.elementCount() == 0)
        path_.moveTo(x, y);
    else
        path_.lineTo(x, y);
}
void QtGraphicsContext::closePath() {
    path_.closeSubpath();
}

void QtGraphicsContext::strokeShape(const QPainterPath& path) {
    painter_.strokePath(path, pen());
}

void QtGraphicsContext::fillShape(const QPainterPath& path) {
    QPainterPath filled = path;
    // With the winding rule, overlapping parts that run the same way stay filled, where Qt's
    // default odd-even rule would leave a hole. It is set on a copy because the caller's path is
    // const.
    filled.setFillRule(Qt::WindingFill);
    painter_.fillPath(filled, state_.fill);
}

void QtGraphicsContext::strokePath() {
    strokeShape(path_);
    // The path is used up here, so a fillPath() after this finds nothing; fillAndStrokePath() does
    // both.
    path_ = QPainterPath();
}

void QtGraphicsContext::fillPath() {
    fillShape(path_);
    path_ = QPainterPath();
}

void QtGraphicsContext::fillAndStrokePath() {
    // The fill goes first, as it would otherwise cover the inner half of the stroke.
    fillShape(path_);
    strokeShape(path_);
    path_ = QPainterPath();
}

void QtGraphicsContext::fillRect(const render::Rect& rect) {
    painter_.fillRect(toQRect(rect), state_.fill);
}

void QtGraphicsContext::strokeRect(const render::Rect& rect) {
    QPainterPath path;
    path.addRect(toQRect(rect));
    strokeShape(path);
}

void QtGraphicsContext::fillEllipse(const render::Rect& rect) {
    QPainterPath path;
    path.addEllipse(toQRect(rect));
    fillShape(path);
}

void QtGraphicsContext::strokeEllipse(const render::Rect& rect) {
    QPainterPath path;
    path.addEllipse(toQRect(rect));
    strokeShape(path);
}

void QtGraphicsContext::fillRoundedRect(const render::Rect& rect, double radius) {
    QPainterPath path;
    path.addRoundedRect(toQRect(rect), radius, radius);
    fillShape(path);
}

void QtGraphicsContext::strokeRoundedRect(const render::Rect& rect, double radius) {
    QPainterPath path;
    path.addRoundedRect(toQRect(rect), radius, radius);
    strokeShape(path);
}

void QtGraphicsContext::drawImage(const render::DrawableImage& image, const render::Rect& rect) {
    const auto* page = dynamic_cast<const PageImage*>(&image);
    // Other kinds of DrawableImage carry no bitmap known here and are skipped silently.
    if (page == nullptr) return;
    // The whole bitmap is stretched to the rectangle, so its pixel density affects sharpness but
    // not placement.
    painter_.drawImage(toQRect(rect), page->image());
}

void QtGraphicsContext::drawLine(const QString& line, double x, double top,
                                 const render::Font& font, const QColor& color) {
    const double scale = font.size / kReferencePixelSize;
    // Written as a negation so that NaN is turned away along with zero and negative sizes.
    if (!(scale > 0) || !std::isfinite(scale)) return;
    // Widths, height and ascent come at the reference size, so each is multiplied by scale before
    // use.
    const MeasuredLine measured = QtTextMetrics::measuredLine(line, font.weight);
    const double height = measured.layout.height * scale;
    for (const MeasuredRun& run : measured.runs) {
        const double width = run.width * scale;
        if (run.isEmoji) {
            const double emojiHeight = QtTextMetrics::emojiHeight(font.size);
            painter_.drawImage(QRectF(x, top + (height - emojiHeight) / 2, width, emojiHeight),
                               emojiImage(run.text));
        } else {
            // Drawn at the reference size under a scale, so any size is exact on any device.
            painter_.save();
            // Moves the origin to the baseline, which the text runs of the line share even when an
            // emoji has made it taller.
            painter_.translate(x, top + measured.layout.ascent * scale);
            painter_.scale(scale, scale);
            painter_.setPen(color);
            if (shapedGlyphs_ && !run.glyphs.isEmpty()) {
                // Shaped once when first measured: a frame only places the glyphs.
                for (const QGlyphRun& glyphs : run.glyphs) {
                    // Glyph positions count from the top of the shaped line; moving up by its
                    // ascent puts the baseline at 0.
                    painter_.drawGlyphRun(QPointF(0, -run.glyphAscent), glyphs);
                }
            } else {
                // Reached on devices other than raster ones, and for runs whose shaping gave no
                // glyphs.
                painter_.setFont(QtTextMetrics::systemFont(font.weight));
                painter_.drawText(QPointF(0, 0), run.text);
            }
            // Undone before the next run, since x and top are in the caller's units and not the
            // scaled ones.
            painter_.restore();
        }
        // Advancing by the measured width keeps the drawn line as long as measureText() reports.
        x += width;
    }
}

void QtGraphicsContext::drawText(std::string_view text, const render::Point& topLeft,
                                 const render::Font& font, const render::Color& color,
                                 const std::optional<render::Color>& background) {
    // Painted before the text and sized by measureText(): as wide as the widest line and as high
    // as all lines together.
    if (background) {
        const render::Size size = measureText(text, font);
        painter_.fillRect(QRectF(topLeft.x, topLeft.y, size.width, size.height),
                          toQColor(*background));
    }
    const QColor pen = toQColor(color);
    // Empty parts are kept, so "a\n\nb" gives three lines and the blank one still takes up its
    // height.
    const QStringList lines =
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).split(QChar('\n'));
    double top = topLeft.y;
    for (const QString& line : lines) {
        drawLine(line, topLeft.x, top, font, pen);
        // Heights are added line by line because a line with emoji can be taller than its
        // neighbours. measureText() adds the same values, so the background ends where the last
        // line does.
        top += QtTextMetrics::layoutLine(line, font).height;
    }
}

}  // namespace kestrin::services
