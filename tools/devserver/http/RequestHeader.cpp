/*
 * Picks fields out of raw header text by splitting it at line feeds; trimming removes the carriage
 * return left at a line's end. contentLength() builds on headerValues(), while requestLine() reads
 * the first line alone.
 */
#include "http/RequestHeader.h"

#include <algorithm>
#include <limits>

namespace kestrin::devserver {

QList<QByteArray> headerValues(const QByteArray& header, const QByteArray& name) {
    QList<QByteArray> out;
    for (const QByteArray& line : header.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0 || line.left(colon).trimmed().toLower() != name) continue;
        out.push_back(line.mid(colon + 1).trimmed());
    }
    return out;
}

qint64 contentLength(const QByteArray& header) {
    qint64 largest = -1;
    for (const QByteArray& value : headerValues(header, "content-length")) {
        bool ok = false;
        const qint64 length = value.toLongLong(&ok);
        // Repeated lines yield the largest value: 5 and 70 give 70.
        if (ok) largest = std::max(largest, length);
        // Anything beyond what a signed 64-bit number holds is too large as well.
        if (!ok && !value.isEmpty()) largest = std::numeric_limits<qint64>::max();
    }
    return largest;
}

RequestLine requestLine(const QByteArray& header) {
    const QList<QByteArray> words = header.left(header.indexOf('\n')).trimmed().split(' ');
    // Two spaces in a row make a fourth, empty word, so such a line gives an empty RequestLine.
    if (words.size() != 3) return {};
    return {words[0], words[1]};
}

}  // namespace kestrin::devserver
