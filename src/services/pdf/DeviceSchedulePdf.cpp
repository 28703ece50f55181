#include "services/pdf/DeviceSchedulePdf.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextOption>
#include <algorithm>
#include <array>

#include "services/drawing/QtTextMetrics.h"

namespace kestrin::services {
namespace {

constexpr double kMargin = 48;  // points, all round
constexpr double kTitleSize = 16;
constexpr double kTextSize = 10;
constexpr double kCellPadding = 4;
constexpr double kGap = 14;  // below the title, above the total
// The column aligned right: the device count, the measured length.
constexpr std::size_t kCountColumn = 2;

const QPageSize& a4() {
    static const QPageSize size(QPageSize::A4);
    return size;
}

// The next page the writer starts is an A4 page without margins.
void nextPagesA4(QPdfWriter& writer) {
    writer.setPageSize(a4());
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
}

QFont scheduleFont(double size, render::FontWeight weight) {
    QFont font = QtTextMetrics::systemFont(weight);
    font.setPointSizeF(size);
    return font;
}

QTextOption wrapped(Qt::Alignment alignment = Qt::AlignLeft) {
    QTextOption option(alignment | Qt::AlignTop);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

// Lays the schedule out on A4 pages, one row after the other, starting a page (title and
// header again) when a row would cross the bottom margin.
class SchedulePages {
public:
    SchedulePages(QPdfWriter& writer, QPainter& painter, const state::DeviceScheduleTable& table)
        : writer_(writer), painter_(painter), table_(table) {
        const QSizeF page = a4().size(QPageSize::Point);
        right_ = page.width() - kMargin;
        bottom_ = page.height() - kMargin;
        double x = kMargin;
        for (std::size_t i = 0; i < state::kScheduleColumns; ++i) {
            left_[i] = x;
            width_[i] = (right_ - kMargin) * table_.columnShares[i];
            x += width_[i];
        }
    }

    // Paints onto the page the painter is on, then onto pages it adds.
    bool paint() {
        painter_.save();
        const bool painted = paintRows();
        painter_.restore();
        return painted;
    }

private:
    bool paintRows() {
        startPage(false);
        for (const state::ScheduleRow& row : table_.rows) {
            const double height = rowHeight(row);
            if (!makeRoom(height)) return false;
            drawRow(row, height);
        }
        const QString note = QString::fromStdString(table_.note);
        const double noteHeight = textHeight(QRectF(kMargin, 0, right_ - kMargin, 1e6), note);
        if (!makeRoom(kGap + noteHeight)) return false;
        painter_.drawText(QRectF(kMargin, top_ + kGap, right_ - kMargin, noteHeight), note,
                          wrapped());
        return true;
    }

    // Moves to a new page when `height` more would cross the bottom margin, unless nothing is
    // below the header yet: what is taller than a page is cut off rather than never drawn.
    bool makeRoom(double height) {
        if (top_ + height <= bottom_ || top_ == firstRowTop_) return true;
        nextPagesA4(writer_);
        if (!writer_.newPage()) return false;
        startPage(true);
        return true;
    }

    void startPage(bool continued) {
        painter_.setPen(Qt::black);
        painter_.setFont(scheduleFont(kTitleSize, render::FontWeight::bold));
        const QString title = QString::fromStdString(table_.title) +
                              (continued ? QStringLiteral(" (continued)") : QString());
        const QRectF titleBox(kMargin, kMargin, right_ - kMargin,
                              textHeight(QRectF(kMargin, kMargin, right_ - kMargin, 1e6), title));
        painter_.drawText(titleBox, title, wrapped());
        top_ = titleBox.bottom() + kGap;
        painter_.setFont(scheduleFont(kTextSize, render::FontWeight::bold));
        drawRow(table_.header, rowHeight(table_.header));
        painter_.setFont(scheduleFont(kTextSize, render::FontWeight::regular));
        firstRowTop_ = top_;
    }

    QRectF cell(std::size_t column, double top, double height) const {
        return {left_[column] + kCellPadding, top + kCellPadding, width_[column] - 2 * kCellPadding,
                height - 2 * kCellPadding};
    }

    static QTextOption cellOption(std::size_t column) {
        return wrapped(column == kCountColumn ? Qt::AlignRight : Qt::AlignLeft);
    }

    double textHeight(const QRectF& box, const QString& text,
                      const QTextOption& option = wrapped()) {
        return painter_.boundingRect(box, text, option).height();
    }

    // The height of `row` with its text wrapped in its columns, padding included.
    double rowHeight(const state::ScheduleRow& row) {
        double tallest = 0;
        for (std::size_t i = 0; i < row.size(); ++i) {
            tallest = std::max(tallest, textHeight(cell(i, 0, 1e6), QString::fromStdString(row[i]),
                                                   cellOption(i)));
        }
        return tallest + 2 * kCellPadding;
    }

    void drawRow(const state::ScheduleRow& row, double height) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            painter_.drawText(cell(i, top_, height), QString::fromStdString(row[i]), cellOption(i));
        }
        top_ += height;
        painter_.drawLine(QPointF(kMargin, top_), QPointF(right_, top_));
    }

    QPdfWriter& writer_;
    QPainter& painter_;
    const state::DeviceScheduleTable& table_;
    std::array<double, state::kScheduleColumns> left_{};
    std::array<double, state::kScheduleColumns> width_{};
    double right_ = 0;
    double bottom_ = 0;
    double top_ = 0;
    double firstRowTop_ = 0;
};

}  // namespace

QByteArray deviceSchedulePdf(const state::DeviceScheduleTable& table) {
    return deviceSchedulePdf(std::span(&table, 1));
}

QByteArray deviceSchedulePdf(std::span<const state::DeviceScheduleTable> tables) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    nextPagesA4(writer);
    QPainter painter;
    if (!painter.begin(&writer)) return {};
    bool painted = true;
    for (std::size_t i = 0; painted && i < tables.size(); ++i) {
        if (i > 0) {
            nextPagesA4(writer);
            painted = writer.newPage();
        }
        painted = painted && SchedulePages(writer, painter, tables[i]).paint();
    }
    painter.end();
    return painted ? bytes : QByteArray();
}

}  // namespace kestrin::services
