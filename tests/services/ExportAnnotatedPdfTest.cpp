// The annotated PDF: every source page with its own markups on top (the page itself at its own
// size, or flattened at the page image's size), real text, colour emoji, and a file named
// after the drawing inside the chosen folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QTemporaryDir>

#include "PdfFixtures.h"
#include "services/pdf/BlueprintPdfEngine.h"

namespace kestrin::services {
namespace {

using testing::pdfWithPages;
using testing::writeBytes;

// Builds a solid rectangle whose opposite corners are given in page image points, the unit markups
// are placed in. For a PDF page that is twice the page's own size: a 300 x 200 page takes corners
// up to (600, 400). The fill matters, because the tests sample areas inside the shape and an
// outline alone would leave them blank.
ShapeAnnotation filledRect(double x, double y, double x2, double y2) {
    ShapeAnnotation rect;
    rect.type = "rect";
    rect.x = x;
    rect.y = y;
    rect.x2 = x2;
    rect.y2 = y2;
    rect.fill = true;
    rect.color = "#007aff";
    return rect;
}

// Each test gets its own fixture, so it starts with an empty folder and finds only the files it
// made itself. The file count in ExportingAgainReplacesTheFile relies on that.
class ExportAnnotatedPdf : public ::testing::Test {
protected:
    // Page sizes are in PDF points, not page image points. The file lands in the test's folder,
    // next to the exports of the tests that export straight into it.
    QString source(const QString& name, const std::vector<QSizeF>& pages) {
        const QString file = dir.filePath(name);
        writeBytes(file, pdfWithPages(pages));
        return file;
    }

    // Loads the export into the caller's document and renders one page, counted from 0, at one
    // pixel per point, so positions in the exported page can be used directly as pixel positions.
    // The document stays loaded, which lets the caller ask for page count, sizes and text, but
    // only after this call. A failed load is an EXPECT because ASSERT cannot be used in a function
    // that returns a value.
    QImage renderExported(const QString& pdf, int page, QPdfDocument& document) {
        EXPECT_EQ(document.load(pdf), QPdfDocument::Error::None);
        const QSizeF size = document.pagePointSize(page);
        QImage image = document.render(page, size.toSize(), testing::withAnnotations());
        // Areas the page does not paint are transparent in the rendered image. Laying it over
        // white keeps them from being measured as ink or colour.
        QImage onWhite(image.size(), QImage::Format_RGB32);
        onWhite.fill(Qt::white);
        // The unnamed painter is destroyed at the end of this statement, so painting is finished
        // before the image is returned.
        QPainter(&onWhite).drawImage(0, 0, image);
        return onWhite;
    }

    // Removes itself and everything written below it when the fixture goes away.
    QTemporaryDir dir;
};

TEST_F(ExportAnnotatedPdf, EveryPageIsExportedWithItsOwnMarkups) {
    const QString pdf = source("three.pdf", {{300, 200}, {300, 200}, {150, 100}});
    PageMap pages;
    // Pages are keyed from 1 here, while QPdfDocument counts from 0: this rectangle must show up
    // on index 1.
    pages[2].shapes.push_back(filledRect(100, 100, 300, 300));
    pages[7].shapes.push_back(filledRect(0, 0, 600, 400));  // no such page: not exported
    struct Case {
        ExportForm form;
        double scale;  // exported points per page image point
    };
    for (const Case& c : {Case{ExportForm::vector, 0.5}, Case{ExportForm::raster, 1}}) {
        SCOPED_TRACE(c.form == ExportForm::vector ? "vector" : "raster");
        const ExportResult result = BlueprintPdfEngine::exportAnnotatedPdf(
            pdf, QStringLiteral("Level 2"), pages, std::nullopt, dir.path(),
            {.form = c.form, .density = 1.0});
        ASSERT_TRUE(result.filePath) << result.error.toStdString();
        EXPECT_EQ(QFileInfo(*result.filePath).fileName(), QStringLiteral("Level 2_Annotated.pdf"));

        QPdfDocument document;
        const QImage first = renderExported(*result.filePath, 0, document);
        ASSERT_EQ(document.pageCount(), 3);
        EXPECT_EQ(document.pagePointSize(0), QSizeF(600, 400) * c.scale);
        EXPECT_EQ(document.pagePointSize(2), QSizeF(300, 200) * c.scale);
        // A square well within the rectangle, clear of its edges. The rectangle spans 100 to 300
        // in page image points: at scale 0.5 that is 50 to 150 with the square at 75 to 125, at
        // scale 1 the square covers 150 to 250.
        const QRect inside =
            QRectF(150 * c.scale, 150 * c.scale, 100 * c.scale, 100 * c.scale).toRect();
        // The same square on the first page has to stay blank, which shows that the markup went to
        // its own page and not to every one.
        EXPECT_LT(testing::inkedFraction(first, inside), 0.01);
        QPdfDocument again;
        const QImage second = renderExported(*result.filePath, 1, again);
        EXPECT_GT(testing::colouredFraction(second, inside), 0.9);
    }
}

TEST_F(ExportAnnotatedPdf, TextsAreRealTextAndPinSymbolsAreColourImages) {
    const QString pdf = source("plan.pdf", {{400, 300}});
    PageMap pages;
    TextAnnotation note;
    note.x = 100;
    note.y = 100;
    note.text = "Fix Needed near riser";
    pages[1].texts.push_back(note);
    PinAnnotation pin;
    pin.x = 400;
    pin.y = 300;
    pin.type = "SD-07";
    pin.baseType = "Smoke Detector";
    pin.scale = 2;
    pages[1].pins.push_back(pin);
    // The ruler is 350 - 100 = 250 page image points long. With the scale of 50 per metre passed
    // to the export, its label must read 250 / 50 = "5.00 m".
    ShapeAnnotation ruler;
    ruler.type = "ruler";
    ruler.x = 100;
    ruler.y = 500;
    ruler.x2 = 350;
    ruler.y2 = 500;
    pages[1].shapes.push_back(ruler);

    // Flattened, the markups' texts are the page's text.
    const ExportResult result = BlueprintPdfEngine::exportAnnotatedPdf(
        pdf, QStringLiteral("plan"), pages, 50.0, dir.path(), {.flattenMarkups = true});
    ASSERT_TRUE(result.filePath) << result.error.toStdString();
    QPdfDocument document;
    const QImage page = renderExported(*result.filePath, 0, document);
    // Works only because renderExported has already loaded the document.
    const QString text = document.getAllText(0).text();
    EXPECT_TRUE(text.contains(QStringLiteral("Fix Needed near riser"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("SD-07")));
    EXPECT_TRUE(text.contains(QStringLiteral("5.00 m")));
    EXPECT_FALSE(text.contains(QString::fromUtf8("\xf0\x9f\x94\xa5"))) << "emoji are images";
    // The pin sits at (400, 300) of the page image: (200, 150) on the exported page.
    EXPECT_GT(testing::colouredFraction(page, QRect(200 - 8, 150 - 8, 16, 16)), 0.2)
        << "the smoke detector's flame is in colour";
}

TEST_F(ExportAnnotatedPdf, ImageSourcesExportOnePageOfTheirPixelSize) {
    QImage image(QSize(320, 240), QImage::Format_RGB32);
    image.fill(Qt::white);
    const QString png = dir.filePath("scan.png");
    ASSERT_TRUE(image.save(png));
    PageMap pages;
    // For an image source a markup point is a pixel and also a point of the exported page, so the
    // square checked below, 30 to 70, lies inside this rectangle without any scaling.
    pages[1].shapes.push_back(filledRect(10, 10, 100, 100));
    // An image has only page 1. This shape would cover 200 to 300 by 100 to 200, so the blank
    // square checked at (230, 130) fails if it is drawn on that page after all.
    pages[2].shapes.push_back(filledRect(200, 100, 300, 200));
    const ExportResult result = BlueprintPdfEngine::exportAnnotatedPdf(
        png, QStringLiteral("scan"), pages, std::nullopt, dir.path());
    ASSERT_TRUE(result.filePath);
    QPdfDocument document;
    const QImage page = renderExported(*result.filePath, 0, document);
    EXPECT_EQ(document.pageCount(), 1);
    EXPECT_EQ(document.pagePointSize(0), QSizeF(320, 240));
    EXPECT_GT(testing::colouredFraction(page, QRect(30, 30, 40, 40)), 0.9);
    EXPECT_LT(testing::inkedFraction(page, QRect(230, 130, 40, 40)), 0.01);
}

// A JPEG blueprint is embedded as its own bytes, not encoded again.
TEST_F(ExportAnnotatedPdf, JpegSourcesKeepTheirOwnBytes) {
    QImage image(QSize(320, 240), QImage::Format_RGB32);
    image.fill(QColor(240, 240, 230));
    const QString jpeg = dir.filePath("site.jpg");
    ASSERT_TRUE(image.save(jpeg, "JPEG", 80));
    QFile file(jpeg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The saved file is read back because the comparison needs the encoder's exact output.
    const QByteArray bytes = file.readAll();
    PageMap pages;
    pages[1].shapes.push_back(filledRect(10, 10, 100, 100));
    const ExportResult result = BlueprintPdfEngine::exportAnnotatedPdf(
        jpeg, QStringLiteral("site"), pages, std::nullopt, dir.path());
    ASSERT_TRUE(result.filePath) << result.error.toStdString();
    QFile exported(*result.filePath);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    // The whole JPEG file must appear as one unbroken run in the PDF. Encoding the pixels again,
    // or packing the stream with a further compression, would break the match.
    EXPECT_TRUE(exported.readAll().contains(bytes));
    QPdfDocument document;
    const QImage page = renderExported(*result.filePath, 0, document);
    EXPECT_EQ(document.pagePointSize(0), QSizeF(320, 240));
    EXPECT_GT(testing::colouredFraction(page, QRect(30, 30, 40, 40)), 0.9);
}

TEST_F(ExportAnnotatedPdf, DrawingNamesNeverLeaveTheTargetFolder) {
    const QString pdf = source("a.pdf", {{100, 100}});
    const QString target = dir.filePath("out");
    // The folder has to exist beforehand: the export reports a missing one as an error.
    QDir().mkpath(target);
    struct Case {
        QString name;
        QString fileName;
    };
    // Slashes and colons each become an underscore, while dots, spaces, quotes and non-ASCII
    // letters stay. Dots can stay because no separator is left beside them: ".." turns into the
    // ordinary name ".._Annotated.pdf".
    const Case cases[] = {
        {QStringLiteral("Block A/Level 2: East"),
         QStringLiteral("Block A_Level 2_ East_Annotated.pdf")},
        {QStringLiteral("../../etc/passwd"), QStringLiteral(".._.._etc_passwd_Annotated.pdf")},
        {QStringLiteral(".."), QStringLiteral(".._Annotated.pdf")},
        {QStringLiteral("\"Riser\" 'B'"), QStringLiteral("\"Riser\" 'B'_Annotated.pdf")},
        {QString::fromUtf8("B\xc3\xbcro \xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xf0\x9f\x94\xa5"),
         QString::fromUtf8(
             "B\xc3\xbcro \xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xf0\x9f\x94\xa5_Annotated.pdf")},
        {QString(), QStringLiteral("_Annotated.pdf")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const ExportResult result =
            BlueprintPdfEngine::exportAnnotatedPdf(pdf, c.name, {}, std::nullopt, target);
        ASSERT_TRUE(result.filePath) << result.error.toStdString();
        EXPECT_EQ(QFileInfo(*result.filePath).fileName(), c.fileName);
        // The file name alone would not reveal a slash that survived, since it is only the last
        // part of the path. Comparing the folder does.
        EXPECT_EQ(QFileInfo(*result.filePath).absolutePath(), QFileInfo(target).absoluteFilePath());
        EXPECT_TRUE(QFileInfo::exists(*result.filePath));
    }
}

TEST_F(ExportAnnotatedPdf, ExportingAgainReplacesTheFile) {
    const QString pdf = source("a.pdf", {{100, 100}});
    PageMap pages;
    pages[1].shapes.push_back(filledRect(10, 10, 50, 50));
    // The first export has no markups and the second has one, so colour in the final file can only
    // come from the second.
    const auto first =
        BlueprintPdfEngine::exportAnnotatedPdf(pdf, "same", {}, std::nullopt, dir.path());
    const auto second =
        BlueprintPdfEngine::exportAnnotatedPdf(pdf, "same", pages, std::nullopt, dir.path());
    ASSERT_TRUE(first.filePath && second.filePath);
    EXPECT_EQ(*first.filePath, *second.filePath);
    QPdfDocument document;
    // On the exported page the rectangle is halved, from 10 to 50 down to 5 to 25, so the square
    // from 10 to 20 lies inside it.
    EXPECT_GT(testing::colouredFraction(renderExported(*second.filePath, 0, document),
                                        QRect(10, 10, 10, 10)),
              0.9);
    // The two are the source a.pdf and same_Annotated.pdf.
    EXPECT_EQ(QDir(dir.path()).entryList({"*.pdf"}).size(), 2) << "no stray temporary files";
}

TEST_F(ExportAnnotatedPdf, FailuresAreReportedAndLeaveNoFile) {
    const QString pdf = source("a.pdf", {{100, 100}});
    // The source is readable, so the missing folder is the only cause of failure.
    const auto missingDir = BlueprintPdfEngine::exportAnnotatedPdf(pdf, "x", {}, std::nullopt,
                                                                   dir.filePath("no/such/folder"));
    EXPECT_FALSE(missingDir.filePath);
    EXPECT_FALSE(missingDir.error.isEmpty());

    // Has a PDF's header and end marker but no objects or pages between them, so there is nothing
    // to export. The target folder exists this time, which leaves the source as the cause.
    writeBytes(dir.filePath("broken.pdf"), "%PDF-1.4\n%%EOF\n");
    const auto broken = BlueprintPdfEngine::exportAnnotatedPdf(dir.filePath("broken.pdf"), "broken",
                                                               {}, std::nullopt, dir.path());
    EXPECT_FALSE(broken.filePath);
    // The name a successful export would have used must not be taken by a partial file.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("broken_Annotated.pdf")));
}

}  // namespace
}  // namespace kestrin::services
