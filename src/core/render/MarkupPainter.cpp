/*
 * Draws shapes, texts and pins by setting up the context for one element, turning it about that
 * element's centre and then drawing in unturned page coordinates. Colours, widths, dashes and
 * turns set for an element last until its SavedState goes out of scope, so nothing leaks into the
 * next. Shapes go through a switch on their kind, while texts and pins are laid out around a
 * centre from measured sizes. The look passed along carries the scales that length labels are
 * worked out with.
 */
#include "render/MarkupPainter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "measuring/ScaleChoice.h"
#include "measuring/ShapeLengths.h"
#include "model/LineStyle.h"
#include "model/PinCatalog.h"
#include "model/PinStatus.h"
#include "model/ShapeKind.h"
#include "render/HexColor.h"
#include "render/MarkupBoxes.h"
#include "render/MarkupMetrics.h"

namespace kestrin::render {
namespace {

// Pairs save() with restore() through scope, so the early returns in the draw functions still
// restore the context. Copying is deleted because a copy would restore a second time.
class SavedState {
public:
    explicit SavedState(GraphicsContext& cg) : cg_(cg) { cg_.save(); }
    ~SavedState() { cg_.restore(); }
    SavedState(const SavedState&) = delete;
    SavedState& operator=(const SavedState&) = delete;

private:
    GraphicsContext& cg_;
};

// Needs at least one point, since it reads front() unasked; callers check their point lists first.
// The path is left open and unpainted: drawPolygon closes it, the others stroke it as it is.
void pathThrough(GraphicsContext& cg, const std::vector<Point2D>& points) {
    cg.beginPath();
    cg.moveTo(points.front().x, points.front().y);
    for (std::size_t i = 1; i < points.size(); ++i) cg.lineTo(points[i].x, points[i].y);
}

void strokeSegment(GraphicsContext& cg, const ShapeAnnotation& shape) {
    cg.beginPath();
    cg.moveTo(shape.x, shape.y);
    cg.lineTo(shape.x2, shape.y2);
    cg.strokePath();
}

// Two barbs run back from the tip (x2, y2), 30 degrees either side of the shaft. Widths up to
// about 3.16 get the minimum length of 12; width 5 gives 19. For an arrow pointing along +x with
// its tip at (100, 50) and length 12, the barbs end near (89.6, 56) and (89.6, 44).
void drawArrowHead(GraphicsContext& cg, const ShapeAnnotation& shape) {
    const double length = std::max(shape.lineWidth * 3.8, 12.0);
    const double theta = std::atan2(shape.y2 - shape.y, shape.x2 - shape.x);
    const double spread = std::numbers::pi / 6;
    // The head stays whole on a dashed arrow.
    if (parseLineStyle(shape.lineStyle) != LineStyle::solid) cg.setLineDash({}, 0);
    cg.beginPath();
    for (const double angle : {theta - spread, theta + spread}) {
        cg.moveTo(shape.x2, shape.y2);
        cg.lineTo(shape.x2 - length * std::cos(angle), shape.y2 - length * std::sin(angle));
    }
    cg.strokePath();
}

// The shape picks its scale from the page's scales, with the drawing's ratio as fallback, so two
// rulers on one page may read at different scales.
measuring::MeasureScale scaleOf(const ShapeAnnotation& shape, const MarkupLook& look) {
    return measuring::scaleOfShape(look.pageScales, look.scaleRatio, shape).scale;
}

// The offset applies to the label's drawing position, so a label for (150, 200) is drawn at (128,
// 190). White text stands on a plate of the shape's colour.
void drawLengthLabel(GraphicsContext& cg, const std::string& label, double cx, double cy,
                     const Color& color) {
    cg.drawText(label, {cx + kRulerLabelOffsetX, cy + kRulerLabelOffsetY},
                {kRulerLabelFontSize, FontWeight::bold}, Color::white(), color);
}

void drawRulerLabel(GraphicsContext& cg, const ShapeAnnotation& shape, const Color& color,
                    const MarkupLook& look) {
    const double length = std::hypot(shape.x2 - shape.x, shape.y2 - shape.y);
    drawLengthLabel(cg, measuring::lengthLabel(length, scaleOf(shape, look)),
                    (shape.x + shape.x2) / 2, (shape.y + shape.y2) / 2, color);
}

// The length tool's line through its points: each leg's length at its middle (when there
// are two legs or more) and the total at the last point.
void drawPolyline(GraphicsContext& cg, const ShapeAnnotation& shape, const Color& color,
                  const MarkupLook& look) {
    const std::vector<Point2D>& points = *shape.points;
    pathThrough(cg, points);
    cg.strokePath();
    const measuring::MeasureScale scale = scaleOf(shape, look);
    const measuring::PolylineMeasure measure = measuring::polylineMeasure(points);
    // With a single leg its length equals the total, so only the total is written. Points (0, 0),
    // (100, 0), (100, 50) give legs of 100 and 50, labelled at (50, 0) and (100, 25) before the
    // label offset.
    if (measure.legs.size() > 1) {
        for (std::size_t i = 0; i < measure.legs.size(); ++i) {
            drawLengthLabel(cg, measuring::lengthLabel(measure.legs[i], scale),
                            (points[i].x + points[i + 1].x) / 2,
                            (points[i].y + points[i + 1].y) / 2, color);
        }
    }
    // Two font sizes (26 units) lower than the last point, which keeps the total apart from the
    // label of the last leg.
    drawLengthLabel(cg, "Total " + measuring::lengthLabel(measure.total, scale), points.back().x,
                    points.back().y + kRulerLabelFontSize * 2, color);
}

void drawPen(GraphicsContext& cg, const ShapeAnnotation& shape) {
    if (!shape.points || shape.points->size() < 2) return;
    pathThrough(cg, *shape.points);
    cg.strokePath();
}

void drawPolygon(GraphicsContext& cg, const ShapeAnnotation& shape) {
    if (!shape.points || shape.points->size() < 3) return;
    // The raw width decides whether there is an outline at all; the stroke itself is never
    // thinner than the minimum set for every shape.
    const bool outlined = shape.lineWidth > 0;
    if (!shape.fill && !outlined) return;
    pathThrough(cg, *shape.points);
    cg.closePath();
    if (shape.fill && outlined) {
        cg.fillAndStrokePath();
    } else if (shape.fill) {
        cg.fillPath();
    } else {
        cg.strokePath();
    }
}

// The corners come from the box between the shape's two points, so dragging it out in any
// direction gives the same triangle. The outline is stroked whether or not it is filled.
void drawTriangle(GraphicsContext& cg, const ShapeAnnotation& shape) {
    const auto corners = triangleCorners(cornerBox(shape), shape.orientation);
    cg.beginPath();
    cg.moveTo(corners[0].x, corners[0].y);
    cg.lineTo(corners[1].x, corners[1].y);
    cg.lineTo(corners[2].x, corners[2].y);
    cg.closePath();
    if (shape.fill) {
        cg.fillAndStrokePath();
    } else {
        cg.strokePath();
    }
}

void drawShapeOfKind(GraphicsContext& cg, ShapeKind kind, const ShapeAnnotation& shape,
                     const Color& color, const MarkupLook& look) {
    switch (kind) {
        case ShapeKind::pen:
            drawPen(cg, shape);
            return;
        case ShapeKind::polygon:
            drawPolygon(cg, shape);
            return;
        case ShapeKind::line:
            if (measuring::isPolyline(shape)) {
                drawPolyline(cg, shape, color, look);
            } else {
                strokeSegment(cg, shape);
            }
            return;
        case ShapeKind::ruler:
            strokeSegment(cg, shape);
            drawRulerLabel(cg, shape, color, look);
            return;
        case ShapeKind::arrow:
            // The shaft must be stroked before the head, because drawArrowHead clears the dash
            // pattern for whatever follows.
            strokeSegment(cg, shape);
            drawArrowHead(cg, shape);
            return;
        case ShapeKind::rect:
            if (shape.fill) cg.fillRect(cornerBox(shape));
            cg.strokeRect(cornerBox(shape));
            return;
        case ShapeKind::circle:
            if (shape.fill) cg.fillEllipse(cornerBox(shape));
            cg.strokeEllipse(cornerBox(shape));
            return;
        case ShapeKind::triangle:
            drawTriangle(cg, shape);
            return;
    }
}

// A missing, empty or "transparent" colour means no background; the match is exact, so it is
// tested before the value is parsed as hex.
bool hasBackground(const std::optional<std::string>& bgColor) {
    return bgColor && !bgColor->empty() && *bgColor != "transparent";
}

}  // namespace

// An unknown type draws nothing and leaves the context untouched. The fill colour is set even for
// unfilled shapes; each kind decides whether to use it.
void drawShape(GraphicsContext& cg, const ShapeAnnotation& shape, const MarkupLook& look) {
    const auto kind = shapeKindOf(shape.type);
    if (!kind) return;
    const SavedState saved(cg);
    const Color color = parseHexColor(shape.color);
    cg.setStrokeColor(color);
    cg.setFillColor(color.withAlpha(kShapeFillOpacity));
    cg.setLineWidth(std::max(shape.lineWidth, kMinShapeLineWidth));
    cg.setLineCap(LineCap::round);
    cg.setLineJoin(LineJoin::round);
    const LineStyle style = parseLineStyle(shape.lineStyle);
    if (style != LineStyle::solid) cg.setLineDash(dashPattern(style, shape.lineWidth), 0);
    // A pen stroke's corner points are not its geometry, so it has no centre to turn about.
    if (*kind != ShapeKind::pen) {
        turnAbout(cg, {(shape.x + shape.x2) / 2, (shape.y + shape.y2) / 2}, shape.rotation);
    }
    drawShapeOfKind(cg, *kind, shape, color, look);
}

void drawText(GraphicsContext& cg, const TextAnnotation& text, const MarkupLook& look,
              TextFrame frame) {
    const SavedState saved(cg);
    // Wrapped once here and handed to textBox, so the box and the drawn lines come from the same
    // line breaks.
    const std::string shown = shownText(text, cg);
    const Rect box = textBox(text, shown, cg);
    const Point centre{box.x + box.width / 2, box.y + box.height / 2};
    // The view's turn is subtracted: a text at 90 degrees on a view turned by 90 is drawn with no
    // turn of its own on the page.
    turnAbout(cg, centre, static_cast<double>(text.rotation) - look.viewRotation);
    const double f = std::max(static_cast<double>(text.fontSize), kMinTextFontSize);
    const double radius = std::max(f * kTextCornerFactor, kTextMinCorner);
    if (hasBackground(text.bgColor)) {
        cg.setFillColor(parseHexColor(*text.bgColor).withAlpha(kTextBackgroundOpacity));
        cg.fillRoundedRect(box, radius);
    }
    if (text.hasBorder && frame == TextFrame::shown) {
        // A border without a colour of its own takes the text's colour.
        const std::string& border =
            text.borderColor && !text.borderColor->empty() ? *text.borderColor : text.color;
        cg.setStrokeColor(parseHexColor(border));
        cg.setLineWidth(std::max(text.borderWidth, 1.0));
        cg.strokeRoundedRect(box, radius);
    }
    const Font font{f, FontWeight::bold};
    const Size size = cg.measureText(shown, font);
    // The text is centred in the box by its measured size, so its padding is equal on opposite
    // sides.
    cg.drawText(shown, {centre.x - size.width / 2, centre.y - size.height / 2}, font,
                parseHexColor(text.color), std::nullopt);
}

void drawPin(GraphicsContext& cg, const PinAnnotation& pin, const MarkupLook&) {
    const SavedState saved(cg);
    turnAbout(cg, {pin.x, pin.y}, pin.rotation);
    // Symbol, ring, caption and lift all grow with this one factor. A scale of 0.2 counts as 0.5,
    // which sets the symbol at 11 units.
    const double k = std::max(pin.scale, kPinMinScale);
    // The symbol carries no colour of its own: emoji glyphs bring theirs, and anything else
    // takes the text default, black.
    const std::string& symbol = PinCatalog::resolveEmoji(pin.baseType);
    const Font symbolFont{kPinSymbolSize * k, FontWeight::regular};
    const Size symbolSize = cg.measureText(symbol, symbolFont);
    cg.drawText(symbol, {pin.x - symbolSize.width / 2, pin.y - symbolSize.height / 2}, symbolFont,
                Color::black(), std::nullopt);
    // The installation status as a ring round the symbol, in the status's colour.
    const std::string_view ring = statusColorHex(pinStatusOf(pin));
    if (!ring.empty()) {
        const double r = kPinStatusRingRadius * k;
        cg.setStrokeColor(parseHexColor(ring));
        cg.setLineWidth(kPinStatusRingWidth * k);
        cg.strokeEllipse({pin.x - r, pin.y - r, 2 * r, 2 * r});
    }
    // A pin without caption text ends here, after its symbol and ring, so no empty plate is drawn.
    if (pin.type.empty()) return;
    // The caption's plate carries the pin's colour.
    const Color plate = parseHexColor(pin.color);
    const Font captionFont{kPinCaptionSize * k, FontWeight::bold};
    const Size captionSize = cg.measureText(pin.type, captionFont);
    cg.drawText(
        pin.type,
        {pin.x - captionSize.width / 2, pin.y - kPinCaptionLift * k - captionSize.height / 2},
        captionFont, captionColorOn(plate), plate.withAlpha(kPinCaptionPlateOpacity));
}

// Replaces just the page scales in a copy; the drawing's ratio and the view's turn carry over.
MarkupLook MarkupLook::onPage(const PageAnnotations& page) const {
    MarkupLook look = *this;
    look.pageScales = page.scales;
    return look;
}

void drawMarkups(GraphicsContext& cg, const PageAnnotations& page, const MarkupLook& given) {
    const MarkupLook look = given.onPage(page);
    for (const auto& shape : page.shapes) drawShape(cg, shape, look);
    for (const auto& text : page.texts) drawText(cg, text, look);
    for (const auto& pin : page.pins) drawPin(cg, pin, look);
}

void turnAbout(GraphicsContext& cg, Point centre, double degrees) {
    // Written as a negated comparison so that NaN, for which every comparison is false, also
    // returns here.
    if (!(std::fabs(degrees) > kRotationEpsilon)) return;
    // Moves the centre to the origin, turns, then moves it back; without the last step later page
    // coordinates would land displaced by the centre.
    cg.translate(centre.x, centre.y);
    cg.rotate(degrees * std::numbers::pi / 180.0);
    cg.translate(-centre.x, -centre.y);
}

Color captionColorOn(const Color& plate) {
    // Relative luminance with the sRGB weights, on the components as stored.
    const double luminance = 0.2126 * plate.red + 0.7152 * plate.green + 0.0722 * plate.blue;
    // Pure green reaches 0.7152 and takes black text, while pure red, at 0.2126, takes white.
    return luminance > 0.6 ? Color::black() : Color::white();
}

}  // namespace kestrin::render
