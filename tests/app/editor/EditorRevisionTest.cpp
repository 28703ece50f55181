// The editor at the first open of a new blueprint revision: the comparison runs on a worker
// while the editor is usable, then the markups follow the moved sheet as one undoable step,
// announced, with the markups in changed areas counted until they are seen.
#include <gtest/gtest.h>

#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "EditorTestDrawings.h"
#include "MarkupBuilders.h"
#include "app/editor/DrawingEditorController.h"
#include "app/editor/RevisionLayerPainter.h"
#include "editor/EditorCommand.h"
#include "editor/EditorDocument.h"
#include "editor/MarkupList.h"
#include "editor/ViewTransform.h"
#include "services/pdf/BlueprintPdfEngine.h"

namespace kestrin::app {
namespace {

constexpr int kShiftX = 30;
constexpr int kShiftY = 20;
const QRect kAddedRoom(700, 300, 200, 150);

// Revision A: the plan's first page as an image; B: the same re-plotted, a room drawn in.
DrawingRecord revisedPlan(const QTemporaryDir& dir, const PageMap& markups) {
    const auto page = services::BlueprintPdfEngine::renderPageImage(
        QString::fromStdString(testing::planPdfPath()), 1, 1.0);
    EXPECT_TRUE(page);
    const QImage a = page->image().convertToFormat(QImage::Format_RGB32);
    QImage b(a.size(), QImage::Format_RGB32);
    b.fill(Qt::white);
    QPainter painter(&b);
    painter.drawImage(kShiftX, kShiftY, a);
    painter.setPen(QPen(Qt::black, 3));
    painter.drawRect(kAddedRoom.translated(kShiftX, kShiftY));
    painter.end();
    const QString previous = dir.filePath("rev-a.png");
    const QString current = dir.filePath("rev-b.png");
    EXPECT_TRUE(a.save(previous));
    EXPECT_TRUE(b.save(current));
    DrawingRecord drawing = testing::planDrawing(markups);
    drawing.localFilePath = current.toStdString();
    drawing.previousFilePath = previous.toStdString();
    drawing.blueprintRevision = "B";
    drawing.previousBlueprintRevision = "A";
    drawing.revisionToCompare = true;
    return drawing;
}

TEST(EditorRevision, TheMarkupsFollowTheNewRevisionAsOneUndoableStep) {
    QTemporaryDir dir;
    PageMap markups;
    markups[1].pins = {testing::pin(kAddedRoom.right() + 20, kAddedRoom.center().y()),
                       testing::pin(150, 700)};
    markups[1].shapes = {testing::line(100, 100, 300, 100)};
    DrawingEditorController controller;
    QSignalSpy revisionChanges(&controller, &DrawingEditorController::revisionChanged);
    controller.load(revisedPlan(dir, markups), 7);
    // The editor is open and usable while the pages are compared.
    EXPECT_TRUE(controller.loaded());
    EXPECT_TRUE(controller.revisionComparing());
    EXPECT_FALSE(controller.canUndo());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller.revisionComparing(); }, 60000));

    const PageMap& moved = controller.state().document.allPagesAnnotations;
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_NEAR(moved.at(1).pins[i].x, markups[1].pins[i].x + kShiftX, 2);
        EXPECT_NEAR(moved.at(1).pins[i].y, markups[1].pins[i].y + kShiftY, 2);
    }
    EXPECT_NEAR(moved.at(1).shapes[0].x2, 300 + kShiftX, 2);
    // 36 page units are 6.4 mm; the measured shift may round either way.
    const std::string notice = controller.notice().toStdString();
    EXPECT_TRUE(notice == "Markups moved to follow revision B (shifted 6 mm)" ||
                notice == "Markups moved to follow revision B (shifted 7 mm)")
        << notice;
    EXPECT_EQ(controller.revisionHeader().toStdString(), "1 markup sits in changed areas");
    EXPECT_EQ(controller.changesLayerName(), "Changes since rev A");
    EXPECT_EQ(controller.showPreviousRevisionLabel(), "Show rev A");
    EXPECT_FALSE(controller.state().document.drawing.revisionToCompare);
    ASSERT_TRUE(controller.revisionFollowUp());
    EXPECT_FALSE(controller.revisionFollowUp()->pages.at(0).changes.empty());

    controller.markChangedAreasSeen();
    EXPECT_EQ(controller.revisionHeader(), "");

    // The markups panel's filter lists the pin by the room alone.
    EXPECT_EQ(controller.changedAreasFilterLabel().toStdString(), "In changed areas (1)");
    controller.toggleChangedAreasFilter();
    EXPECT_TRUE(controller.changedAreasFilterOn());
    const auto groups = editor::markupGroups(controller.state().document.allPagesAnnotations, 1,
                                             controller.state().chrome.markupFilter);
    ASSERT_EQ(groups.size(), 1u);
    ASSERT_EQ(groups[0].rows.size(), 1u);
    EXPECT_EQ(groups[0].rows[0].index, 0);
    EXPECT_EQ(groups[0].rows[0].kind, editor::ElementKind::pin);
    controller.toggleChangedAreasFilter();
    EXPECT_FALSE(controller.changedAreasFilterOn());

    // One step back puts every markup where it was on revision A.
    ASSERT_TRUE(controller.canUndo());
    controller.undo();
    EXPECT_EQ(controller.state().document.allPagesAnnotations.at(1), markups.at(1));
    EXPECT_FALSE(controller.canUndo());
}

// The canvas shows the changes as clouds over the page, and the previous revision moved onto
// the current page in the compare view.
TEST(EditorRevision, TheCanvasCloudsTheChangesAndComparesTheRevisions) {
    QTemporaryDir dir;
    PageMap markups;
    markups[1].pins = {testing::pin(150, 700)};
    DrawingEditorController controller;
    controller.load(revisedPlan(dir, markups), 7);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller.revisionComparing(); }, 60000));
    ASSERT_TRUE(controller.revisionLayer().page);
    const QRect room = kAddedRoom.translated(kShiftX, kShiftY);

    // The canvas at one canvas point a page unit: the cloud runs round the added room.
    const editor::SizeValue canvas{1200, 900};
    const auto cloudPixels = [&](const QRect& within) {
        QImage frame(1200, 900, QImage::Format_ARGB32);
        frame.fill(Qt::white);
        QPainter painter(&frame);
        paintRevisionLayer(painter, controller.state(), canvas, controller.revisionLayer());
        painter.end();
        int count = 0;
        for (int y = within.top(); y <= within.bottom(); ++y) {
            for (int x = within.left(); x <= within.right(); ++x) {
                const QColor c = frame.pixelColor(x, y);
                if (c.red() > 150 && c.green() < 100 && c.blue() > 120) ++count;
            }
        }
        return count;
    };
    ASSERT_EQ(editor::computeViewTransform(controller.state(), canvas).scale, 1.0);
    EXPECT_GT(cloudPixels(room.adjusted(-20, -20, 20, 20)), 100);
    EXPECT_EQ(cloudPixels(QRect(0, 0, 300, 200)), 0);
    EXPECT_TRUE(controller.changesLayerShown());
    controller.toggleChangesLayer();
    EXPECT_FALSE(controller.changesLayerShown());
    EXPECT_EQ(cloudPixels(room.adjusted(-20, -20, 20, 20)), 0);

    controller.setRevisionView("compare");
    EXPECT_EQ(controller.revisionViewName().toStdString(), "compare");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !controller.revisionLayer().previousImage.isNull(); }, 20000));
    EXPECT_EQ(controller.revisionLayer().previousSize, QSizeF(1200, 900));
    controller.setRevisionView("previous");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !controller.revisionLayer().previousImage.isNull(); }, 20000));
    EXPECT_EQ(controller.revisionViewName().toStdString(), "previous");
    // The previous sheet alone: opaque white where it has paper, as the page shows.
    EXPECT_EQ(controller.revisionLayer().previousImage.pixelColor(5, 5).alpha(), 255);
}

// Opened again, once compared: the changes are shown again and nothing moves.
TEST(EditorRevision, ALaterOpenShowsTheChangesAgainAndMovesNothing) {
    QTemporaryDir dir;
    PageMap markups;
    markups[1].pins = {
        testing::pin(kAddedRoom.right() + 20 + kShiftX, kAddedRoom.center().y() + kShiftY)};
    DrawingRecord compared = revisedPlan(dir, markups);
    compared.revisionToCompare = false;
    DrawingEditorController controller;
    controller.load(compared, 7);
    EXPECT_TRUE(controller.revisionComparing());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller.revisionComparing(); }, 60000));
    EXPECT_EQ(controller.state().document.allPagesAnnotations.at(1), markups.at(1));
    EXPECT_FALSE(controller.canUndo());
    EXPECT_EQ(controller.notice(), "");
    EXPECT_EQ(controller.revisionHeader(), "");
    EXPECT_EQ(controller.changesLayerName().toStdString(), "Changes since rev A");
    EXPECT_EQ(controller.changedAreasFilterLabel().toStdString(), "In changed areas (1)");
    ASSERT_TRUE(controller.revisionLayer().page);
    EXPECT_FALSE(controller.revisionLayer().page->changes.empty());
}

TEST(EditorRevision, ADrawingWithoutANewRevisionComparesNothing) {
    DrawingEditorController controller;
    controller.load(testing::planDrawing(), 7);
    EXPECT_FALSE(controller.revisionComparing());
    EXPECT_EQ(controller.revisionHeader(), "");
    EXPECT_EQ(controller.changesLayerName(), "");
}

}  // namespace
}  // namespace kestrin::app
