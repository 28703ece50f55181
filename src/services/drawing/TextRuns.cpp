/*
 * Walks a line one grapheme cluster at a time and sorts each cluster into letters or emoji. A
 * cluster counts as emoji only if its characters look like one and the emoji font has a glyph for
 * the first code point; otherwise it stays with the letters. Neighbouring letters share a run and
 * each emoji gets its own, so the runs' texts joined in order give the line back.
 */
#include "services/drawing/TextRuns.h"

#include <QTextBoundaryFinder>

#include "services/drawing/QtTextMetrics.h"

namespace kestrin::services {
namespace {

bool looksLikeEmoji(char32_t first, const QString& cluster) {
    if (cluster.contains(QChar(0xFE0F)) || cluster.contains(QChar(0x200D))) return true;
    if (first >= 0x1F000) return true;
    // Symbols of the older blocks that have emoji forms (sun, zap, arrows, squares...).
    return (first >= 0x2190 && first <= 0x21FF) || (first >= 0x2300 && first <= 0x23FF) ||
           (first >= 0x2460 && first <= 0x27BF) || (first >= 0x2900 && first <= 0x2BFF) ||
           first == 0x203C || first == 0x2049 || first == 0x2122 || first == 0x2139 ||
           first == 0x3030 || first == 0x303D || first == 0x3297 || first == 0x3299;
}

}  // namespace

bool isEmojiCluster(const QString& cluster) {
    if (cluster.isEmpty()) return false;
    const char32_t first = cluster.at(0).isHighSurrogate() && cluster.size() > 1
                               ? QChar::surrogateToUcs4(cluster.at(0), cluster.at(1))
                               : cluster.at(0).unicode();
    return looksLikeEmoji(first, cluster) && QtTextMetrics::emojiFontHasGlyph(first);
}

std::vector<TextRun> splitTextRuns(const QString& line) {
    std::vector<TextRun> runs;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, line);
    qsizetype start = 0;
    while (start < line.size()) {
        qsizetype end = finder.toNextBoundary();
        // The finder returns -1 when it has no further boundary; the rest of the line then becomes
        // one cluster, so the loop still ends.
        if (end <= start) end = line.size();
        const QString cluster = line.mid(start, end - start);
        const bool emoji = isEmojiCluster(cluster);
        // A letter cluster joins the last run only if that run holds letters: "ab", two emoji and
        // "c" give four runs.
        if (emoji || runs.empty() || runs.back().isEmoji) {
            runs.push_back({cluster, emoji});
        } else {
            runs.back().text += cluster;
        }
        start = end;
    }
    return runs;
}

}  // namespace kestrin::services
