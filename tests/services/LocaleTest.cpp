// The device side of locale independence and text round trips: an annotated PDF exported
// under a locale that writes decimals with a comma keeps its page geometry and its ruler
// labels with a point, the drawings manifest on the device keeps its numbers and its texts in
// every script, and exported files are named with exactly the bytes of the drawing's name.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QTemporaryDir>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include "DecimalCommaLocale.h"
#include "MarkupBuilders.h"
#include "MemorySecureStore.h"

#include <algorithm>

#include "PdfFixtures.h"
#include "TextSampleDrawings.h"
#include "TextSamples.h"
#include "model/AnnotationsEnvelope.h"
#include "services/pdf/BlueprintPdfEngine.h"
#include "services/storage/DeviceStorage.h"

namespace kestrin::services {
namespace {

using testing::kTextSamples;

// Qt keeps a default locale of its own beside the C library's; both follow the environment.
class DecimalCommaLocaleOnDevice : public testing::DecimalCommaLocale {
protected:
    void SetUp() override {
        testing::DecimalCommaLocale::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        savedQtLocale_ = QLocale();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        ASSERT_EQ(QLocale().toString(2.5, 'f', 1), QStringLiteral("2,5"));
    }
    void TearDown() override {
        QLocale::setDefault(savedQtLocale_);
        testing::DecimalCommaLocale::TearDown();
    }

    QTemporaryDir dir;

private:
    QLocale savedQtLocale_;
};

std::unique_ptr<DeviceStorage> storageUnder(const QString& directory) {
    return std::make_unique<DeviceStorage>(AppPaths::under(directory), AppDefaults{},
                                           std::make_shared<MemorySecureStore>());
}

TEST_F(DecimalCommaLocaleOnDevice, ExportedPdfsKeepTheirGeometryAndLabels) {
    const QString source = dir.filePath("plan.pdf");
    ASSERT_TRUE(testing::writeBytes(source, testing::pdfWithPages({{300.5, 200.25}})));
    PageMap pages;
    ShapeAnnotation ruler = testing::shape("ruler", 40.5, 300.25, 164.4, 300.25);
    ruler.lineWidth = 2.5;
    pages[1].shapes.push_back(ruler);
    ShapeAnnotation rect = testing::shape("rect", 100.5, 100.25, 200.75, 200.5);
    rect.fill = true;
    rect.color = "#007aff";
    pages[1].shapes.push_back(rect);

    const auto pageImage = BlueprintPdfEngine::renderPageImage(source, 1, 1.0);
    ASSERT_TRUE(pageImage);
    struct Case {
        ExportForm form;
        double scale;  // exported points per page image point
        bool flatten;
    };
    for (const Case& c : {Case{ExportForm::vector, 0.5, true}, Case{ExportForm::vector, 0.5, false},
                          Case{ExportForm::raster, 1, true}}) {
        SCOPED_TRACE(c.form == ExportForm::vector ? "vector" : "raster");
        SCOPED_TRACE(c.flatten ? "flattened markups" : "annotations");
        const ExportResult result = BlueprintPdfEngine::exportAnnotatedPdf(
            source, QStringLiteral("plan"), pages, 50.0, dir.path(),
            {.form = c.form, .density = 1.0, .flattenMarkups = c.flatten});
        ASSERT_TRUE(result.filePath) << result.error.toStdString();
        QPdfDocument document;
        ASSERT_EQ(document.load(*result.filePath), QPdfDocument::Error::None);
        ASSERT_EQ(document.pageCount(), 1);
        // The PDF page size is kept in whole points.
        EXPECT_NEAR(document.pagePointSize(0).width(), pageImage->pointSize().width() * c.scale,
                    0.5);
        EXPECT_NEAR(document.pagePointSize(0).height(), pageImage->pointSize().height() * c.scale,
                    0.5);
        if (c.flatten) {
            const QString text = document.getAllText(0).text();
            EXPECT_TRUE(text.contains(QStringLiteral("2.48 m"))) << text.toStdString();
        } else {
            // Every number of the annotations reads back (a comma would end it), and the
            // ruler's caption is spelt with a point.
            QPDF pdf;
            pdf.processFile(result.filePath->toLocal8Bit().constData());
            QPDFObjectHandle annotations =
                QPDFPageDocumentHelper(pdf).getAllPages().at(0).getObjectHandle().getKey("/Annots");
            std::vector<std::string> contents;
            for (QPDFObjectHandle annotation : annotations.aitems()) {
                EXPECT_EQ(annotation.getKey("/Rect").getArrayNItems(), 4);
                contents.push_back(annotation.getKey("/Contents").isString()
                                       ? annotation.getKey("/Contents").getUTF8Value()
                                       : "");
            }
            EXPECT_NE(std::find(contents.begin(), contents.end(), "2.48 m"), contents.end());
        }

        const QSizeF size = document.pagePointSize(0);
        QImage rendered = document.render(0, size.toSize(), testing::withAnnotations());
        QImage onWhite(rendered.size(), QImage::Format_RGB32);
        onWhite.fill(Qt::white);
        QPainter(&onWhite).drawImage(0, 0, rendered);
        const QRect inside =
            QRectF(120 * c.scale, 120 * c.scale, 60 * c.scale, 60 * c.scale).toRect();
        EXPECT_GT(testing::colouredFraction(onWhite, inside), 0.9);
    }
}

TEST_F(DecimalCommaLocaleOnDevice, TheManifestOnTheDeviceKeepsItsNumbers) {
    PageMap map;
    TextAnnotation label;
    label.x = 12.75;
    label.borderWidth = 0.5;
    map[1].texts.push_back(label);
    DrawingRecord drawing;
    drawing.id = 42;
    drawing.localId = "srv_42";
    drawing.scaleRatio = 37.5;
    drawing.annotationsData = AnnotationsEnvelope::serialize(map);
    ASSERT_TRUE(storageUnder(dir.path())->saveLocalDrawingsManifest({drawing}));

    const std::vector<DrawingRecord> read = storageUnder(dir.path())->loadLocalDrawingsManifest();
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].scaleRatio, 37.5);
    EXPECT_EQ(read[0].annotationsData, drawing.annotationsData);
    EXPECT_EQ(AnnotationsEnvelope::parse(read[0].annotationsData).at(1).texts.at(0).x, 12.75);
}

TEST(TextRoundTripOnDevice, TheManifestKeepsEveryScript) {
    QTemporaryDir dir;
    const std::vector<DrawingRecord> drawings = testing::textSampleDrawings();
    ASSERT_TRUE(storageUnder(dir.path())->saveLocalDrawingsManifest(drawings));
    testing::expectSameTextBytes(storageUnder(dir.path())->loadLocalDrawingsManifest(), drawings);
}

TEST(TextRoundTripOnDevice, ExportedFilesAreNamedWithTheDrawingsExactBytes) {
    QTemporaryDir dir;
    const QString source = dir.filePath("plan.pdf");
    ASSERT_TRUE(testing::writeBytes(source, testing::pdfWithPages({{100, 100}})));
    const QString target = dir.filePath("exports");
    ASSERT_TRUE(QDir().mkpath(target));
    std::set<std::string> expected;
    for (const auto& sample : kTextSamples) {
        SCOPED_TRACE(sample.what);
        const std::string fileName = std::string(sample.text) + "_Annotated.pdf";
        expected.insert(fileName);
        const ExportResult result = BlueprintPdfEngine::exportAnnotatedPdf(
            source, QString::fromStdString(std::string(sample.text)), {}, std::nullopt, target);
        ASSERT_TRUE(result.filePath) << result.error.toStdString();
        EXPECT_EQ(QFileInfo(*result.filePath).fileName().toStdString(), fileName);
    }
    // The folder as the file system spells it: precomposed and decomposed accents are two
    // different files, and no name was re-encoded on its way to the disk.
    std::set<std::string> onDisk;
    for (const auto& entry : std::filesystem::directory_iterator(target.toStdString())) {
        onDisk.insert(entry.path().filename().string());
    }
    EXPECT_EQ(onDisk, expected);
}

}  // namespace
}  // namespace kestrin::services
