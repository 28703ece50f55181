/*
 * Mirrors the part of the drawing state that decides where marks land, the transform and the line
 * width, while forwarding calls to the wrapped context. Path points wait in user space until a
 * paint call, which maps them through the current transform and grows one box; rectangles,
 * ellipses, images and text go in by their corners. The box is not part of the saved state, so it
 * outlives restore(), and the mirrored transform must change in step with the inner one.
 */
#include "render/DrawnBounds.h"

#include <algorithm>
#include <cmath>

namespace kestrin::render {

std::optional<Rect> DrawnBounds::bounds() const {
    return box_;
}

Size DrawnBounds::measureText(std::string_view text, const Font& font) const {
    return inner_.measureText(text, font);
}

void DrawnBounds::save() {
    saved_.push_back(state_);
    inner_.save();
}

// With nothing saved, the mirrored state stays as it is, though the call is still forwarded.
void DrawnBounds::restore() {
    if (!saved_.empty()) {
        state_ = saved_.back();
        saved_.pop_back();
    }
    inner_.restore();
}

// The offset is in current user units, so it passes through the linear part first: after scale(2,
// 2), translate(5, 0) adds 10 to e.
void DrawnBounds::translate(double dx, double dy) {
    Affine& m = state_.transform;
    m.e += m.a * dx + m.c * dy;
    m.f += m.b * dx + m.d * dy;
    inner_.translate(dx, dy);
}

void DrawnBounds::rotate(double radians) {
    Affine& m = state_.transform;
    const double cos = std::cos(radians), sin = std::sin(radians);
    // The copy is needed because m.a and m.b are overwritten before the new m.c and m.d are worked
    // out from their old values.
    const Affine was = m;
    m.a = was.a * cos + was.c * sin;
    m.b = was.b * cos + was.d * sin;
    m.c = -was.a * sin + was.c * cos;
    m.d = -was.b * sin + was.d * cos;
    inner_.rotate(radians);
}

void DrawnBounds::scale(double sx, double sy) {
    Affine& m = state_.transform;
    m.a *= sx;
    m.b *= sx;
    m.c *= sy;
    m.d *= sy;
    inner_.scale(sx, sy);
}

void DrawnBounds::setLineWidth(double width) {
    state_.lineWidth = width;
    inner_.setLineWidth(width);
}

// Grows the box by a square around the mapped point. Under scale(2, 2), the point (10, 20) with
// reach 1.25 lands at (20, 40) with r = 2.5 and adds the rectangle 17.5, 37.5, 5, 5.
void DrawnBounds::addPoint(Point user, double reach) {
    const Affine& m = state_.transform;
    const Point at = m.map(user.x, user.y);
    // The reach is in user units; the transform's largest stretch turns it into the box's.
    const double stretch = std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d));
    const double r = std::abs(reach) * stretch;
    // One NaN or infinite value would spoil the box for what is drawn later, so such a point is
    // left out.
    if (!std::isfinite(at.x) || !std::isfinite(at.y) || !std::isfinite(r)) return;
    const Rect point{at.x - r, at.y - r, 2 * r, 2 * r};
    if (!box_) {
        box_ = point;
        return;
    }
    const double left = std::min(box_->x, point.x), top = std::min(box_->y, point.y);
    const double right = std::max(box_->x + box_->width, point.x + point.width);
    const double bottom = std::max(box_->y + box_->height, point.y + point.height);
    box_ = Rect{left, top, right - left, bottom - top};
}

// All four corners are mapped, because under a rotation two opposite ones no longer span the
// rectangle. A negative width or height works too, as addPoint takes minima and maxima.
void DrawnBounds::addRect(const Rect& rect, double reach) {
    addPoint({rect.x, rect.y}, reach);
    addPoint({rect.x + rect.width, rect.y}, reach);
    addPoint({rect.x, rect.y + rect.height}, reach);
    addPoint({rect.x + rect.width, rect.y + rect.height}, reach);
}

void DrawnBounds::addPath(double reach) {
    for (const Point& point : path_) addPoint(point, reach);
}

void DrawnBounds::beginPath() {
    path_.clear();
    inner_.beginPath();
}

void DrawnBounds::moveTo(double x, double y) {
    path_.push_back({x, y});
    inner_.moveTo(x, y);
}

void DrawnBounds::lineTo(double x, double y) {
    path_.push_back({x, y});
    inner_.lineTo(x, y);
}

// A stroke reaches half its width beyond the path with the painter's round caps and joins;
// a quarter unit more keeps the edge's smoothing inside.
double DrawnBounds::strokeReach() const {
    // A line width of 3 gives 1.75.
    return state_.lineWidth / 2 + 0.25;
}

void DrawnBounds::strokePath() {
    // The points go into the box before they are cleared, and clearing matches the inner context,
    // whose paint calls consume the path.
    addPath(strokeReach());
    path_.clear();
    inner_.strokePath();
}

void DrawnBounds::fillPath() {
    addPath(0);
    path_.clear();
    inner_.fillPath();
}

void DrawnBounds::fillAndStrokePath() {
    // The stroke's reach covers the fill as well, so one pass over the points is enough.
    addPath(strokeReach());
    path_.clear();
    inner_.fillAndStrokePath();
}

void DrawnBounds::fillRect(const Rect& rect) {
    addRect(rect, 0);
    inner_.fillRect(rect);
}

void DrawnBounds::strokeRect(const Rect& rect) {
    addRect(rect, strokeReach());
    inner_.strokeRect(rect);
}

void DrawnBounds::fillEllipse(const Rect& rect) {
    addRect(rect, 0);
    inner_.fillEllipse(rect);
}

void DrawnBounds::strokeEllipse(const Rect& rect) {
    addRect(rect, strokeReach());
    inner_.strokeEllipse(rect);
}

void DrawnBounds::fillRoundedRect(const Rect& rect, double radius) {
    addRect(rect, 0);
    inner_.fillRoundedRect(rect, radius);
}

void DrawnBounds::strokeRoundedRect(const Rect& rect, double radius) {
    addRect(rect, strokeReach());
    inner_.strokeRoundedRect(rect, radius);
}

void DrawnBounds::drawImage(const DrawableImage& image, const Rect& rect) {
    addRect(rect, 0);
    inner_.drawImage(image, rect);
}

// Glyphs may reach a little past their measured advance (italic overhangs, accents above the
// ascent); a tenth of the font size covers the system font's.
void DrawnBounds::drawText(std::string_view text, const Point& topLeft, const Font& font,
                           const Color& color, const std::optional<Color>& background) {
    const Size size = inner_.measureText(text, font);
    addRect({topLeft.x, topLeft.y, size.width, size.height}, font.size * 0.1);
    inner_.drawText(text, topLeft, font, color, background);
}

}  // namespace kestrin::render
