/*
 * Measures text that mixes letters and emoji, for any font size, from metrics taken once at
 * kReferencePixelSize. measureText splits the text into lines, layoutLine splits a line into runs
 * and adds up their widths, and runWidth picks the letter or the emoji font for each run. Every
 * result is scaled by size / kReferencePixelSize, so a font at half the reference size gets half
 * the measure.
 */
#include "services/QtTextMetrics.h"

#include <QFontMetricsF>
#include <QStringList>
#include <algorithm>

#include "services/TextRuns.h"

namespace kestrin::services {
namespace {

QFont makeFont(const QString& family, render::FontWeight weight) {
    QFont font(family);
    font.setFamilies({family});
    font.setPixelSize(static_cast<int>(kReferencePixelSize));
    font.setWeight(weight == render::FontWeight::bold ? QFont::Bold : QFont::Normal);
    // Hinting would fit glyphs to whole pixels at the reference size, and the scaled widths would
    // then be off at other sizes.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

const QFontMetricsF& metricsFor(render::FontWeight weight) {
    // Both weights are built on the first call and kept for the process; Qt needs its GUI
    // application object to exist by then.
    static const QFontMetricsF regular(QtTextMetrics::systemFont(render::FontWeight::regular));
    static const QFontMetricsF bold(QtTextMetrics::systemFont(render::FontWeight::bold));
    return weight == render::FontWeight::bold ? bold : regular;
}

const QFontMetricsF& emojiMetrics() {
    static const QFontMetricsF metrics(QtTextMetrics::emojiFont());
    return metrics;
}

}  // namespace

QFont QtTextMetrics::systemFont(render::FontWeight weight) {
    return makeFont(QStringLiteral("DejaVu Sans"), weight);
}

QFont QtTextMetrics::emojiFont() {
    return makeFont(QStringLiteral("Noto Color Emoji"), render::FontWeight::regular);
}

bool QtTextMetrics::emojiFontHasGlyph(char32_t codePoint) {
    return emojiMetrics().inFontUcs4(codePoint);
}

double QtTextMetrics::emojiHeight(double size) {
    // The emoji's square, slightly taller than the letters, as the emoji font lays it out.
    return emojiMetrics().height() * size / kReferencePixelSize;
}

double QtTextMetrics::lineHeight(const render::Font& font) {
    return metricsFor(font.weight).height() * font.size / kReferencePixelSize;
}

double QtTextMetrics::runWidth(const QString& run, bool isEmoji, const render::Font& font) {
    const QFontMetricsF& metrics = isEmoji ? emojiMetrics() : metricsFor(font.weight);
    return metrics.horizontalAdvance(run) * font.size / kReferencePixelSize;
}

LineLayout QtTextMetrics::layoutLine(const QString& line, const render::Font& font) {
    LineLayout layout;
    // Set before the runs are looked at, so an empty line still takes a full line's height.
    layout.height = lineHeight(font);
    layout.ascent = metricsFor(font.weight).ascent() * font.size / kReferencePixelSize;
    for (const TextRun& run : splitTextRuns(line)) {
        layout.width += runWidth(run.text, run.isEmoji, font);
        if (run.isEmoji) {
            const double emoji = emojiHeight(font.size);
            if (emoji > layout.height) {
                // The extra height goes half above and half below the letters: height 14, ascent
                // 11 and an emoji of 18 give ascent 13 and height 18. The ascent has to be changed
                // first, as it uses the old height. A second emoji changes nothing.
                layout.ascent += (emoji - layout.height) / 2;
                layout.height = emoji;
            }
        }
    }
    return layout;
}

render::Size QtTextMetrics::measureText(std::string_view text, const render::Font& font) const {
    // Empty parts are kept: "a\n\nb" measures three lines, a newline at the end adds one, and
    // empty text is one line high.
    const QStringList lines =
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).split(QChar('\n'));
    render::Size size;
    for (const QString& line : lines) {
        const LineLayout layout = layoutLine(line, font);
        size.width = std::max(size.width, layout.width);
        size.height += layout.height;
    }
    return size;
}

}  // namespace kestrin::services
