// The scales of each page in every form of the export, read back by PyMuPDF: a page's own
// scale is its viewport's measure, each scale region a viewport of its own over its rectangle,
// and every ruler's caption reads what the canvas's label reads at the scale its first point
// takes.
#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <string>
#include <vector>

#include "../core/RecordingContext.h"
#include "PdfFixtures.h"
#include "measuring/SheetScales.h"
#include "render/MarkupPainter.h"
#include "services/pdf/BlueprintPdfEngine.h"
#include "services/pdf/PdfAnnotationImport.h"

namespace kestrin::services {
namespace {

constexpr double kPageWidth = 420;  // points; the page image is twice as large
constexpr double kPageHeight = 300;
constexpr double kDrawingRatio = 50;  // page units a metre on pages without their own scale

ShapeAnnotation ruler(double x, double y, double x2, double y2) {
    ShapeAnnotation made;
    made.type = "ruler";
    made.x = x;
    made.y = y;
    made.x2 = x2;
    made.y2 = y2;
    made.color = "#007aff";
    return made;
}

// What PyMuPDF finds in `file`: "annotations", "ratios" and "viewports".
QJsonObject readByPyMuPdf(const QString& file) {
    QProcess judge;
    judge.start(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral(KESTRIN_JUDGES_DIR) + QStringLiteral("/fitz-annotations.py"), file});
    EXPECT_TRUE(judge.waitForFinished(120000));
    EXPECT_EQ(judge.exitCode(), 0) << judge.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(judge.readAllStandardOutput()).object();
}

// The length labels the canvas draws for `page`'s markups, in drawing order.
std::vector<std::string> canvasLabels(const PageAnnotations& page) {
    render::RecordingContext canvas;
    render::drawMarkups(canvas, page, render::MarkupLook{kDrawingRatio, 0, {}});
    std::vector<std::string> labels;
    for (const render::RecordedCall& call : canvas.callsNamed("drawText")) {
        labels.push_back(call.text);
    }
    return labels;
}

class ExportScales : public ::testing::Test {
protected:
    void SetUp() override {
        source = dir.filePath(QStringLiteral("set.pdf"));
        ASSERT_TRUE(testing::writeBytes(
            source, testing::pdfWithPages({{kPageWidth, kPageHeight}, {kPageWidth, kPageHeight}})));
        const double pageUnitsPerPoint = 2;
        // Page 1 measures at the drawing's scale.
        pages[1].shapes = {ruler(60, 100, 360, 100)};
        // Page 2 at 1:20, with "Detail A" at 1:5 over its right half's top.
        PageAnnotations& second = pages[2];
        second.scales.unitsPerMetre = measuring::unitsPerMetreAtRatio(20, pageUnitsPerPoint);
        ScaleRegion detail;
        detail.x = 440;
        detail.y = 40;
        detail.x2 = 800;
        detail.y2 = 280;
        detail.name = "Detail A";
        detail.unitsPerMetre = measuring::unitsPerMetreAtRatio(5, pageUnitsPerPoint);
        detail.scaleText = "1:5";
        second.scales.regions = {detail};
        // Outside the region; starting inside it and ending outside (the first point decides);
        // inside it.
        second.shapes = {ruler(60, 400, 360, 400), ruler(500, 100, 300, 500),
                         ruler(460, 200, 760, 200)};
    }

    QString exported(const QString& name, const ExportOptions& options) {
        const ExportResult result = BlueprintPdfEngine::exportAnnotatedPdf(
            source, name, pages, kDrawingRatio, dir.path(), options);
        EXPECT_TRUE(result.filePath) << result.error.toStdString();
        return result.filePath.value_or(QString());
    }

    QTemporaryDir dir;
    QString source;
    PageMap pages;
};

// One viewport as PyMuPDF read it.
struct Viewport {
    std::string name;
    std::vector<double> box;  // llx lly urx ury
    std::string ratio;
    double metresPerPoint = 0;
};

std::vector<Viewport> viewportsOf(const QJsonObject& read, int page) {
    std::vector<Viewport> found;
    for (const auto& value : read["viewports"].toObject()[QString::number(page)].toArray()) {
        const QJsonObject object = value.toObject();
        Viewport viewport{object["name"].toString().toStdString(),
                          {},
                          object["ratio"].toString().toStdString(),
                          object["conversion"].toDouble()};
        for (const auto& n : object["bbox"].toArray()) viewport.box.push_back(n.toDouble());
        EXPECT_EQ(object["units"].toString(), QStringLiteral("m"));
        found.push_back(viewport);
    }
    return found;
}

TEST_F(ExportScales, EveryFormWritesEachPagesScaleAndEachRegionAsItsViewport) {
    ExportOptions flattened;
    flattened.flattenMarkups = true;
    ExportOptions raster;
    raster.form = ExportForm::raster;
    struct Form {
        const char* name;
        ExportOptions options;
    };
    for (const Form& form :
         {Form{"annotations", {}}, Form{"flattened", flattened}, Form{"raster", raster}}) {
        SCOPED_TRACE(form.name);
        const QJsonObject read =
            readByPyMuPdf(exported(QString::fromUtf8(form.name), form.options));
        // A raster page is its page image's size in points: twice the source's.
        const double points = form.options.form == ExportForm::raster ? 1.0 : 0.5;
        // Metres a user unit: the page units in one over the page units a metre.
        const auto metresPerPoint = [&](double unitsPerMetre) {
            return 1 / points / unitsPerMetre;
        };

        const std::vector<Viewport> first = viewportsOf(read, 1);
        ASSERT_EQ(first.size(), 1U);
        // 50 page units a metre: one metre is 25 points of paper, 8.82 mm: 1:113.
        EXPECT_EQ(first[0].ratio, form.options.form == ExportForm::raster ? "1:57" : "1:113");

        const std::vector<Viewport> second = viewportsOf(read, 2);
        ASSERT_EQ(second.size(), 2U);
        EXPECT_EQ(second[0].name, "KestrinDrawings scale");
        EXPECT_EQ(second[0].ratio, form.options.form == ExportForm::raster ? "1:10" : "1:20");
        EXPECT_NEAR(second[0].metresPerPoint, metresPerPoint(*pages[2].scales.unitsPerMetre), 1e-6);
        EXPECT_NEAR(second[0].box.at(2), kPageWidth * points * 2, 0.01);
        EXPECT_EQ(second[1].name, "Detail A");
        EXPECT_EQ(second[1].ratio, form.options.form == ExportForm::raster ? "1:2.5" : "1:5");
        EXPECT_NEAR(second[1].metresPerPoint,
                    metresPerPoint(pages[2].scales.regions[0].unitsPerMetre), 1e-6);
        // The region's corners in user space: x from the left, y up from the bottom.
        const double perUnit = points;  // points per page unit
        const double height = kPageHeight * points * 2;
        ASSERT_EQ(second[1].box.size(), 4U);
        EXPECT_NEAR(second[1].box[0], 440 * perUnit, 0.01);
        EXPECT_NEAR(second[1].box[1], height - 280 * perUnit, 0.01);
        EXPECT_NEAR(second[1].box[2], 800 * perUnit, 0.01);
        EXPECT_NEAR(second[1].box[3], height - 40 * perUnit, 0.01);
    }
}

TEST_F(ExportScales, RulerCaptionsReadAsTheCanvasLabels) {
    const QString annotated = exported(QStringLiteral("captions"), {});
    const QJsonObject read = readByPyMuPdf(annotated);
    std::vector<std::string> captions;
    for (const auto& value : read["annotations"].toArray()) {
        captions.push_back(value.toObject()["contents"].toString().toStdString());
    }
    std::vector<std::string> labels = canvasLabels(pages[1]);
    for (const std::string& label : canvasLabels(pages[2])) labels.push_back(label);
    EXPECT_EQ(captions, labels);
    // 300 page units: 6 m at the drawing's scale; at 1:20 on paper of 150 points, 1.06 m; the
    // ruler that starts in the region and the one inside it at 1:5.
    EXPECT_EQ(labels, (std::vector<std::string>{"6.00 m", "1.06 m", "0.39 m", "0.26 m"}));

    // Each ruler carries the measure of the viewport its first point lies in.
    QPDF pdf;
    pdf.processFile(annotated.toLocal8Bit().constData());
    std::vector<std::string> ratios;
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
        for (QPDFObjectHandle annotation : page.getObjectHandle().getKey("/Annots").aitems()) {
            ratios.push_back(annotation.getKey("/Measure").getKey("/R").getUTF8Value());
        }
    }
    EXPECT_EQ(ratios, (std::vector<std::string>{"1:113", "1:20", "1:5", "1:5"}));

    // The annotations' appearances and the flattened layers draw the same labels, as text
    // mupdf reads off page 2.
    ExportOptions flattened;
    flattened.flattenMarkups = true;
    for (const QString& file : {annotated, exported(QStringLiteral("flat"), flattened)}) {
        QProcess text;
        text.start(QStringLiteral("mutool"),
                   {QStringLiteral("draw"), QStringLiteral("-F"), QStringLiteral("txt"),
                    QStringLiteral("-o"), QStringLiteral("-"), file, QStringLiteral("2")});
        ASSERT_TRUE(text.waitForFinished(60000));
        const std::string drawn = text.readAllStandardOutput().toStdString();
        for (std::size_t i = 1; i < labels.size(); ++i) {
            EXPECT_NE(drawn.find(labels[i]), std::string::npos)
                << labels[i] << " in " << drawn << " of " << file.toStdString();
        }
    }
}

TEST_F(ExportScales, ReadBackTheSheetsScaleIsThePagesNotADetails) {
    // A detail over page 1, which measures at the drawing's scale: the detail's viewport comes
    // after the page's, and what reads back as the sheet's scale is still the page's.
    pages[1].scales.regions = pages[2].scales.regions;
    const ImportedAnnotations back = importPdfAnnotations(exported(QStringLiteral("back"), {}));
    ASSERT_TRUE(back.scaleRatio);
    EXPECT_NEAR(*back.scaleRatio, kDrawingRatio, 1e-6);
}

}  // namespace
}  // namespace kestrin::services
