// Measuring through the real window, on a three-page A3 blueprint without a scale: page 2
// calibrated alone, then measured on pages 1 and 2; a sheet scale for page 1 with a detail
// at 1:20 measured inside and outside; the length and area tools clicked out; the readouts
// whole in the property bar. Screenshots of each step go beside the test binary.
#include <QPainter>
#include <QPdfWriter>

#include "EditorScreenBase.h"
#include "editor/EditorDocument.h"
#include "editor/ViewTransform.h"
#include "measuring/MeasureLabels.h"
#include "model/AnnotationsEnvelope.h"

namespace kestrin::ui::testing {
namespace {

// A blueprint of `pages` A3 pages (842 × 1191 points), each saying its number.
QString a3Pages(const QString& path, int pages) {
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A3));
    writer.setPageMargins(QMarginsF());
    // At 72 dots per inch one painter unit is one PDF point, so the numbers below are points from
    // the sheet's corner: the frame runs from 20 to 820 across and from 20 to 1170 down, inside
    // 842 × 1191.
    writer.setResolution(72);
    // Declared after the writer, so it is destroyed first and ends the document while the writer
    // still exists. The PDF is complete when the function returns, before SetUp opens it.
    QPainter painter(&writer);
    for (int page = 1; page <= pages; ++page) {
        // Starting the painter already gives page 1. A newPage() there too would put a blank sheet
        // in front and make "2 / 3" wrong.
        if (page > 1) writer.newPage();
        painter.setFont(QFont("DejaVu Sans", 40));
        painter.drawText(QPointF(60, 120), QStringLiteral("Sheet %1").arg(page));
        painter.drawRect(QRectF(20, 20, 800, 1150));
        painter.drawRect(QRectF(460, 640, 340, 340));  // a detail
    }
    return path;
}

class MeasuringScreen : public EditorScreenBase {
protected:
    void SetUp() override {
        DrawingRecord plan = planOnDevice();
        plan.localFilePath = a3Pages(folder.filePath("tower.pdf"), 3).toStdString();
        openOnDeviceOffline(plan);
    }

    // A point of the sheet, as a fraction of the page's size, in window coordinates.
    QPoint onSheet(double fx, double fy) {
        // Goes from fraction to page units, then through the current view transform to the canvas,
        // then to the window. The state is read on each call, so the result follows the page, zoom
        // and pan of that moment; rounding to whole pixels shifts the point slightly.
        QQuickItem* canvas = item("editorCanvas");
        const editor::SizeValue size = editor::pageSize(editor().state());
        const editor::CanvasPoint at =
            editor::computeViewTransform(editor().state(), {canvas->width(), canvas->height()})
                .toCanvas({size.width * fx, size.height * fy});
        return canvas->mapToScene(QPointF(at.x, at.y)).toPoint();
    }
    void tapSheet(double fx, double fy) {
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, onSheet(fx, fy));
    }
    // The last shape of the current page.
    ShapeAnnotation lastShape() { return page().shapes.back(); }
    // Takes the length from the stored end points, in page units. The fractions asked for would
    // not match exactly, because the mouse positions were rounded to pixels.
    double rulerLength(const ShapeAnnotation& ruler) {
        return std::hypot(ruler.x2 - ruler.x, ruler.y2 - ruler.y);
    }
    void drawRuler(double fx, double fy, double tx, double ty) {
        chooseTool("tool_ruler");
        drag(onSheet(fx, fy), onSheet(tx, ty));
    }
    // Types into the focused field, replacing what it held.
    void replaceText(const QString& text) {
        // Selects everything first, so a value the prompt filled in is replaced and not added to.
        QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
        typeText(text);
    }
    bool promptShown() { return object("scalePrompt")->property("visible").toBool(); }

    QTemporaryDir folder;
};

TEST_F(MeasuringScreen, PageTwoCalibratedAloneMeasuresInMetresWhilePageOneReadsPixels) {
    ASSERT_TRUE(click("nextPageButton"));
    ASSERT_TRUE(waitFor([&] { return !editor().pageImagePending(); }));
    EXPECT_EQ(text("pageLabel"), "2 / 3");
    chooseTool("calibrateButton");
    drag(onSheet(0.1, 0.5), onSheet(0.9, 0.5));
    ASSERT_TRUE(waitFor([&] { return promptShown(); }, 3000));
    // Taken while the prompt is still open, since this is the pending length that both the readout
    // and the stored scale are worked out from.
    const double calibrated = editor().state().prompts.pendingScalePxDist;
    replaceText(QStringLiteral("8"));
    // The 8 typed is metres, hence 8000 mm over the line's length. A line of 1600 units would read
    // 8000 / 1600 = 5.00 mm per unit and store 1600 / 8 = 200 units per metre.
    EXPECT_EQ(text("scalePromptReadout"),
              QString::fromStdString(
                  "1 page unit = " + measuring::fixedDecimal(8000 / calibrated, 2) + " mm"));
    EXPECT_TRUE(shown("scaleScope_1")) << "every page is offered on a drawing of several";
    screenshot("measuring-calibrate-page-two");
    QTest::keyClick(window, Qt::Key_Enter);
    ASSERT_FALSE(promptShown());
    ASSERT_TRUE(page().scales.unitsPerMetre.has_value());
    EXPECT_DOUBLE_EQ(*page().scales.unitsPerMetre, calibrated / 8);
    EXPECT_FALSE(editor().scaleRatio().isValid()) << "the drawing keeps no scale";

    // The calibration line's own length reads 8 m on page 2.
    drawRuler(0.1, 0.6, 0.9, 0.6);
    // Spans the same 0.8 of the width as the calibration line. The expected label is still built
    // from this ruler's own length, so a pixel of rounding between the two drags does not matter.
    const ShapeAnnotation onTwo = lastShape();
    ASSERT_TRUE(waitFor([&] { return shown("selectionMeasures"); }, 3000));
    EXPECT_EQ(text("selectionMeasures"),
              QString::fromStdString(
                  "Length " +
                  measuring::lengthLabel(rulerLength(onTwo), {*page().scales.unitsPerMetre, {}})));
    EXPECT_TRUE(text("selectionMeasures").endsWith(" m"));
    screenshot("measuring-page-two-in-metres");

    ASSERT_TRUE(click("previousPageButton"));
    // Positions come from the editor's state, so the page change is left to finish before the next
    // ruler is placed.
    ASSERT_TRUE(waitFor([&] { return !editor().pageImagePending(); }));
    drawRuler(0.3, 0.6, 0.7, 0.6);
    ASSERT_TRUE(waitFor([&] { return shown("selectionMeasures"); }, 3000));
    EXPECT_TRUE(text("selectionMeasures").endsWith(" px"))
        << text("selectionMeasures").toStdString();
    screenshot("measuring-page-one-in-pixels");
}

TEST_F(MeasuringScreen, ADetailAtOneToTwentyMeasuresInsideItAndTheSheetScaleOutside) {
    ASSERT_TRUE(click("sheetScaleButton"));
    ASSERT_TRUE(waitFor([&] { return promptShown(); }, 3000));
    EXPECT_FALSE(shown("scaleMethod_0")) << "no ruler drawn: the sheet's scale only";
    replaceText(QStringLiteral("1:100"));
    // At 1:100 this is 0.1764 mm of paper per page unit, which is 25.4 / 144: the editor counts
    // 144 units to the inch, two for each PDF point.
    EXPECT_EQ(text("scalePromptReadout"), "1 page unit = 17.64 mm");
    QTest::keyClick(window, Qt::Key_Enter);
    ASSERT_FALSE(promptShown());
    ASSERT_TRUE(page().scales.unitsPerMetre.has_value());

    // The detail in the lower right of the sheet.
    chooseTool("tool_scale-region");
    // Frames the rectangle a3Pages drew: 460 / 842 = 0.546 and 800 / 842 = 0.950 across, 640 /
    // 1191 = 0.537 and 980 / 1191 = 0.823 down.
    drag(onSheet(0.55, 0.54), onSheet(0.95, 0.82));
    ASSERT_TRUE(waitFor([&] { return promptShown(); }, 3000));
    EXPECT_EQ(editor().scalePromptTitle(), "Scale Region");
    EXPECT_TRUE(shown("regionNameField"));
    // The typing lands in the scale field, which has the focus although the name field is shown
    // too. The name is left as proposed, which is why "Detail A" is expected below.
    replaceText(QStringLiteral("1:20"));
    screenshot("measuring-region-prompt");
    QTest::keyClick(window, Qt::Key_Enter);
    ASSERT_FALSE(promptShown());
    ASSERT_EQ(page().scales.regions.size(), 1u);
    EXPECT_EQ(page().scales.regions[0].name, "Detail A");
    EXPECT_EQ(page().scales.regions[0].scaleText, "1:20");

    // Two rulers of one length on the screen: five times shorter inside the detail.
    drawRuler(0.6, 0.7, 0.85, 0.7);
    const ShapeAnnotation inside = lastShape();
    // Read before the next ruler is drawn, because the readout follows the selection and a new
    // ruler takes it over.
    const QString insideLabel = text("selectionMeasures");
    drawRuler(0.1, 0.3, 0.35, 0.3);
    const ShapeAnnotation outside = lastShape();
    const QString outsideLabel = text("selectionMeasures");
    const double unitsPerMetre = *page().scales.unitsPerMetre;
    // A metre at 1:20 covers 100 / 20 = 5 times the page units it covers at 1:100. A ruler of 421
    // units reads about 7.43 m at the sheet's 56.69 units per metre and about 1.49 m inside the
    // detail.
    EXPECT_EQ(insideLabel.toStdString(),
              "Length " + measuring::lengthLabel(rulerLength(inside), {unitsPerMetre * 5, {}}));
    EXPECT_EQ(outsideLabel.toStdString(),
              "Length " + measuring::lengthLabel(rulerLength(outside), {unitsPerMetre, {}}));
    screenshot("measuring-region-inside-and-outside");
}

TEST_F(MeasuringScreen, LengthAndAreaToolsFinishWithEnterAndReadInFull) {
    ASSERT_TRUE(click("sheetScaleButton"));
    ASSERT_TRUE(waitFor([&] { return promptShown(); }, 3000));
    EXPECT_TRUE(shown("commonScales"));
    // "1/8\" = 1'-0\"" of the list, as the list's choice hands it over.
    const int eighth = editor().commonScales().indexOf(QStringLiteral("1/8\" = 1'-0\""));
    // indexOf gives -1 for a text not in the list, which must not be passed on as a choice.
    ASSERT_GE(eighth, 0);
    editor().chooseCommonScale(eighth);
    // The choice fills the field with its own text and does not set the scale yet; the button
    // below does that. An eighth of an inch to a foot is 12 / 0.125 = 96, so 1:96.
    EXPECT_EQ(text("scalePromptField"), "1/8\" = 1'-0\"");
    EXPECT_EQ(editor().measureUnitIndex(), 2) << "an architectural scale reads in feet";
    ASSERT_TRUE(click("setScaleButton"));
    ASSERT_FALSE(promptShown());

    chooseTool("tool_measure-length");
    // Three clicks, right and then down, make the two legs the readout must count. Both legs end
    // up in one shape.
    for (const auto& [fx, fy] : {std::pair{0.2, 0.2}, {0.5, 0.2}, {0.5, 0.5}}) {
        tapSheet(fx, fy);
    }
    screenshot("measuring-length-in-progress");
    QTest::keyClick(window, Qt::Key_Return);
    ASSERT_EQ(page().shapes.size(), 1u);
    EXPECT_EQ(lastShape().type, "line");
    const QString length = text("selectionMeasures");
    EXPECT_TRUE(length.startsWith("Length ")) << length.toStdString();
    EXPECT_TRUE(length.contains(" \u00B7 2 legs: ")) << length.toStdString();
    EXPECT_TRUE(length.endsWith("\"")) << "feet and inches: " << length.toStdString();

    chooseTool("tool_measure-area");
    // Four corners without a click back on the first: Enter closes the polygon. It is the keypad's
    // Enter here and Return for the length above, so both keys are covered.
    for (const auto& [fx, fy] : {std::pair{0.2, 0.6}, {0.6, 0.6}, {0.6, 0.9}, {0.2, 0.9}}) {
        tapSheet(fx, fy);
    }
    QTest::keyClick(window, Qt::Key_Enter);
    ASSERT_EQ(page().shapes.size(), 2u);
    EXPECT_EQ(lastShape().type, "polygon");
    QQuickItem* measures = item("selectionMeasures");
    ASSERT_TRUE(measures);
    EXPECT_TRUE(text("selectionMeasures").contains("ft\u00B2 \u00B7 Perimeter "));
    // A QML Text sets `truncated` when it had to cut its text. The text property holds the whole
    // string even then, so comparing the text alone would miss a cut readout.
    EXPECT_FALSE(measures->property("truncated").toBool()) << "the readout shows in full";
    screenshot("measuring-area-readout");
}

}  // namespace
}  // namespace kestrin::ui::testing
