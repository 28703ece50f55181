// Element boxes and the hit test; see ElementGeometry.h for the rules they share.
#include "editor/ElementGeometry.h"

#include "editor/ElementAt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

namespace kestrin::editor {
namespace {

// Text layout, as multiples of the font size: a line rises kTextAscent above its baseline and
// drops kTextDescent below it, and baselines follow each other every kTextLinePitch.
constexpr double kTextAscent = 0.76;
constexpr double kTextDescent = 0.14;
constexpr double kTextLinePitch = 1.2;
// Padding around the text, a fraction of the font size but never less than the minimum.
constexpr double kTextPadXFactor = 0.45;
constexpr double kTextMinPadX = 8;
constexpr double kTextPadYFactor = 0.32;
constexpr double kTextMinPadY = 6;

// Pin box, as multiples of the pin's scale: the symbol reaches kPinTop above the anchor and the
// caption kPinBottom below it; the symbol needs kPinSymbolHalfWidth either side, and the
// caption, set at kPinCaptionSize, its half width plus kPinCaptionMargin.
constexpr double kPinMinScale = 0.5;
constexpr double kPinTop = 34;
constexpr double kPinBottom = 17;
constexpr double kPinSymbolHalfWidth = 18;
constexpr double kPinCaptionMargin = 8;
constexpr double kPinCaptionSize = 10;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Box {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

constexpr Box kNaNBox{kNaN, kNaN, kNaN, kNaN};

bool finite(double value) {
    return std::isfinite(value);
}

// The box of a shape's corners, or of its points for a pen stroke or polygon that has any.
// Any coordinate that is not finite gives the NaN box: min and max would otherwise drop a NaN
// or keep it depending on the order of their arguments, and an infinite box would be hit
// everywhere.
Box shapeBox(const ShapeAnnotation& shape) {
    if (shape.isPointBased() && shape.points && !shape.points->empty()) {
        const auto& points = *shape.points;
        Box box{points.front().x, points.front().y, points.front().x, points.front().y};
        for (const Point2D& p : points) {
            if (!finite(p.x) || !finite(p.y)) return kNaNBox;
            box.left = std::min(box.left, p.x);
            box.top = std::min(box.top, p.y);
            box.right = std::max(box.right, p.x);
            box.bottom = std::max(box.bottom, p.y);
        }
        return box;
    }
    if (!finite(shape.x) || !finite(shape.y) || !finite(shape.x2) || !finite(shape.y2)) {
        return kNaNBox;
    }
    return {std::min(shape.x, shape.x2), std::min(shape.y, shape.y2), std::max(shape.x, shape.x2),
            std::max(shape.y, shape.y2)};
}

ElementGeometry pinGeometry(const PinAnnotation& pin, const render::TextMeasurer& measurer) {
    const double k = std::max(pin.scale, kPinMinScale);
    // A font of no finite size is not asked for; the geometry is void anyway.
    if (!finite(k)) return {kNaN, kNaN, kNaN, kNaN};
    const double captionWidth =
        measurer.measureText(pin.type, {kPinCaptionSize * k, render::FontWeight::bold}).width;
    const double halfW =
        std::max(kPinSymbolHalfWidth * k, kPinCaptionMargin * k + captionWidth / 2);
    // The box runs from kPinTop·k above the anchor to kPinBottom·k below it.
    return {pin.x, pin.y - (kPinTop - kPinBottom) / 2 * k, halfW, (kPinTop + kPinBottom) / 2 * k};
}

ElementGeometry rectGeometry(const render::Rect& r) {
    return {r.x + r.width / 2, r.y + r.height / 2, r.width / 2, r.height / 2};
}

bool pinHit(const PinAnnotation& pin, PagePoint p) {
    const double radius = kPinHitRadius * std::max(pin.scale, kPinHitMinScale);
    if (!finite(pin.x) || !finite(pin.y) || !finite(radius)) return false;
    return std::hypot(p.x - pin.x, p.y - pin.y) <= radius;
}

// Left and top edges of the grown box count as inside, right and bottom edges as outside.
bool textHit(const TextAnnotation& text, PagePoint p, const render::TextMeasurer& measurer) {
    const render::Rect r = computeTextWorldRect(text, measurer);
    if (!finite(r.x) || !finite(r.y) || !finite(r.width) || !finite(r.height)) return false;
    return r.x - kTextHitMargin <= p.x && p.x < r.x + r.width + kTextHitMargin &&
           r.y - kTextHitMargin <= p.y && p.y < r.y + r.height + kTextHitMargin;
}

// Edges included; the NaN box of a broken shape fails every comparison.
bool shapeHit(const ShapeAnnotation& shape, PagePoint p) {
    const Box box = shapeBox(shape);
    return box.left - kShapeHitMargin <= p.x && p.x <= box.right + kShapeHitMargin &&
           box.top - kShapeHitMargin <= p.y && p.y <= box.bottom + kShapeHitMargin;
}

}  // namespace

render::Rect computeTextWorldRect(const TextAnnotation& text,
                                  const render::TextMeasurer& measurer) {
    const double f = std::max(static_cast<double>(text.fontSize), kMinTextFontSize);
    const render::Font font{f, render::FontWeight::bold};

    double widest = 0;
    std::size_t lineCount = 0;
    std::string_view rest = text.text;
    while (true) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        ++lineCount;
        if (!line.empty()) widest = std::max(widest, measurer.measureText(line, font).width);
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }

    const double padX = std::max(kTextPadXFactor * f, kTextMinPadX);
    const double padY = std::max(kTextPadYFactor * f, kTextMinPadY);
    const double extraLines = static_cast<double>(lineCount - 1);
    return {text.x - padX, text.y - kTextAscent * f - padY, widest + 2 * padX,
            kTextAscent * f + kTextLinePitch * f * extraLines + kTextDescent * f + 2 * padY};
}

ElementGeometry shapeGeometry(const ShapeAnnotation& shape, double minHalfExtent) {
    const Box box = shapeBox(shape);
    if (!finite(box.left)) return {kNaN, kNaN, kNaN, kNaN};
    // Halving before adding keeps corners near the largest doubles from overflowing; for
    // ordinary values it gives the same result as halving the sum.
    return {box.left / 2 + box.right / 2, box.top / 2 + box.bottom / 2,
            std::max(box.right / 2 - box.left / 2, minHalfExtent),
            std::max(box.bottom / 2 - box.top / 2, minHalfExtent)};
}

std::optional<ElementGeometry> getElementGeometry(const PageAnnotations& page,
                                                  const SelectedElementRef& ref,
                                                  const render::TextMeasurer& measurer) {
    if (ref.type == "shape") {
        if (const auto* shape = elementAt(page.shapes, ref.index)) {
            return shapeGeometry(*shape, kMinElementHalfExtent);
        }
    } else if (ref.type == "pin") {
        if (const auto* pin = elementAt(page.pins, ref.index)) return pinGeometry(*pin, measurer);
    } else if (ref.type == "text") {
        if (const auto* text = elementAt(page.texts, ref.index)) {
            return rectGeometry(computeTextWorldRect(*text, measurer));
        }
    }
    return std::nullopt;
}

std::optional<SelectedElementRef> findElementAt(const PageAnnotations& page, PagePoint p,
                                                const render::TextMeasurer& measurer) {
    if (!finite(p.x) || !finite(p.y)) return std::nullopt;
    for (std::size_t i = page.pins.size(); i-- > 0;) {
        if (pinHit(page.pins[i], p)) return SelectedElementRef{"pin", static_cast<std::int64_t>(i)};
    }
    for (std::size_t i = page.texts.size(); i-- > 0;) {
        if (textHit(page.texts[i], p, measurer)) {
            return SelectedElementRef{"text", static_cast<std::int64_t>(i)};
        }
    }
    for (std::size_t i = page.shapes.size(); i-- > 0;) {
        if (shapeHit(page.shapes[i], p)) {
            return SelectedElementRef{"shape", static_cast<std::int64_t>(i)};
        }
    }
    return std::nullopt;
}

}  // namespace kestrin::editor
