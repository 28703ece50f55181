// Every render on an export's way has a deadline, and a page that misses it is named: a file
// the PDF engine spins on while opening (qpdf's deep-pages.pdf: a page tree with a loop, over
// 400 s) and one slow page among quick ones (a shading whose colour function takes minutes).
//
// A render that missed its deadline keeps the PDF engine busy long after, and the engine draws
// one page at a time in a process; so each of those exports runs in a child process of its own
// (a death test) that leaves with _exit, as the kestrin tool does, and no other test waits for
// the engine.
#include <gtest/gtest.h>

#include <unistd.h>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>

#include "PdfFixtures.h"
#include "TestFiles.h"
#include "services/pdf/BlueprintPdfEngine.h"

namespace kestrin::services {
namespace {

// A PDF of `pages` pages of 1000 x 1000 points, each a framed sheet, except page `slowPage`:
// a function shading whose PostScript colour function runs 100,000 operators for every pixel,
// some fifteen minutes for the engine at 2000 x 2000 pixels.
QByteArray pdfWithSlowPage(int pages, int slowPage) {
    QByteArray kids;
    for (int i = 0; i < pages; ++i) kids += QByteArray::number(5 + 2 * i) + " 0 R ";
    std::vector<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages) + " >>",
        "<< /ShadingType 1 /ColorSpace /DeviceRGB /Domain [0 1 0 1] "
        "/Matrix [1000 0 0 1000 0 0] /Function 4 0 R >>",
        testing::pdfStream("/FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1]",
                           "{ " + QByteArray("1 pop ").repeated(100000) + "pop pop 0.2 0.4 0.8 }")};
    for (int i = 0; i < pages; ++i) {
        objects.push_back(
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 1000 1000] /Resources "
            "<< /Shading << /Slow 3 0 R >> >> /Contents " +
            QByteArray::number(6 + 2 * i) + " 0 R >>");
        objects.push_back(testing::pdfStream(
            "", i + 1 == slowPage ? "/Slow sh" : "4 w 0 0 0 RG 10 10 980 980 re S"));
    }
    return testing::pdfOfObjects(objects);
}

constexpr std::chrono::seconds kDeadline{5};

// The export's error on standard error, and its exit: 0 written, 3 failed.
[[noreturn]] void exportAndExit(const QString& source, ExportForm form, const QString& folder) {
    const ExportResult result = BlueprintPdfEngine::exportAnnotatedPdf(
        source, QStringLiteral("late"), {}, std::nullopt, folder,
        {.form = form, .density = 1.0, .pageTimeout = kDeadline});
    std::fprintf(stderr, "%s\n", qPrintable(result.error));
    std::fflush(stderr);
    _exit(result.filePath ? 0 : 3);
}

class RenderDeadlineDeathTest : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

    QTemporaryDir dir;
};

TEST_F(RenderDeadlineDeathTest, OneSlowPageOfFourEndsTheFlattenedExportNamingIt) {
    const QString source = dir.filePath(QStringLiteral("four.pdf"));
    ASSERT_TRUE(testing::writeBytes(source, pdfWithSlowPage(4, 3)));
    // Pages 1 and 2 render in time; page 3 does not, and page 4 is not waited for.
    EXPECT_EXIT(exportAndExit(source, ExportForm::raster, dir.path()), ::testing::ExitedWithCode(3),
                "page 3 of [^\n]*four\\.pdf did not render within 5 s");
}

TEST_F(RenderDeadlineDeathTest, AFileTheEngineSpinsOnEndsTheExportAtItsFirstPage) {
    const QString source =
        QString::fromStdString((testing::corpusDir() / "faults" / "qpdf__deep-pages.pdf").string());
    for (const ExportForm form : {ExportForm::raster, ExportForm::vector}) {
        SCOPED_TRACE(form == ExportForm::raster ? "raster" : "vector");
        EXPECT_EXIT(exportAndExit(source, form, dir.path()), ::testing::ExitedWithCode(3),
                    "page 1 of [^\n]*deep-pages\\.pdf did not render within 5 s");
    }
}

// The default export keeps the source's pages and renders none: the slow page costs it nothing.
TEST(RenderDeadline, TheVectorExportDoesNotRenderTheSourcesPages) {
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("four.pdf"));
    ASSERT_TRUE(testing::writeBytes(source, pdfWithSlowPage(4, 3)));
    const ExportResult result = BlueprintPdfEngine::exportAnnotatedPdf(
        source, QStringLiteral("late"), {}, std::nullopt, dir.path(),
        {.form = ExportForm::vector, .pageTimeout = kDeadline});
    EXPECT_TRUE(result.filePath) << result.error.toStdString();
}

}  // namespace
}  // namespace kestrin::services
