// The annotated PDF's device schedule: asked for, it adds A4 pages after the blueprint's whose
// text (as poppler extracts it) lists each device type with its trade and counts, continued
// over as many pages as the list needs, then the measured shapes' from a page of their own;
// the blueprint's pages and their markups stay the same.
#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>
#include <QPdfDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <string>

#include "MarkupBuilders.h"
#include "PdfFixtures.h"
#include "services/pdf/BlueprintPdfEngine.h"

namespace kestrin::services {
namespace {

PinAnnotation device(std::string baseType, double x, double y) {
    PinAnnotation pin = testing::pin(x, y, baseType + " 1");
    pin.baseType = std::move(baseType);
    return pin;
}

// poppler's text of pages `first` to `last` (1-based), laid out as on the page: a table row
// stays on one line.
QString popplerText(const QString& pdf, int first, int last) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    EXPECT_FALSE(tool.isEmpty()) << "pdftotext is missing (poppler-utils)";
    QProcess process;
    process.start(tool, {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(first),
                         QStringLiteral("-l"), QString::number(last), pdf, QStringLiteral("-")});
    process.waitForFinished();
    return QString::fromUtf8(process.readAllStandardOutput());
}

QImage rendered(QPdfDocument& document, int page) {
    const QImage image = document.render(page, (document.pagePointSize(page) * 2).toSize());
    QImage onWhite(image.size(), QImage::Format_RGB32);
    onWhite.fill(Qt::white);
    QPainter(&onWhite).drawImage(0, 0, image);
    return onWhite;
}

class DeviceScheduleExport : public ::testing::Test {
protected:
    DeviceScheduleExport() {
        source = dir.filePath(QStringLiteral("plan.pdf"));
        testing::writeBytes(source, testing::pdfWithPages({{400, 300}, {300, 400}}));
    }

    // The exported file, in a folder of its own.
    QString exported(const PageMap& pages, const QString& folder, const ExportOptions& options) {
        QDir(dir.path()).mkpath(folder);
        const ExportResult result = BlueprintPdfEngine::exportAnnotatedPdf(
            source, QStringLiteral("Level 2"), pages, 50.0, dir.filePath(folder), options);
        EXPECT_TRUE(result.filePath) << result.error.toStdString();
        return result.filePath.value_or(QString());
    }

    QTemporaryDir dir;
    QString source;
};

TEST_F(DeviceScheduleExport, AddsAPageListingEachDeviceTypeAndLeavesTheBlueprintPagesAsTheyWere) {
    PageMap pages;
    pages[1].pins = {device("Smoke Detector", 100, 100), device("smoke detector", 200, 100),
                     device("Power Socket", 300, 400), device("Sprinkler Head", 50, 500)};
    pages[1].shapes.push_back(testing::shape("rect", 40, 40, 400, 300));
    pages[1].texts.push_back(testing::label("Plant room", 18, 60, 80));
    pages[2].pins = {device("Smoke Detector", 100, 100), device("Card Reader", 300, 300)};
    struct Row {
        const char* deviceType;
        const char* trade;
        const char* count;
        const char* perPage;
    };
    const Row rows[] = {
        {"Sprinkler Head", "General / Site", "1", "p1: 1"},
        {"Power Socket", "Electrical", "1", "p1: 1"},
        {"Smoke Detector", "Fire Alarm System", "3", "p1: 2, p2: 1"},
        {"Card Reader", "Security & Access Control", "1", "p2: 1"},
    };

    for (const ExportForm form : {ExportForm::vector, ExportForm::raster}) {
        SCOPED_TRACE(form == ExportForm::vector ? "vector" : "raster");
        const QString name =
            form == ExportForm::vector ? QStringLiteral("vector") : QStringLiteral("raster");
        const QString plain = exported(pages, name + QStringLiteral("-plain"), {.form = form});
        const QString scheduled = exported(pages, name + QStringLiteral("-schedule"),
                                           {.form = form, .deviceSchedule = true});
        QPdfDocument without;
        QPdfDocument with;
        ASSERT_EQ(without.load(plain), QPdfDocument::Error::None);
        ASSERT_EQ(with.load(scheduled), QPdfDocument::Error::None);
        EXPECT_EQ(without.pageCount(), 2);
        ASSERT_EQ(with.pageCount(), 4) << "the devices' page and the measured shapes'";
        for (int page = 0; page < 2; ++page) {
            EXPECT_EQ(with.pagePointSize(page), without.pagePointSize(page)) << page;
            EXPECT_TRUE(rendered(with, page) == rendered(without, page)) << "page " << page + 1;
        }
        const QSizeF a4 = with.pagePointSize(2);
        EXPECT_NEAR(a4.width(), 595.3, 0.5);
        EXPECT_NEAR(a4.height(), 841.9, 0.5);

        const QString text = popplerText(scheduled, 3, 3);
        EXPECT_TRUE(text.contains(QStringLiteral("Device schedule: Level 2")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("6 devices in all.")));
        for (const Row& row : rows) {
            // One line holds the row's cells in order, the count on its own.
            const QRegularExpression line(
                QStringLiteral("^\\s*%1\\s{2,}%2\\s{2,}%3\\s+%4\\s*$")
                    .arg(QRegularExpression::escape(QString::fromUtf8(row.deviceType)),
                         QRegularExpression::escape(QString::fromUtf8(row.trade)),
                         QString::fromUtf8(row.count),
                         QRegularExpression::escape(QString::fromUtf8(row.perPage))),
                QRegularExpression::MultilineOption);
            EXPECT_TRUE(line.match(text).hasMatch()) << row.deviceType << " in\n"
                                                     << text.toStdString();
        }
        // The room of 360 by 260 page units at 50 to the metre, and its colour's total.
        const QString shapes = popplerText(scheduled, 4, 4);
        EXPECT_TRUE(shapes.contains(QStringLiteral("Measured shapes: Level 2")))
            << shapes.toStdString();
        // The total sums areas; a rectangle's perimeter is no length of the takeoff.
        for (const QString& row : {QStringLiteral("Rectangle, p1\\s{2,}#FF3B30\\s+24\\.80 m"),
                                   QStringLiteral("Total\\s{2,}#FF3B30")}) {
            const QRegularExpression line(
                QStringLiteral("^\\s*%1\\s+37\\.44 m\u00B2\\s*$").arg(row),
                QRegularExpression::MultilineOption);
            EXPECT_TRUE(line.match(shapes).hasMatch()) << row.toStdString() << " in\n"
                                                       << shapes.toStdString();
        }
        EXPECT_TRUE(shapes.contains(QStringLiteral("1 measured shape in all.")));
    }
}

TEST_F(DeviceScheduleExport, ALongScheduleContinuesOverPagesWithEveryDeviceOnce) {
    PageMap pages;
    constexpr int kinds = 150;
    for (int i = 1; i <= kinds; ++i) {
        const std::string name = "Device " +
                                 std::string(i < 10    ? "00"
                                             : i < 100 ? "0"
                                                       : "") +
                                 std::to_string(i);
        pages[1 + i % 2].pins.push_back(device(name, i, i));
    }
    const QString scheduled = exported(pages, QStringLiteral("long"), {.deviceSchedule = true});
    QPdfDocument document;
    ASSERT_EQ(document.load(scheduled), QPdfDocument::Error::None);
    const int schedulePages = document.pageCount() - 2;
    EXPECT_GT(schedulePages, 1);

    const QString text = popplerText(scheduled, 3, document.pageCount());
    const QStringList pageTexts = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pageTexts.size(), schedulePages);
    EXPECT_FALSE(pageTexts.front().contains(QStringLiteral("(continued)")));
    for (int page = 1; page < schedulePages; ++page) {
        EXPECT_TRUE(
            pageTexts[page].contains(QStringLiteral("Device schedule: Level 2 (continued)")));
        EXPECT_TRUE(pageTexts[page].contains(QStringLiteral("Device type")));
    }
    EXPECT_TRUE(pageTexts.back().contains(QStringLiteral("150 devices in all.")));

    const QRegularExpression deviceRow(QStringLiteral("^\\s*Device (\\d{3})\\s"),
                                       QRegularExpression::MultilineOption);
    std::vector<int> listed;
    for (auto match = deviceRow.globalMatch(text); match.hasNext();) {
        listed.push_back(match.next().captured(1).toInt());
    }
    std::vector<int> expected(kinds);
    for (int i = 0; i < kinds; ++i) expected[static_cast<std::size_t>(i)] = i + 1;
    EXPECT_EQ(listed, expected);
}

}  // namespace
}  // namespace kestrin::services
