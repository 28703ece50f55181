// The drawing surface over a QPainter: one implementation for the screen, page images and PDF
// pages. Text is drawn as real text in the system font; emoji are drawn as colour images.
#pragma once

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <vector>

#include "render/GraphicsContext.h"
#include "services/drawing/QtTextMetrics.h"

namespace kestrin::services {

QColor toQColor(const render::Color& color);

class QtGraphicsContext : public render::GraphicsContext {
public:
    // `painter` must be active for the lifetime of this object.
    explicit QtGraphicsContext(QPainter& painter);

    render::Size measureText(std::string_view text, const render::Font& font) const override;

    void save() override;
    // Does nothing without a matching save().
    void restore() override;
    void translate(double dx, double dy) override;
    void rotate(double radians) override;
    void scale(double sx, double sy) override;

    void setStrokeColor(const render::Color& color) override;
    void setFillColor(const render::Color& color) override;
    // Zero or less gives a hairline that does not thicken with the transform.
    void setLineWidth(double width) override;
    void setLineCap(render::LineCap cap) override;
    void setLineJoin(render::LineJoin join) override;
    void setMiterLimit(double limit) override;
    // Lengths and phase are in the same units as the line width; an empty list means a solid line.
    void setLineDash(const std::vector<double>& lengths, double phase) override;

    void beginPath() override;
    void moveTo(double x, double y) override;
    void lineTo(double x, double y) override;
    void closePath() override;
    void strokePath() override;
    void fillPath() override;
    void fillAndStrokePath() override;

    // The rectangle and ellipse calls leave the current path untouched, so they may come between
    // moveTo() and strokePath().
    void fillRect(const render::Rect& rect) override;
    void strokeRect(const render::Rect& rect) override;
    void fillEllipse(const render::Rect& rect) override;
    void strokeEllipse(const render::Rect& rect) override;
    void fillRoundedRect(const render::Rect& rect, double radius) override;
    void strokeRoundedRect(const render::Rect& rect, double radius) override;

    void drawImage(const render::DrawableImage& image, const render::Rect& rect) override;
    // `topLeft` is the upper left corner of the first line, not its baseline. The text is UTF-8,
    // and the fill colour plays no part.
    void drawText(std::string_view text, const render::Point& topLeft, const render::Font& font,
                  const render::Color& color,
                  const std::optional<render::Color>& background) override;

private:
    // The style that save() copies and restore() brings back. The transform is missing here
    // because the painter keeps it on its own stack.
    struct State {
        QColor stroke = Qt::black;
        QColor fill = Qt::black;
        double lineWidth = 1;
        Qt::PenCapStyle cap = Qt::FlatCap;
        Qt::PenJoinStyle join = Qt::MiterJoin;
        double miterLimit = 10;
        std::vector<double> dashes;
        double dashPhase = 0;
    };

    // Built afresh from the state for each stroke, so the setters may be called in any order
    // before it.
    QPen pen() const;
    void strokeShape(const QPainterPath& path);
    void fillShape(const QPainterPath& path);
    void drawLine(const QString& line, double x, double top, const render::Font& font,
                  const QColor& color);

    // Borrowed, not owned.
    QPainter& painter_;
    bool shapedGlyphs_ = false;  // draw text from the measured glyph runs
    QtTextMetrics metrics_;
    State state_;
    // One entry for each open save(); its depth tells restore() whether the painter has a save of
    // ours to undo.
    std::vector<State> saved_;
    // In the coordinates of the calls; the transform in force when it is drawn applies to all of
    // it, not the one at moveTo() or lineTo().
    QPainterPath path_;
};

}  // namespace kestrin::services
