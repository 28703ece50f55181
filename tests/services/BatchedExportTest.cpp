// A set longer than the pages whose markups the export draws at one time: every page keeps
// all of its markups, each annotation with an appearance whose content reads, and the file
// passes qpdf's check.
#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <QProcess>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "PdfFixtures.h"
#include "services/pdf/BlueprintPdfEngine.h"

namespace kestrin::services {
namespace {

// Exports one ruler, one note and one pin on each of 21 pages, then opens the result with qpdf and
// walks its pages in order. The constant sizes the source, the markups and the checks alike, and
// it must stay above the number of pages drawn at one time or a second batch is not reached.
// Markup pages count from 1, while qpdf's list counts from 0.
constexpr int kPages = 21;

TEST(BatchedExport, EveryPageOfALongSetKeepsItsMarkupsWithTheirAppearances) {
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("long.pdf"));
    ASSERT_TRUE(testing::writeBytes(
        source, testing::pdfWithPages(std::vector<QSizeF>(kPages, QSizeF(300, 200)))));
    PageMap pages;
    for (int number = 1; number <= kPages; ++number) {
        PageAnnotations& page = pages[number];
        ShapeAnnotation ruler;
        ruler.type = "ruler";
        ruler.x = 40;
        // The ruler moves from 41 on the first page to 61 on the last, and the note's text changes
        // too, so a markup written to the wrong page can be noticed.
        ruler.y = 40 + number;
        ruler.x2 = 340;
        ruler.y2 = 40 + number;
        ruler.color = "#007aff";
        TextAnnotation note;
        note.x = 60;
        note.y = 200;
        note.text = "Sheet " + std::to_string(number);
        note.color = "#ff3b30";
        PinAnnotation pin;  // alike on every page
        pin.x = 400;
        pin.y = 300;
        pin.type = "SD-01";
        pin.baseType = "Smoke Detector";
        pin.color = "#ff3b30";
        page.shapes = {ruler};
        page.texts = {note};
        page.pins = {pin};
    }
    const ExportResult result = BlueprintPdfEngine::exportAnnotatedPdf(
        source, QStringLiteral("long"), pages, 50.0, dir.path(), {});
    ASSERT_TRUE(result.filePath) << result.error.toStdString();

    QPDF pdf;
    pdf.processFile(result.filePath->toLocal8Bit().constData());
    std::vector<QPDFPageObjectHelper> written = QPDFPageDocumentHelper(pdf).getAllPages();
    ASSERT_EQ(written.size(), static_cast<std::size_t>(kPages));
    for (int number = 1; number <= kPages; ++number) {
        SCOPED_TRACE("page " + std::to_string(number));
        QPDFObjectHandle annots =
            written[static_cast<std::size_t>(number - 1)].getObjectHandle().getKey("/Annots");
        ASSERT_TRUE(annots.isArray());
        std::vector<std::string> subtypes;
        for (QPDFObjectHandle annotation : annots.aitems()) {
            subtypes.push_back(annotation.getKey("/Subtype").getName());
            QPDFObjectHandle form = annotation.getKey("/AP").getKey("/N");
            ASSERT_TRUE(form.isStream());
            // getStreamData decodes the stream and throws when it cannot, so this covers more than
            // the stored length.
            EXPECT_GT(form.getStreamData()->getSize(), 0U);
        }
        // Shapes come first, then texts, then pins, and the equality also rules out a lost or
        // doubled annotation. The note is therefore item 1 below.
        EXPECT_EQ(subtypes, (std::vector<std::string>{"/Line", "/FreeText", "/Stamp"}));
        const std::string sheet = "Sheet " + std::to_string(number);
        EXPECT_EQ(annots.getArrayItem(1).getKey("/Contents").getUTF8Value(), sheet);
    }
    QProcess check;
    check.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), *result.filePath});
    // This is also false when qpdf could not be started.
    ASSERT_TRUE(check.waitForFinished(60000));
    // The qpdf tool exits with 3 for mere warnings, so those fail the test as well.
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString();
}

}  // namespace
}  // namespace kestrin::services
