// When the blueprint's structure cannot be read but its pages render, the default export says
// so and flattens the pages at the blueprint's own size (true scale), every page with its
// markups in the usual layers, hidden layers off; a blueprint without pages is not exported.
#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>

#include <QFileInfo>
#include <QPainter>
#include <QPdfDocument>
#include <QTemporaryDir>

#include "MarkupBuilders.h"
#include "PdfFixtures.h"
#include "QpdfFixtures.h"
#include "render/MarkupLayers.h"
#include "services/pdf/BlueprintPdfEngine.h"

namespace kestrin::services {
namespace {

// The names of the groups in the array `key` of the document's default view.
std::vector<std::string> defaultViewGroups(const QString& pdf, const char* key) {
    QPDF document;
    document.processFile(pdf.toLocal8Bit().constData());
    std::vector<std::string> names;
    QPDFObjectHandle groups = document.getRoot().getKey("/OCProperties").getKey("/D").getKey(key);
    if (!groups.isArray()) return names;
    for (QPDFObjectHandle group : groups.aitems()) {
        names.push_back(group.getKey("/Name").getUTF8Value());
    }
    return names;
}

class ExportFallback : public ::testing::Test {
protected:
    QTemporaryDir dir;
};

TEST_F(ExportFallback, AnUnreadablePageTreeIsFlattenedAtTheBlueprintsSizeAndSaysSo) {
    const QString source = dir.filePath(QStringLiteral("plan.pdf"));
    ASSERT_TRUE(testing::rewriteWithQpdf(testing::pdfWithPages({{420, 300}}), source,
                                         {.breakPageTree = true}));
    QPdfDocument shown;
    ASSERT_EQ(shown.load(source), QPdfDocument::Error::None);
    ASSERT_EQ(shown.pageCount(), 1) << "the editor shows the page";

    PageMap pages;
    ShapeAnnotation rect = testing::shape("rect", 120, 90, 260, 170);
    rect.fill = true;
    rect.color = "#0000ff";
    pages[1].shapes = {rect};
    pages[1].texts = {testing::label("Riser B", 18, 400, 400)};
    ExportOptions options;
    options.layers.setShown(1, false);  // "Texts", hidden in the editor
    ASSERT_EQ(render::markupLayerNames()[1], "Texts");

    const ExportResult result = BlueprintPdfEngine::exportAnnotatedPdf(
        source, QStringLiteral("plan"), pages, std::nullopt, dir.path(), options);
    ASSERT_TRUE(result.filePath) << result.error.toStdString();
    EXPECT_EQ(result.warning,
              QStringLiteral(
                  "Exported as flattened images: the blueprint's structure could not be read"));
    EXPECT_FALSE(result.warningReason.isEmpty());

    QPdfDocument exported;
    ASSERT_EQ(exported.load(*result.filePath), QPdfDocument::Error::None);
    ASSERT_EQ(exported.pageCount(), 1);
    EXPECT_NEAR(exported.pagePointSize(0).width(), shown.pagePointSize(0).width(), 0.5);
    EXPECT_NEAR(exported.pagePointSize(0).height(), shown.pagePointSize(0).height(), 0.5);
    // At 2 pixels per point, one pixel per page unit: the rectangle where the editor has it.
    const QSizeF points = exported.pagePointSize(0);
    const QImage image = exported.render(0, (points * 2).toSize(), testing::withAnnotations());
    QImage onWhite(image.size(), QImage::Format_RGB32);
    onWhite.fill(Qt::white);
    QPainter(&onWhite).drawImage(0, 0, image);
    const QRect box = testing::blueBox(onWhite);
    EXPECT_LE(std::abs(box.left() - 120) + std::abs(box.top() - 90) + std::abs(box.right() - 260) +
                  std::abs(box.bottom() - 170),
              6)
        << box.left() << ", " << box.top() << ", " << box.right() << ", " << box.bottom();

    EXPECT_EQ(defaultViewGroups(*result.filePath, "/ON"), std::vector<std::string>{"Shapes"});
    EXPECT_EQ(defaultViewGroups(*result.filePath, "/OFF"), std::vector<std::string>{"Texts"});
}

TEST_F(ExportFallback, ABlueprintWithoutPagesIsNotExported) {
    const QString source = dir.filePath(QStringLiteral("empty.pdf"));
    ASSERT_TRUE(testing::writeBytes(source, testing::pdfWithPages({})));
    PageMap pages;
    pages[1].shapes = {testing::line(10, 10, 100, 100)};
    for (const ExportForm form : {ExportForm::vector, ExportForm::raster}) {
        SCOPED_TRACE(form == ExportForm::vector ? "vector" : "raster");
        const ExportResult result = BlueprintPdfEngine::exportAnnotatedPdf(
            source, QStringLiteral("empty"), pages, std::nullopt, dir.path(), {.form = form});
        EXPECT_FALSE(result.filePath);
        EXPECT_TRUE(result.error.contains(source)) << result.error.toStdString();
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("empty_Annotated.pdf"))));
    }
}

}  // namespace
}  // namespace kestrin::services
