#include "RecordingContext.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

namespace kestrin::render {
namespace {

std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

const char* capName(LineCap cap) {
    switch (cap) {
        case LineCap::butt:
            return "butt";
        case LineCap::round:
            return "round";
        case LineCap::square:
            return "square";
    }
    return "?";
}

const char* joinName(LineJoin join) {
    switch (join) {
        case LineJoin::miter:
            return "miter";
        case LineJoin::round:
            return "round";
        case LineJoin::bevel:
            return "bevel";
    }
    return "?";
}

const char* weightName(FontWeight weight) {
    return weight == FontWeight::bold ? "bold" : "regular";
}

// Builds one call: its line and, alongside, its numbers as values.
class Call {
public:
    explicit Call(std::string name) {
        call_.line = name;
        call_.name = std::move(name);
    }
    Call& text(std::string_view text) {
        call_.text = std::string(text);
        call_.line += " " + quoted(text);
        return *this;
    }
    Call& word(std::string_view word) {
        call_.line += " ";
        call_.line += word;
        return *this;
    }
    Call& num(double value) {
        call_.numbers.push_back(value);
        return word(RecordingContext::number(value));
    }
    Call& color(const Color& c) { return num(c.red).num(c.green).num(c.blue).num(c.alpha); }
    Call& rect(const Rect& r) { return num(r.x).num(r.y).num(r.width).num(r.height); }
    Call& font(const Font& f) { return word(weightName(f.weight)).num(f.size); }
    RecordedCall done() { return std::move(call_); }

private:
    RecordedCall call_;
};

}  // namespace

Size RecordingContext::fixedMetrics(std::string_view text, const Font& font) {
    std::size_t lines = 1;
    std::size_t longest = 0;
    std::size_t current = 0;
    for (const char c : text) {
        if (c == '\n') {
            ++lines;
            current = 0;
        } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            longest = std::max(longest, ++current);
        }
    }
    return {0.6 * font.size * static_cast<double>(longest),
            1.2 * font.size * static_cast<double>(lines)};
}

std::string RecordingContext::number(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 4);
    std::string out(buffer, result.ptr);
    while (out.back() == '0') out.pop_back();
    if (out.back() == '.') out.pop_back();
    if (out == "-0") out = "0";
    return out;
}

std::vector<std::string> RecordingContext::drawingLines() const {
    std::vector<std::string> lines;
    for (const auto& call : calls_) {
        if (call.name != "measureText") lines.push_back(call.line);
    }
    return lines;
}

std::vector<RecordedCall> RecordingContext::callsNamed(std::string_view name) const {
    std::vector<RecordedCall> found;
    for (const auto& call : calls_) {
        if (call.name == name) found.push_back(call);
    }
    return found;
}

std::string RecordingContext::transcript() const {
    std::string out;
    for (const auto& call : calls_) {
        out += std::string(static_cast<std::size_t>(std::max(call.depth, 0)) * 2, ' ');
        out += call.line + "\n";
    }
    return out;
}

void RecordingContext::push(RecordedCall call) const {
    call.depth = depth_;
    calls_.push_back(std::move(call));
}

Size RecordingContext::measureText(std::string_view text, const Font& font) const {
    push(Call("measureText").text(text).font(font).done());
    return fixedMetrics(text, font);
}

void RecordingContext::save() {
    push(Call("save").done());
    ++depth_;
}

void RecordingContext::restore() {
    --depth_;
    if (depth_ < 0) everUnbalanced_ = true;
    push(Call("restore").done());
}

void RecordingContext::translate(double dx, double dy) {
    push(Call("translate").num(dx).num(dy).done());
}
void RecordingContext::rotate(double radians) {
    push(Call("rotate").num(radians).done());
}
void RecordingContext::scale(double sx, double sy) {
    push(Call("scale").num(sx).num(sy).done());
}

void RecordingContext::setStrokeColor(const Color& color) {
    push(Call("setStrokeColor").color(color).done());
}
void RecordingContext::setFillColor(const Color& color) {
    push(Call("setFillColor").color(color).done());
}
void RecordingContext::setLineWidth(double width) {
    push(Call("setLineWidth").num(width).done());
}
void RecordingContext::setLineCap(LineCap cap) {
    push(Call("setLineCap").word(capName(cap)).done());
}
void RecordingContext::setLineJoin(LineJoin join) {
    push(Call("setLineJoin").word(joinName(join)).done());
}
void RecordingContext::setMiterLimit(double limit) {
    push(Call("setMiterLimit").num(limit).done());
}
void RecordingContext::setLineDash(const std::vector<double>& lengths, double phase) {
    Call call("setLineDash");
    for (const double length : lengths) call.num(length);
    push(call.word("phase").num(phase).done());
}

void RecordingContext::beginPath() {
    push(Call("beginPath").done());
}
void RecordingContext::moveTo(double x, double y) {
    push(Call("moveTo").num(x).num(y).done());
}
void RecordingContext::lineTo(double x, double y) {
    push(Call("lineTo").num(x).num(y).done());
}
void RecordingContext::closePath() {
    push(Call("closePath").done());
}
void RecordingContext::strokePath() {
    push(Call("strokePath").done());
}
void RecordingContext::fillPath() {
    push(Call("fillPath").done());
}
void RecordingContext::fillAndStrokePath() {
    push(Call("fillAndStrokePath").done());
}

void RecordingContext::fillRect(const Rect& rect) {
    push(Call("fillRect").rect(rect).done());
}
void RecordingContext::strokeRect(const Rect& rect) {
    push(Call("strokeRect").rect(rect).done());
}
void RecordingContext::fillEllipse(const Rect& rect) {
    push(Call("fillEllipse").rect(rect).done());
}
void RecordingContext::strokeEllipse(const Rect& rect) {
    push(Call("strokeEllipse").rect(rect).done());
}
void RecordingContext::fillRoundedRect(const Rect& rect, double radius) {
    push(Call("fillRoundedRect").rect(rect).num(radius).done());
}
void RecordingContext::strokeRoundedRect(const Rect& rect, double radius) {
    push(Call("strokeRoundedRect").rect(rect).num(radius).done());
}

void RecordingContext::drawImage(const DrawableImage& image, const Rect& rect) {
    const Size size = image.sizeInPoints();
    push(Call("drawImage").num(size.width).num(size.height).word("into").rect(rect).done());
}

void RecordingContext::drawText(std::string_view text, const Point& topLeft, const Font& font,
                                const Color& color, const std::optional<Color>& background) {
    Call call("drawText");
    call.text(text).num(topLeft.x).num(topLeft.y).font(font).word("color").color(color);
    if (background) {
        call.word("on").color(*background);
    } else {
        call.word("on none");
    }
    push(call.done());
}

}  // namespace kestrin::render
