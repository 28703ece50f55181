// Element boxes and the hit test; see ElementGeometry.h for the rules they share.
#include "editor/ElementGeometry.h"

#include "editor/ElementAt.h"
#include "measuring/ShapeLengths.h"
#include "render/MarkupBoxes.h"
#include "render/MarkupMetrics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

namespace kestrin::editor {
namespace {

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

// The box of a shape's corners, or of its points for a pen stroke, polygon or the length
// tool's line that has any.
// Any coordinate that is not finite gives the NaN box: min and max would otherwise drop a NaN
// or keep it depending on the order of their arguments, and an infinite box would be hit
// everywhere.
Box shapeBox(const ShapeAnnotation& shape) {
    if ((shape.isPointBased() || measuring::isPolyline(shape)) && shape.points &&
        !shape.points->empty()) {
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
    const double k = std::max(pin.scale, render::kPinMinScale);
    // A font of no finite size is not asked for; the geometry is void anyway.
    if (!finite(k)) return {kNaN, kNaN, kNaN, kNaN};
    const double captionWidth =
        measurer.measureText(pin.type, {render::kPinCaptionSize * k, render::FontWeight::bold})
            .width;
    const double halfW =
        std::max(render::kPinSymbolHalfWidth * k, render::kPinCaptionMargin * k + captionWidth / 2);
    // The box runs from kPinBoxTop·k above the anchor to kPinBoxBottom·k below it.
    using render::kPinBoxBottom;
    using render::kPinBoxTop;
    return {pin.x, pin.y - (kPinBoxTop - kPinBoxBottom) / 2 * k, halfW,
            (kPinBoxTop + kPinBoxBottom) / 2 * k};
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
    const render::Rect r = render::textBox(text, measurer);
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
    if (ref.kind == ElementKind::shape) {
        if (const auto* shape = elementAt(page.shapes, ref.index)) {
            return shapeGeometry(*shape, kMinElementHalfExtent);
        }
    } else if (ref.kind == ElementKind::pin) {
        if (const auto* pin = elementAt(page.pins, ref.index)) return pinGeometry(*pin, measurer);
    } else if (ref.kind == ElementKind::text) {
        if (const auto* text = elementAt(page.texts, ref.index)) {
            return rectGeometry(render::textBox(*text, measurer));
        }
    }
    return std::nullopt;
}

std::optional<SelectedElementRef> findElementAt(const PageAnnotations& page, PagePoint p,
                                                const render::TextMeasurer& measurer,
                                                const render::LayerVisibility& visible) {
    if (!finite(p.x) || !finite(p.y)) return std::nullopt;
    for (std::size_t i = page.pins.size(); i-- > 0;) {
        if (visible.shows(page.pins[i]) && pinHit(page.pins[i], p))
            return SelectedElementRef{ElementKind::pin, static_cast<std::int64_t>(i)};
    }
    for (std::size_t i = page.texts.size(); i-- > 0;) {
        if (visible.shows(page.texts[i]) && textHit(page.texts[i], p, measurer)) {
            return SelectedElementRef{ElementKind::text, static_cast<std::int64_t>(i)};
        }
    }
    for (std::size_t i = page.shapes.size(); i-- > 0;) {
        if (visible.shows(page.shapes[i]) && shapeHit(page.shapes[i], p)) {
            return SelectedElementRef{ElementKind::shape, static_cast<std::int64_t>(i)};
        }
    }
    return std::nullopt;
}

}  // namespace kestrin::editor
