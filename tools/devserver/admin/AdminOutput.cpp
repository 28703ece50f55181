// Table cells longer than a screen column can hold (a "data:" URL of a blueprint) are cut
// short with an ellipsis; the JSON form always carries the whole value.
#include "admin/AdminOutput.h"

#include <QStringList>
#include <algorithm>
#include <cstdio>

namespace kestrin::devserver {

namespace {

// Counted in QString's UTF-16 units, with the ellipsis included.
constexpr qsizetype kLongestCell = 60;

// Strings are shown bare, without JSON quotes; numbers and other values are shown as compact JSON.
QString cellText(const Json& value) {
    if (value.is_string()) {
        const QString text = QString::fromStdString(value.get<std::string>());
        // A text of 75 units becomes its first 59 and the ellipsis, 60 in all; a text of exactly
        // 60 is kept whole.
        return text.size() > kLongestCell ? text.left(kLongestCell - 1) + QChar(0x2026) : text;
    }
    return QString::fromStdString(dumpCompact(value));
}

}  // namespace

// Flushed at once, so a program reading through a pipe gets the line without waiting for exit.
void printLine(const QString& text) {
    std::fputs(text.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void printFailure(const QString& message) {
    // Besides line breaks, this trims the ends and folds each run of white space into one space.
    QString line = message.simplified();
    std::fprintf(stderr, "kestrin-devserver: %s\n", line.toUtf8().constData());
}

// Each row must hold exactly one value per column, in column order, because both forms pair them
// by index. An empty list prints as [] in JSON and as the header alone in the table.
void printListing(const Listing& listing, bool json) {
    if (json) {
        Json array = Json::array();
        for (const std::vector<Json>& row : listing.rows) {
            Json object = Json::object();
            for (std::size_t i = 0; i < listing.columns.size(); ++i) {
                object[listing.columns[i]] = row[i];
            }
            array.push_back(std::move(object));
        }
        printLine(QString::fromStdString(dumpCompact(array)));
        return;
    }
    std::vector<QStringList> lines;
    QStringList header;
    for (const std::string& column : listing.columns) header << QString::fromStdString(column);
    lines.push_back(header);
    for (const std::vector<Json>& row : listing.rows) {
        QStringList cells;
        for (const Json& value : row) cells << cellText(value);
        lines.push_back(cells);
    }
    // Each width is the longest cell of its column, header included, measured after cellText has
    // shortened it.
    std::vector<qsizetype> widths(listing.columns.size(), 0);
    for (const QStringList& cells : lines) {
        for (qsizetype i = 0; i < cells.size(); ++i) {
            widths[std::size_t(i)] = std::max(widths[std::size_t(i)], cells[i].size());
        }
    }
    QString out;
    for (const QStringList& cells : lines) {
        QString line;
        for (qsizetype i = 0; i < cells.size(); ++i) {
            // With a widest cell of 4, each cell is padded to 6, which leaves two spaces before
            // the next column. The last column is not padded, so lines carry no trailing spaces
            // from the layout.
            line += i + 1 < cells.size() ? cells[i].leftJustified(widths[std::size_t(i)] + 2)
                                         : cells[i];
        }
        out += line + QLatin1Char('\n');
    }
    std::fputs(out.toUtf8().constData(), stdout);
    std::fflush(stdout);
}

}  // namespace kestrin::devserver
