// The drawing surface every markup is painted through: the export into PDF pages, page images
// and the editor's canvas alike. User space is page coordinates (origin top-left, y down) unless
// the caller transforms it. Implementations: QPainter in the app and tools, a recorder in tests.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrin::render {

struct Color {
    double red = 0;  // components 0 to 1
    double green = 0;
    double blue = 0;
    double alpha = 1;

    Color withAlpha(double a) const { return {red, green, blue, a}; }
    friend bool operator==(const Color&, const Color&) = default;

    static Color white() { return {1, 1, 1, 1}; }
    static Color black() { return {0, 0, 0, 1}; }
};

struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    double width = 0;
    double height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

enum class LineCap { butt, round, square };
enum class LineJoin { miter, round, bevel };
enum class FontWeight { regular, bold };

// The system font (regular or bold) at a size in page units.
struct Font {
    double size = 12;
    FontWeight weight = FontWeight::regular;
    friend bool operator==(const Font&, const Font&) = default;
};

// An image the context can draw, such as a rendered blueprint page. Its size is in points,
// whatever its pixel density.
class DrawableImage {
public:
    virtual ~DrawableImage() = default;
    virtual Size sizeInPoints() const = 0;
};

// Measures text as the system font lays it out: one line per "\n"; the height covers every
// line. Shared by drawing and by hit testing, so boxes and glyphs always agree.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    virtual Size measureText(std::string_view text, const Font& font) const = 0;
};

class GraphicsContext : public TextMeasurer {
public:
    // State: transform, colours, line style, and the current path are saved and restored.
    virtual void save() = 0;
    virtual void restore() = 0;
    virtual void translate(double dx, double dy) = 0;
    virtual void rotate(double radians) = 0;
    virtual void scale(double sx, double sy) = 0;

    virtual void setStrokeColor(const Color& color) = 0;
    virtual void setFillColor(const Color& color) = 0;
    virtual void setLineWidth(double width) = 0;
    virtual void setLineCap(LineCap cap) = 0;
    virtual void setLineJoin(LineJoin join) = 0;
    virtual void setMiterLimit(double limit) = 0;
    // Dash and gap lengths in user units; empty for a solid line.
    virtual void setLineDash(const std::vector<double>& lengths, double phase) = 0;

    virtual void beginPath() = 0;
    virtual void moveTo(double x, double y) = 0;
    virtual void lineTo(double x, double y) = 0;
    virtual void closePath() = 0;
    // Each consumes the current path. Fills use the non-zero winding rule.
    virtual void strokePath() = 0;
    virtual void fillPath() = 0;
    virtual void fillAndStrokePath() = 0;

    virtual void fillRect(const Rect& rect) = 0;
    virtual void strokeRect(const Rect& rect) = 0;
    // The ellipse inscribed in `rect`.
    virtual void fillEllipse(const Rect& rect) = 0;
    virtual void strokeEllipse(const Rect& rect) = 0;
    virtual void fillRoundedRect(const Rect& rect, double radius) = 0;
    virtual void strokeRoundedRect(const Rect& rect, double radius) = 0;

    // Draws `image` scaled into `rect`. An image of another implementation draws nothing.
    virtual void drawImage(const DrawableImage& image, const Rect& rect) = 0;

    // Draws `text` with the top-left of its first line at `topLeft`, laid out as measureText
    // measures it, with `background` painted behind the text's box when given.
    virtual void drawText(std::string_view text, const Point& topLeft, const Font& font,
                          const Color& color, const std::optional<Color>& background) = 0;
};

}  // namespace kestrin::render
