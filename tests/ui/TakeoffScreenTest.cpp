// The takeoff on the editor screen, over a three-page blueprint with a scale: the markups
// panel turns to the page of the row chosen and selects its pin, totals the shapes' areas per
// colour, the property bar shows the selected shape's area and perimeter, and the share sheet
// adds the schedule pages (devices, measured shapes) to the PDF and writes the takeoff as CSV.
#include <QFile>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QTemporaryDir>

#include "EditorScreenBase.h"
#include "MarkupBuilders.h"
#include "model/AnnotationsEnvelope.h"

namespace kestrin::ui::testing {
namespace {

class TakeoffScreen : public EditorScreenBase {
protected:
    void SetUp() override {
        DrawingRecord plan = planOnDevice();
        plan.localFilePath = numberedPagesPdf(folder.filePath("tower.pdf"), 3).toStdString();
        plan.scaleRatio = 100;  // 100 page units to the metre
        PageMap pages;
        // Page 1: a red room of 2 m by 1 m and a blue one of 1 m by 1 m.
        pages[1].shapes.push_back(kestrin::testing::shape("rect", 100, 100, 300, 200));
        ShapeAnnotation blue = kestrin::testing::shape("rect", 400, 400, 500, 500);
        blue.color = "#007aff";
        pages[1].shapes.push_back(blue);
        // Page 3: the smoke detector to be found, with a label a spreadsheet must keep whole.
        pages[3].pins.push_back(
            kestrin::testing::device("Smoke Detector", "SD \"3\", stair", 700, 900, 7));
        plan.annotationsData = AnnotationsEnvelope::serialize(pages);
        openOnDeviceOffline(plan);
    }

    // The entry of the markups panel whose label or title is `name`; -1 when none.
    int entryIndex(const QString& name) {
        const QVariantList entries = editor().markupEntries();
        for (int i = 0; i < entries.size(); ++i) {
            const QVariantMap entry = entries[i].toMap();
            if (entry.value("label") == name || entry.value("title") == name) return i;
        }
        return -1;
    }

    QTemporaryDir folder;
};

TEST_F(TakeoffScreen, ARowOnPageThreeTurnsThereAndSelectsThePin) {
    ASSERT_TRUE(click("markupsButton"));
    ASSERT_TRUE(waitFor([&] { return shown("markupList"); }, 3000));
    const int row = entryIndex("SD \"3\", stair");
    ASSERT_GT(row, 0);
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("markupRow_%1").arg(row)); }, 3000));
    ASSERT_TRUE(click(QStringLiteral("markupRow_%1").arg(row)));
    EXPECT_EQ(editor().currentPage(), 3);
    EXPECT_EQ(editor().state().selection.selectedElement,
              (editor::SelectedElementRef{editor::ElementKind::pin, 0}));
    EXPECT_FALSE(shown("selectionMeasures")) << "a pin has no area";
}

TEST_F(TakeoffScreen, AreasShowForTheSelectionAndPerColourInThePanel) {
    ASSERT_TRUE(click("markupsButton"));
    ASSERT_TRUE(waitFor([&] { return shown("areaTotals"); }, 3000));
    EXPECT_EQ(text("areaTotalValue_0"), "2.00 m²");
    EXPECT_EQ(text("areaTotalValue_1"), "1.00 m²");
    const QVariantList totals = editor().areaTotalEntries();
    ASSERT_EQ(totals.size(), 2);
    EXPECT_EQ(totals[0].toMap().value("name"), "Red");
    EXPECT_EQ(totals[1].toMap().value("name"), "Blue");

    const int row = entryIndex("Rectangle");
    ASSERT_GT(row, -1);
    const QString firstRectangle = QStringLiteral("markupRow_%1").arg(row + 1);
    ASSERT_TRUE(waitFor([&] { return shown(firstRectangle); }, 3000));
    ASSERT_TRUE(click(firstRectangle));
    ASSERT_TRUE(waitFor([&] { return shown("selectionMeasures"); }, 3000));
    EXPECT_EQ(text("selectionMeasures"), "Area 2.00 m² · Perimeter 6.00 m");
    screenshot("editor-takeoff-areas");

    // A filter on a trade leaves no shapes, so no totals.
    editor().setMarkupSection("Fire Alarm System");
    EXPECT_TRUE(waitFor([&] { return !shown("areaTotals"); }, 3000));
}

TEST_F(TakeoffScreen, TheShareSheetAddsTheSchedulePageAndWritesTheCsv) {
    ASSERT_TRUE(click("exportButton"));
    ASSERT_TRUE(waitFor([&] { return shown("scheduleSwitch") && !editor().busy(); }));
    const QString pdf = editor().exportedFilePath();
    const auto pageCount = [&] {
        QPdfDocument document;
        document.load(pdf);
        return document.pageCount();
    };
    EXPECT_EQ(pageCount(), 3);

    ASSERT_TRUE(click("scheduleSwitch"));
    EXPECT_TRUE(editor().exportSchedule());
    ASSERT_TRUE(waitFor([&] { return !editor().busy() && pageCount() == 5; }))
        << "the PDF is exported again with the schedule's pages: devices, measured shapes";
    EXPECT_TRUE(shown("shareFileName"));
    screenshot("editor-share-schedule");

    ASSERT_TRUE(click("shareScheduleCsv"));
    QObject* dialog = object("saveScheduleDialog");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(waitFor([&] { return dialog->property("visible").toBool(); }, 3000));
    const QString csvPath = dialog->property("csvPath").toString();
    EXPECT_TRUE(csvPath.endsWith("Level 2 East_Device_Schedule.csv")) << csvPath.toStdString();
    EXPECT_TRUE(dialog->property("selectedFile")
                    .toUrl()
                    .toLocalFile()
                    .endsWith("Level 2 East_Device_Schedule.csv"));
    QMetaObject::invokeMethod(dialog, "reject");
    QFile csv(csvPath);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_EQ(
        csv.readAll(),
        QByteArray("\xEF\xBB\xBFpage,trade,device_type,label,x,y,author_id,colour,length,"
                   "length_unit,area,area_unit\r\n"
                   "3,Fire Alarm System,Smoke Detector,\"SD \"\"3\"\", stair\",700,900,7,,,,,\r\n"
                   "1,Shapes,Rectangle,Area 2.00 m² · Perimeter 6.00 m,100,100,,#ff3b30,6,m,2,"
                   "m²\r\n"
                   "1,Shapes,Rectangle,Area 1.00 m² · Perimeter 4.00 m,400,400,,#007aff,4,m,1,"
                   "m²\r\n"
                   ",Shapes,Total,1 area,,,,#ff3b30,,,2,m²\r\n"
                   ",Shapes,Total,1 area,,,,#007aff,,,1,m²\r\n"));
}

// Trade names and user texts with "&" read as written wherever they become a menu's, a list's or
// a button's text; the controls' own text (a mnemonic) would drop it ("Data _Telecom").
class AmpersandTexts : public EditorScreenBase {
protected:
    // What a text item draws: a control's own label (a mnemonic label) draws "&x" as an
    // underlined x and "&&" as "&".
    static QString drawnText(const QQuickItem* label) {
        const QString text = label->property("text").toString();
        if (!label->inherits("QQuickMnemonicLabel")) return text;
        QString drawn;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == '&' && i + 1 < text.size()) ++i;
            drawn += text[i];
        }
        return drawn;
    }
    // The texts drawn by visible text items under `from` (popups included) holding `part`.
    static void collectTexts(QQuickItem* from, const QString& part, QStringList& found) {
        if (!from || !from->isVisible()) return;
        if (from->inherits("QQuickText")) {
            const QString drawn = drawnText(from);
            if (drawn.contains(part)) found.push_back(drawn);
        }
        for (QQuickItem* child : from->childItems()) collectTexts(child, part, found);
    }
    QStringList textsWith(const QString& part) const {
        QStringList found;
        collectTexts(window->contentItem(), part, found);
        return found;
    }
};

TEST_F(AmpersandTexts, TheTradeFilterShowsDataAndTelecomAsWritten) {
    DrawingRecord plan = planOnDevice();
    plan.name = "Comms & Power";
    PageMap pages;
    pages[1].pins.push_back(kestrin::testing::device("Switch", "Rack A & B", 300, 300, 7));
    plan.annotationsData = AnnotationsEnvelope::serialize(pages);
    openOnDeviceOffline(plan);
    ASSERT_TRUE(click("markupsButton"));
    ASSERT_TRUE(waitFor([&] { return shown("markupSectionFilter"); }, 3000));
    ASSERT_TRUE(click("markupSectionFilter"));
    // The open list of trades: each text that names the trade names it whole.
    ASSERT_TRUE(waitFor([&] { return textsWith("Telecom").size() >= 2; }, 3000))
        << textsWith("Telecom").join(" | ").toStdString();
    for (const QString& drawn : textsWith("Telecom")) {
        EXPECT_TRUE(drawn.contains("Data & Telecom")) << drawn.toStdString();
    }
    screenshot("editor-trade-filter");
    QTest::keyClick(window, Qt::Key_Escape);
    for (const QString& part : {QStringLiteral("Rack A"), QStringLiteral("Comms")}) {
        for (const QString& drawn : textsWith(part)) {
            EXPECT_TRUE(drawn.contains(" & ")) << drawn.toStdString();
        }
    }
}

}  // namespace
}  // namespace kestrin::ui::testing
