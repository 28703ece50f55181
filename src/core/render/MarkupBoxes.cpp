/*
 * Works out which lines a text markup shows and the box around them, plus the geometry of shapes
 * given by two corners or a bounding rectangle. A text first becomes its shown form, either one
 * character a line, wrapped to a width or unchanged, and textBox then measures that form line by
 * line. Wrapping and measuring must use the same bold font and the same minimum size, or the lines
 * would not fit the box computed for them.
 */
#include "render/MarkupBoxes.h"

#include <algorithm>
#include <cmath>

#include <utf8proc.h>

#include "render/MarkupMetrics.h"

namespace kestrin::render {

std::string shownText(const TextAnnotation& text) {
    return text.layout == "column" ? columnText(text.text) : text.text;
}

std::string columnText(std::string_view text) {
    std::string out;
    // Single-byte characters are the widest case, one line end after each but the last, so twice
    // the size is enough.
    out.reserve(text.size() * 2);
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
    const auto size = static_cast<utf8proc_ssize_t>(text.size());
    utf8proc_int32_t state = 0;
    utf8proc_int32_t previous = -1;
    utf8proc_ssize_t pos = 0;
    while (pos < size) {
        utf8proc_int32_t cp = 0;
        const auto step = utf8proc_iterate(bytes + pos, size - pos, &cp);
        // A byte that does not decode is copied alone, and the grapheme state starts afresh, so
        // the character after it begins a new line instead of joining it.
        if (step <= 0) {
            if (pos > 0) out.push_back('\n');
            out.push_back(text[static_cast<std::size_t>(pos)]);
            ++pos;
            previous = -1;
            state = 0;
            continue;
        }
        // The break test needs the preceding code point and the state carried from pair to pair;
        // "ab" gives "a", a line end and "b", while a combining accent stays with its letter.
        if (pos > 0 && (previous < 0 || utf8proc_grapheme_break_stateful(previous, cp, &state))) {
            out.push_back('\n');
        }
        out.append(text.substr(static_cast<std::size_t>(pos), static_cast<std::size_t>(step)));
        previous = cp;
        pos += step;
    }
    return out;
}

namespace {

// The byte length of the longest start of `word` narrower than `width`, at least one
// character.
std::size_t fittingPrefix(std::string_view word, double width, const Font& font,
                          const TextMeasurer& measurer) {
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(word.data());
    const auto size = static_cast<utf8proc_ssize_t>(word.size());
    std::size_t fits = 0;
    utf8proc_ssize_t pos = 0;
    while (pos < size) {
        utf8proc_int32_t cp = 0;
        // utf8proc_iterate returns a negative code for invalid bytes; counting those as one byte
        // keeps the loop moving.
        const auto step =
            std::max<utf8proc_ssize_t>(utf8proc_iterate(bytes + pos, size - pos, &cp), 1);
        const auto end = static_cast<std::size_t>(pos + step);
        // The first character is accepted unmeasured, so the caller always has something to remove
        // from the line and its loop ends.
        if (fits > 0 && measurer.measureText(word.substr(0, end), font).width > width) break;
        fits = end;
        pos += step;
    }
    return fits;
}

// Fills lines greedily, breaking at spaces and cutting a word only when it is too wide for a line
// of its own. If each character is 10 wide and the width is 50, "ab cdefghij" becomes "ab",
// "cdefg" and "hij". The last line is appended without a line end, which wrappedText adds between
// paragraphs.
void wrapLine(std::string_view line, double width, const Font& font, const TextMeasurer& measurer,
              std::string& out) {
    std::string current;
    auto flush = [&] {
        out.append(current).push_back('\n');
        current.clear();
    };
    while (!line.empty()) {
        const std::size_t space = line.find(' ');
        std::string_view word = line.substr(0, space);
        const std::string candidate =
            current.empty() ? std::string(word) : current + " " + std::string(word);
        if (measurer.measureText(candidate, font).width <= width) {
            current = candidate;
        } else if (!current.empty()) {
            // The word is not removed from the line, so the next round tries it again with an
            // empty current line.
            flush();
            continue;  // the word starts the next line
        } else {
            const std::size_t fits = fittingPrefix(word, width, font, measurer);
            current.assign(word.substr(0, fits));
            flush();
            line.remove_prefix(fits);
            continue;
        }
        if (space == std::string_view::npos) break;
        line.remove_prefix(space + 1);
    }
    out.append(current);
}

}  // namespace

std::string wrappedText(std::string_view text, double width, const Font& font,
                        const TextMeasurer& measurer) {
    // Written as a negation so that NaN is caught along with zero and negative widths; the text
    // then comes back unwrapped.
    if (!(width > 0) || !std::isfinite(width)) return std::string(text);
    std::string out;
    while (true) {
        const std::size_t end = text.find('\n');
        wrapLine(text.substr(0, end), width, font, measurer, out);
        if (end == std::string_view::npos) break;
        out.push_back('\n');
        text.remove_prefix(end + 1);
    }
    return out;
}

std::string shownText(const TextAnnotation& text, const TextMeasurer& measurer) {
    if (!text.wrapWidth || text.layout == "column") return shownText(text);
    const double f = std::max(static_cast<double>(text.fontSize), kMinTextFontSize);
    return wrappedText(text.text, *text.wrapWidth, {f, FontWeight::bold}, measurer);
}

Rect textBox(const TextAnnotation& text, const TextMeasurer& measurer) {
    // A caller that already holds the shown text can use the other overload and avoid wrapping it
    // again.
    return textBox(text, shownText(text, measurer), measurer);
}

Rect textBox(const TextAnnotation& text, std::string_view shown, const TextMeasurer& measurer) {
    const double f = std::max(static_cast<double>(text.fontSize), kMinTextFontSize);
    const Font font{f, FontWeight::bold};

    double widest = 0;
    std::size_t lineCount = 0;
    std::string_view rest = shown;
    while (true) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        // Counted even when the line is empty, so an empty text still has the height of one line
        // and the subtraction below cannot go under zero.
        ++lineCount;
        if (!line.empty()) widest = std::max(widest, measurer.measureText(line, font).width);
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }

    const double padX = std::max(kTextPadXFactor * f, kTextMinPadX);
    const double padY = std::max(kTextPadYFactor * f, kTextMinPadY);
    const double extraLines = static_cast<double>(lineCount - 1);
    // text.y lies kTextAscent * f below the padded top, on the first line's baseline. Only further
    // lines add a pitch: three lines make one ascent, two pitches and one descent, plus the
    // padding.
    return {text.x - padX, text.y - kTextAscent * f - padY, widest + 2 * padX,
            kTextAscent * f + kTextLinePitch * f * extraLines + kTextDescent * f + 2 * padY};
}

// The corners may come in any order: (30, 10) and (10, 50) give x 10, y 10, width 20 and height
// 40.
Rect cornerBox(const ShapeAnnotation& shape) {
    return {std::min(shape.x, shape.x2), std::min(shape.y, shape.y2), std::fabs(shape.x2 - shape.x),
            std::fabs(shape.y2 - shape.y)};
}

std::array<Point, 3> triangleCorners(const Rect& bounds, std::string_view orientation) {
    // A rectangle with a negative width or height spans the same area as its mirror.
    const double minX = std::min(bounds.x, bounds.x + bounds.width);
    const double maxX = std::max(bounds.x, bounds.x + bounds.width);
    const double minY = std::min(bounds.y, bounds.y + bounds.height);
    const double maxY = std::max(bounds.y, bounds.y + bounds.height);
    const double midX = (minX + maxX) / 2;
    const double midY = (minY + maxY) / 2;
    // The tip comes first, then the two ends of the opposite side. For a box at the origin, 10
    // wide and 20 high, "90" puts the tip at (10, 10).
    if (orientation == "90") return {{{maxX, midY}, {minX, minY}, {minX, maxY}}};
    if (orientation == "180") return {{{midX, maxY}, {minX, minY}, {maxX, minY}}};
    if (orientation == "270") return {{{minX, midY}, {maxX, minY}, {maxX, maxY}}};
    return {{{midX, minY}, {minX, maxY}, {maxX, maxY}}};
}

}  // namespace kestrin::render
