#include "services/drawing/QtTextMetrics.h"

#include <QFontMetricsF>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QTextLayout>
#include <algorithm>

#include "services/drawing/TextRuns.h"

namespace kestrin::services {
namespace {

QFont makeFont(const QString& family, render::FontWeight weight) {
    QFont font(family);
    font.setFamilies({family});
    font.setPixelSize(static_cast<int>(kReferencePixelSize));
    font.setWeight(weight == render::FontWeight::bold ? QFont::Bold : QFont::Normal);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

// Qt's font engines live in a per-thread cache, so each thread measures with its own metrics
// objects (the canvas on the main thread and an export on a worker can measure at once).
const QFontMetricsF& metricsFor(render::FontWeight weight) {
    thread_local const QFontMetricsF regular(
        QtTextMetrics::systemFont(render::FontWeight::regular));
    thread_local const QFontMetricsF bold(QtTextMetrics::systemFont(render::FontWeight::bold));
    return weight == render::FontWeight::bold ? bold : regular;
}

const QFontMetricsF& emojiMetrics() {
    thread_local const QFontMetricsF metrics(QtTextMetrics::emojiFont());
    return metrics;
}

}  // namespace

QFont QtTextMetrics::systemFont(render::FontWeight weight) {
    thread_local const QFont regular =
        makeFont(QStringLiteral("DejaVu Sans"), render::FontWeight::regular);
    thread_local const QFont bold =
        makeFont(QStringLiteral("DejaVu Sans"), render::FontWeight::bold);
    return weight == render::FontWeight::bold ? bold : regular;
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

namespace {

// Measuring a colour emoji makes the font engine decode its bitmap; the few clusters pins and
// notes use are measured once.
double emojiAdvance(const QString& cluster) {
    static QMutex mutex;
    static QHash<QString, double> advances;
    QMutexLocker lock(&mutex);
    if (const auto it = advances.constFind(cluster); it != advances.constEnd()) return *it;
    const double advance = emojiMetrics().horizontalAdvance(cluster);
    if (advances.size() >= 4096) advances.clear();
    advances.insert(cluster, advance);
    return advance;
}

}  // namespace

double QtTextMetrics::runWidth(const QString& run, bool isEmoji, const render::Font& font) {
    const double advance =
        isEmoji ? emojiAdvance(run) : metricsFor(font.weight).horizontalAdvance(run);
    return advance * font.size / kReferencePixelSize;
}

MeasuredLine QtTextMetrics::measuredLine(const QString& line, render::FontWeight weight) {
    // Labels repeat from frame to frame; splitting and shaping them once keeps frames fast.
    // Each thread keeps its own: the glyph runs hold the font engine of the thread that shaped
    // them, and a font engine must not be used by two threads at once.
    thread_local QHash<QString, MeasuredLine> cache[2];
    const int slot = weight == render::FontWeight::bold ? 1 : 0;
    if (const auto it = cache[slot].constFind(line); it != cache[slot].constEnd()) return *it;
    const render::Font reference{kReferencePixelSize, weight};
    MeasuredLine measured;
    measured.layout.height = lineHeight(reference);
    measured.layout.ascent = metricsFor(weight).ascent();
    for (const TextRun& run : splitTextRuns(line)) {
        const double width = runWidth(run.text, run.isEmoji, reference);
        MeasuredRun measuredRun{run.text, run.isEmoji, width, {}, 0};
        if (!run.isEmoji) {
            QTextLayout shaped(run.text, systemFont(weight));
            shaped.beginLayout();
            QTextLine shapedLine = shaped.createLine();
            shaped.endLayout();
            if (shapedLine.isValid()) {
                measuredRun.glyphs = shaped.glyphRuns();
                measuredRun.glyphAscent = shapedLine.ascent();
            }
        }
        measured.runs.push_back(std::move(measuredRun));
        measured.layout.width += width;
        if (run.isEmoji) {
            const double emoji = emojiHeight(kReferencePixelSize);
            if (emoji > measured.layout.height) {
                measured.layout.ascent += (emoji - measured.layout.height) / 2;
                measured.layout.height = emoji;
            }
        }
    }
    if (cache[slot].size() >= 20000) cache[slot].clear();
    cache[slot].insert(line, measured);
    return measured;
}

LineLayout QtTextMetrics::layoutLine(const QString& line, const render::Font& font) {
    const LineLayout reference = measuredLine(line, font.weight).layout;
    const double k = font.size / kReferencePixelSize;
    return {reference.width * k, reference.height * k, reference.ascent * k};
}

render::Size QtTextMetrics::measureText(std::string_view text, const render::Font& font) const {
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
