// A GraphicsContext that writes down every call, so tests can read what a painter drew as
// lines such as "translate 10 20" or "setStrokeColor 1 0.23 0.19 1". Text is measured by a
// fixed rule instead of a font, which makes every box computable by hand.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "render/GraphicsContext.h"

namespace kestrin::render {

struct RecordedCall {
    std::string name;             // the operation, e.g. "moveTo"
    std::vector<double> numbers;  // its numeric arguments in the order of `line`
    std::string text;             // the string of drawText and measureText
    int depth = 0;                // saves open around the call; a save or restore counts outside
    std::string line;             // readable form: name, quoted text, words and numbers
};

class RecordingContext final : public GraphicsContext {
public:
    // 0.6 × size wide per code point of the longest line; 1.2 × size high per line.
    static Size fixedMetrics(std::string_view text, const Font& font);
    // Numbers as lines show them: at most four decimals, no trailing zeros, no "-0".
    static std::string number(double value);

    const std::vector<RecordedCall>& calls() const { return calls_; }
    // Every line except measureText, which asks and draws nothing.
    std::vector<std::string> drawingLines() const;
    std::vector<RecordedCall> callsNamed(std::string_view name) const;
    // All lines, one per row, for failure messages.
    std::string transcript() const;
    // Open saves now; negative once a restore came without its save.
    int depth() const { return depth_; }
    // Whether a restore ever came without its save.
    bool everUnbalanced() const { return everUnbalanced_; }

    Size measureText(std::string_view text, const Font& font) const override;

    void save() override;
    void restore() override;
    void translate(double dx, double dy) override;
    void rotate(double radians) override;
    void scale(double sx, double sy) override;

    void setStrokeColor(const Color& color) override;
    void setFillColor(const Color& color) override;
    void setLineWidth(double width) override;
    void setLineCap(LineCap cap) override;
    void setLineJoin(LineJoin join) override;
    void setMiterLimit(double limit) override;
    void setLineDash(const std::vector<double>& lengths, double phase) override;

    void beginPath() override;
    void moveTo(double x, double y) override;
    void lineTo(double x, double y) override;
    void closePath() override;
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
    void push(RecordedCall call) const;

    mutable std::vector<RecordedCall> calls_;  // measureText is const but recorded too
    int depth_ = 0;
    bool everUnbalanced_ = false;
};

}  // namespace kestrin::render
