/*
 * Paints a page's annotations onto a graphics context, and provides the column layout and triangle
 * geometry this needs. Shapes go first, then texts, then pins, so later kinds land on top of
 * earlier ones. Each annotation is drawn inside its own saved state, which keeps its colours, line
 * settings and rotation from reaching the next. Shapes keep page coordinates and turn about their
 * centre, while texts and pins move the origin to their anchor and are laid out around it.
 */
#include "render/AnnotationPainter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <utf8proc.h>

#include "model/PinCatalog.h"
#include "render/HexColor.h"
#include "render/RulerLabel.h"

namespace kestrin::render {
namespace {

constexpr double kShapeFillOpacity = 0.32;
constexpr double kMinShapeLineWidth = 1.5;
// Below this many degrees a shape or pin counts as unrotated, so values that only drifted
// from 0 through editing arithmetic leave the geometry untouched.
constexpr double kRotationEpsilon = 0.01;

constexpr double kRulerLabelFontSize = 13;
// Offsets from the middle of the ruler line to the position handed to drawText.
constexpr double kRulerLabelOffsetX = -22;
constexpr double kRulerLabelOffsetY = -10;

constexpr double kMinTextFontSize = 8;
constexpr double kTextBoxPadX = 4;
constexpr double kTextBoxExtraHeight = 6;
constexpr double kTextBaselineGap = 2;

// Symbol and caption sizes are font sizes at scale 1; the two minimum scales are separate, so a
// small pin's caption shrinks less than its symbol.
constexpr double kPinSymbolSize = 22;
constexpr double kPinMinSymbolScale = 0.5;
constexpr double kPinCaptionSize = 10;
constexpr double kPinMinCaptionScale = 0.6;
constexpr double kPinCaptionLift = 14;
constexpr double kPinCaptionGap = 2;
constexpr double kPinCaptionBackgroundOpacity = 0.75;

double radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

// Pairs each save with a restore when the scope ends, early returns included. Copying is disabled
// because a copy would restore the same state twice.
class SavedState {
public:
    explicit SavedState(GraphicsContext& cg) : cg_(cg) { cg_.save(); }
    ~SavedState() { cg_.restore(); }
    SavedState(const SavedState&) = delete;
    SavedState& operator=(const SavedState&) = delete;

private:
    GraphicsContext& cg_;
};

// The two stored corners may come in any order: (10, 40) and (4, 20) give x 4, y 20, width 6,
// height 20.
Rect cornerRect(const ShapeAnnotation& shape) {
    return {std::min(shape.x, shape.x2), std::min(shape.y, shape.y2), std::abs(shape.x2 - shape.x),
            std::abs(shape.y2 - shape.y)};
}

// `points` must not be empty, as front() is read unchecked; callers test the count first. The path
// is left open and unpainted, so the caller decides whether to close, fill or stroke it.
void addPolyline(GraphicsContext& cg, const std::vector<Point2D>& points) {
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

void drawArrowHead(GraphicsContext& cg, const ShapeAnnotation& shape) {
    // The head grows with the line but never falls below 12: a width of 2 gives 12, a width of 5
    // gives 19.
    const double length = std::max(shape.lineWidth * 3.8, 12.0);
    const double theta = std::atan2(shape.y2 - shape.y, shape.x2 - shape.x);
    const double spread = std::numbers::pi / 6;
    cg.beginPath();
    // Each barb starts again at the tip (x2, y2) and runs back along the line, 30 degrees to
    // either side of it.
    for (const double angle : {theta - spread, theta + spread}) {
        cg.moveTo(shape.x2, shape.y2);
        cg.lineTo(shape.x2 - length * std::cos(angle), shape.y2 - length * std::sin(angle));
    }
    cg.strokePath();
}

void drawRulerLabel(GraphicsContext& cg, const ShapeAnnotation& shape, const Color& color,
                    std::optional<double> scaleRatio, double cx, double cy) {
    // Measured from the end points as stored, so rotating the shape does not change the length.
    const double length = std::hypot(shape.x2 - shape.x, shape.y2 - shape.y);
    cg.drawText(rulerLabel(length, scaleRatio), {cx + kRulerLabelOffsetX, cy + kRulerLabelOffsetY},
                {kRulerLabelFontSize, FontWeight::bold}, Color::white(), color);
}

void drawPolygon(GraphicsContext& cg, const ShapeAnnotation& shape) {
    // Fewer than three points enclose no area, so nothing is drawn.
    if (!shape.points || shape.points->size() < 3) return;
    // The raw width decides whether there is an outline at all; the stroke itself is never
    // thinner than the minimum set for every shape.
    const bool outlined = shape.lineWidth > 0;
    if (!shape.fill && !outlined) return;
    addPolyline(cg, *shape.points);
    cg.closePath();
    if (shape.fill && outlined) {
        cg.fillAndStrokePath();
    } else if (shape.fill) {
        cg.fillPath();
    } else {
        cg.strokePath();
    }
}

// Draws one shape according to its type string; a type that matches no branch draws nothing.
// Colours, line width and rotation are set before the branches, so they apply to whichever one
// runs, the ruler's label included.
void drawShape(GraphicsContext& cg, const ShapeAnnotation& shape,
               std::optional<double> scaleRatio) {
    const SavedState saved(cg);
    const Color color = parseHexColor(shape.color);
    cg.setStrokeColor(color);
    // Only the fill is translucent; the outline keeps the parsed colour.
    cg.setFillColor(color.withAlpha(kShapeFillOpacity));
    cg.setLineWidth(std::max(shape.lineWidth, kMinShapeLineWidth));
    cg.setLineCap(LineCap::round);
    cg.setLineJoin(LineJoin::round);

    const double cx = (shape.x + shape.x2) / 2;
    const double cy = (shape.y + shape.y2) / 2;
    const std::string& type = shape.type;
    // A pen stroke's corner points are not its geometry, so it has no centre to turn about.
    if (std::abs(shape.rotation) > kRotationEpsilon && type != "pen") {
        // Moving the centre to the origin, rotating and moving back leaves (cx, cy) fixed. Without
        // the two translations the shape would swing around the page origin.
        cg.translate(cx, cy);
        cg.rotate(radians(shape.rotation));
        cg.translate(-cx, -cy);
    }

    if (type == "pen") {
        if (!shape.points || shape.points->size() < 2) return;
        addPolyline(cg, *shape.points);
        cg.strokePath();
    } else if (type == "polygon") {
        drawPolygon(cg, shape);
    } else if (type == "line") {
        strokeSegment(cg, shape);
    } else if (type == "ruler") {
        strokeSegment(cg, shape);
        drawRulerLabel(cg, shape, color, scaleRatio, cx, cy);
    } else if (type == "arrow") {
        strokeSegment(cg, shape);
        drawArrowHead(cg, shape);
    } else if (type == "rect") {
        const Rect rect = cornerRect(shape);
        // The fill comes first so that it does not cover the inner half of the outline.
        if (shape.fill) cg.fillRect(rect);
        cg.strokeRect(rect);
    } else if (type == "circle") {
        const Rect rect = cornerRect(shape);
        if (shape.fill) cg.fillEllipse(rect);
        cg.strokeEllipse(rect);
    } else if (type == "triangle") {
        const auto corners = triangleCorners(cornerRect(shape), shape.orientation);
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
}

// A true result also guarantees that the optional holds a value, which drawText relies on when it
// dereferences bgColor.
bool hasBackground(const std::optional<std::string>& bgColor) {
    return bgColor && !bgColor->empty() && *bgColor != "transparent";
}

// Draws a text box whose origin is the annotation's anchor, so rotation turns it about that point
// rather than its centre.
void drawText(GraphicsContext& cg, const TextAnnotation& text) {
    const SavedState saved(cg);
    cg.translate(text.x, text.y);
    if (text.rotation != 0) cg.rotate(radians(static_cast<double>(text.rotation)));

    const Font font{std::max(static_cast<double>(text.fontSize), kMinTextFontSize),
                    FontWeight::bold};
    const Color color = parseHexColor(text.color);
    // The column form is made before measuring, so the box fits the stacked text.
    const std::string shown = text.layout == "column" ? columnText(text.text) : text.text;
    const Size size = cg.measureText(shown, font);
    // The box reaches up from the anchor by the text height and a little below it: a 40 by 12 text
    // gives x -4, y -12, width 48, height 18, ending at y 6.
    const Rect box{-kTextBoxPadX, -size.height, size.width + 2 * kTextBoxPadX,
                   size.height + kTextBoxExtraHeight};

    if (hasBackground(text.bgColor)) {
        cg.setFillColor(parseHexColor(*text.bgColor));
        cg.fillRect(box);
    }
    if (text.hasBorder) {
        // Without a border colour of its own, the border takes the text's colour.
        cg.setStrokeColor(parseHexColor(text.borderColor.value_or(text.color)));
        cg.setLineWidth(std::max(text.borderWidth, 1.0));
        cg.strokeRect(box);
    }
    // The last line ends just below the anchor, inside the box.
    cg.drawText(shown, {0, kTextBaselineGap - size.height}, font, color, std::nullopt);
}

// Draws a pin with its symbol centred on the anchor and its caption centred above. Both follow the
// pin's rotation, because the origin is moved and turned before either is drawn.
void drawPin(GraphicsContext& cg, const PinAnnotation& pin) {
    const SavedState saved(cg);
    cg.translate(pin.x, pin.y);
    if (std::abs(pin.rotation) > kRotationEpsilon) cg.rotate(radians(pin.rotation));

    // At scale 0.4 the symbol uses 0.5 and gets font size 11, while the caption uses 0.6 and gets
    // size 6.
    const double k = std::max(pin.scale, kPinMinSymbolScale);
    const std::string& symbol = PinCatalog::resolveEmoji(pin.baseType);
    const Font symbolFont{kPinSymbolSize * k, FontWeight::regular};
    const Size symbolSize = cg.measureText(symbol, symbolFont);
    // The symbol carries no colour of its own: emoji glyphs bring theirs, and anything else
    // takes the text default, black.
    cg.drawText(symbol, {-symbolSize.width / 2, -symbolSize.height / 2}, symbolFont, Color::black(),
                std::nullopt);

    const Font captionFont{std::max(pin.scale, kPinMinCaptionScale) * kPinCaptionSize,
                           FontWeight::bold};
    // The caption's height is subtracted below so that its bottom edge, not its top, keeps the
    // distance from the anchor: at scale 1 the bottom is at y -16 for any caption height.
    const Size captionSize = cg.measureText(pin.type, captionFont);
    cg.drawText(
        pin.type,
        {-captionSize.width / 2, -kPinCaptionLift * k - captionSize.height - kPinCaptionGap},
        captionFont, Color::white(), Color::black().withAlpha(kPinCaptionBackgroundOpacity));
}

}  // namespace

void drawAnnotations(GraphicsContext& cg, const PageAnnotations& annotations,
                     std::optional<double> scaleRatio) {
    for (const auto& shape : annotations.shapes) drawShape(cg, shape, scaleRatio);
    for (const auto& text : annotations.texts) drawText(cg, text);
    for (const auto& pin : annotations.pins) drawPin(cg, pin);
}

// Puts each grapheme cluster on its own row, so "AB" becomes "A\nB" while a letter and its
// combining accent stay together.
std::string columnText(std::string_view text) {
    std::string out;
    // Enough for the worst case of one-byte clusters: n bytes plus n - 1 line breaks.
    out.reserve(text.size() * 2);
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
    const auto size = static_cast<utf8proc_ssize_t>(text.size());
    // Carries context between break tests, which some clusters longer than two code points need.
    utf8proc_int32_t state = 0;
    utf8proc_int32_t previous = -1;
    utf8proc_ssize_t pos = 0;
    while (pos < size) {
        utf8proc_int32_t cp = 0;
        const auto step = utf8proc_iterate(bytes + pos, size - pos, &cp);
        // A byte that is not valid UTF-8 is copied unchanged to a row of its own. Advancing by one
        // byte keeps the loop moving, and resetting `previous` and `state` makes the next
        // character start a new row.
        if (step <= 0) {
            if (pos > 0) out.push_back('\n');
            out.push_back(text[static_cast<std::size_t>(pos)]);
            ++pos;
            previous = -1;
            state = 0;
            continue;
        }
        if (pos > 0 && (previous < 0 || utf8proc_grapheme_break_stateful(previous, cp, &state))) {
            out.push_back('\n');
        }
        out.append(text.substr(static_cast<std::size_t>(pos), static_cast<std::size_t>(step)));
        previous = cp;
        pos += step;
    }
    return out;
}

// Returns the apex first, then the two ends of the opposite side. For bounds 0, 0, 10, 20,
// orientation "90" puts the apex at (10, 10) and the side along x 0.
std::array<Point, 3> triangleCorners(const Rect& bounds, std::string_view orientation) {
    // A rectangle with a negative width or height spans the same area as its mirror.
    const double minX = std::min(bounds.x, bounds.x + bounds.width);
    const double maxX = std::max(bounds.x, bounds.x + bounds.width);
    const double minY = std::min(bounds.y, bounds.y + bounds.height);
    const double maxY = std::max(bounds.y, bounds.y + bounds.height);
    const double midX = (minX + maxX) / 2;
    const double midY = (minY + maxY) / 2;
    if (orientation == "90") return {{{maxX, midY}, {minX, minY}, {minX, maxY}}};
    if (orientation == "180") return {{{midX, maxY}, {minX, minY}, {maxX, minY}}};
    if (orientation == "270") return {{{minX, midY}, {maxX, minY}, {maxX, maxY}}};
    // Any other orientation, an empty one included, has its apex in the middle of the minY edge.
    return {{{midX, minY}, {minX, maxY}, {maxX, maxY}}};
}

}  // namespace kestrin::render
