// A drawing surface that passes everything on to another one and keeps the box, in the user
// space it was given in, of all that was drawn: strokes with half their line width (the
// painter's caps and joins are round), fills, ellipses, images and texts as
// measured. The export uses it to size each markup's own appearance.
#pragma once

#include <optional>
#include <vector>

#include "render/GraphicsContext.h"

namespace kestrin::render {

class DrawnBounds : public GraphicsContext {
public:
    explicit DrawnBounds(GraphicsContext& inner) : inner_(inner) {}

    // What was drawn since construction or the last restart; nothing when nothing was.
    std::optional<Rect> bounds() const;
    // Forgets what was drawn (the transform and state stay).
    void restart() { box_.reset(); }

    Size measureText(std::string_view text, const Font& font) const override;

    void save() override;
    void restore() override;
    void translate(double dx, double dy) override;
    void rotate(double radians) override;
    void scale(double sx, double sy) override;

    void setStrokeColor(const Color& color) override { inner_.setStrokeColor(color); }
    void setFillColor(const Color& color) override { inner_.setFillColor(color); }
    void setLineWidth(double width) override;
    void setLineCap(LineCap cap) override { inner_.setLineCap(cap); }
    void setLineJoin(LineJoin join) override { inner_.setLineJoin(join); }
    void setMiterLimit(double limit) override { inner_.setMiterLimit(limit); }
    void setLineDash(const std::vector<double>& lengths, double phase) override {
        inner_.setLineDash(lengths, phase);
    }

    void beginPath() override;
    void moveTo(double x, double y) override;
    void lineTo(double x, double y) override;
    void closePath() override { inner_.closePath(); }
    void strokePath() override;
    void fillPath() override;
    void fillAndStrokePath() override;

    void fillRect(const Rect& rect) override;
    void strokeRect(const Rect& rect) override;
    void fillEllipse(const Rect& rect) override;
    void strokeEllipse(const Rect& rect) override;
    void fillRoundedRect(const Rect& rect, double radius) override;
    void strokeRoundedRect(const Rect& rect, double radius) override;

    void drawImage(const DrawableImage& image, const Rect& rect) override;
    void drawText(std::string_view text, const Point& topLeft, const Font& font, const Color& color,
                  const std::optional<Color>& background) override;

private:
    // x' = a x + c y + e, y' = b x + d y + f
    struct Affine {
        double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
        Point map(double x, double y) const { return {a * x + c * y + e, b * x + d * y + f}; }
    };
    struct State {
        Affine transform;
        double lineWidth = 1;
    };

    void addPoint(Point user, double reach);
    void addRect(const Rect& rect, double reach);
    void addPath(double reach);
    double strokeReach() const;

    GraphicsContext& inner_;
    State state_;
    std::vector<State> saved_;
    std::vector<Point> path_;  // user-space points of the current path
    std::optional<Rect> box_;
};

}  // namespace kestrin::render
