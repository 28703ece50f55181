// Text in the system font as the app measures and lays it out: DejaVu Sans (regular or bold)
// for letters and Noto Color Emoji for emoji, at sizes in page units. Glyph hinting is off so
// that widths scale exactly with the size on screen, in images and in PDF pages alike.
#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QString>
#include <string_view>
#include <vector>

#include "render/GraphicsContext.h"

namespace kestrin::services {

// Fonts are built at this pixel size and scaled to the size wanted.
inline constexpr double kReferencePixelSize = 100.0;

struct LineLayout {
    double width = 0;
    double height = 0;
    double ascent = 0;  // of the letters, from the line's top
};

// One line split into letter runs and emoji clusters, measured at kReferencePixelSize; every
// size scales it linearly.
struct MeasuredRun {
    QString text;
    bool isEmoji = false;
    double width = 0;  // at kReferencePixelSize
    // Letters shaped once, at kReferencePixelSize, placed from the top of the line (the
    // baseline at `glyphAscent`), so that a frame draws them without shaping them again.
    QList<QGlyphRun> glyphs;
    double glyphAscent = 0;
};
struct MeasuredLine {
    std::vector<MeasuredRun> runs;
    LineLayout layout;  // at kReferencePixelSize
};

class QtTextMetrics : public render::TextMeasurer {
public:
    render::Size measureText(std::string_view text, const render::Font& font) const override;

    static QFont systemFont(render::FontWeight weight);  // at kReferencePixelSize
    static QFont emojiFont();                            // at kReferencePixelSize
    static bool emojiFontHasGlyph(char32_t codePoint);

    // One line (no "\n") at `size` page units.
    static LineLayout layoutLine(const QString& line, const render::Font& font);
    // The same at kReferencePixelSize with its runs; measured once per line and weight.
    static MeasuredLine measuredLine(const QString& line, render::FontWeight weight);
    // Width of one run at `size`.
    static double runWidth(const QString& run, bool isEmoji, const render::Font& font);
    // Height of the emoji box at `size`.
    static double emojiHeight(double size);
    static double lineHeight(const render::Font& font);
};

}  // namespace kestrin::services
