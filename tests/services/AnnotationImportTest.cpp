// Annotations of a PDF read as markups: PyMuPDF's (a desktop markup tool's) come in as the
// markups of their kinds at their places, with a kind the app lacks counted and left; an
// export of ours comes back as the same markups, also when another program moved them on a
// turned, cropped page; and exporting and importing ten times does not grow the document.
#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>

#include "PdfFixtures.h"
#include "model/AnnotationsEnvelope.h"
#include "services/pdf/BlueprintPdfEngine.h"
#include "services/pdf/PdfAnnotationImport.h"

namespace kestrin::services {
namespace {

// Checks the PDF annotation import against the export by building markups as a page map, writing
// them with exportAnnotatedPdf and reading them back with importPdfAnnotations. The fixture's
// temporary folder holds each file a test makes, and its helpers return the paths that the next
// step reads. Where a file goes round again, the places an import reports are first handed to
// removeImportedAnnotations, and the stripped file and the imported markups then go into the next
// export together. Results are compared either field by field with a tolerance or as whole
// serialized envelopes.
ShapeAnnotation shape(const char* type, double x, double y, double x2, double y2) {
    ShapeAnnotation made;
    made.type = type;
    made.x = x;
    made.y = y;
    made.x2 = x2;
    made.y2 = y2;
    made.color = "#007aff";
    return made;
}

// Coordinates are page units, two to a PDF point. On the 420 by 300 point sheet of the round trip
// test the page is 840 by 600 units, so the furthest coordinates here, 760 across and 480 down,
// still lie on it. A markup added here is used by both tests that call this.
PageMap someMarkups() {
    PageMap pages;
    PageAnnotations& page = pages[1];
    page.shapes = {shape("rect", 60, 60, 220, 180), shape("line", 300, 60, 500, 120),
                   shape("arrow", 300, 200, 500, 200), shape("ruler", 60, 300, 360, 300)};
    // A polygon's place is in its points, so the four box values stay zero. The comparison in the
    // moved annotations test relies on this and skips the box for shapes that have points.
    ShapeAnnotation polygon = shape("polygon", 0, 0, 0, 0);
    polygon.points = {{{600, 220}, {760, 240}, {700, 330}}};
    page.shapes.push_back(polygon);
    TextAnnotation note;
    note.x = 300;
    note.y = 420;
    note.text = "Check riser";
    page.texts = {note};
    PinAnnotation pin;
    pin.x = 600;
    pin.y = 480;
    pin.type = "SD-07";
    pin.baseType = "Smoke Detector";
    pin.userId = 4;
    page.pins = {pin};
    return pages;
}

class AnnotationImport : public ::testing::Test {
protected:
    // An EXPECT is used because gtest's ASSERT macros return without a value and cannot stand in a
    // function that returns one. The path is returned even when writing failed.
    QString blueprint(const QString& name, const QByteArray& bytes) {
        const QString file = dir.filePath(name);
        EXPECT_TRUE(testing::writeBytes(file, bytes));
        return file;
    }
    // A failed export is recorded here and then gives an empty path, so callers that go on to open
    // the file assert first that it is not empty.
    QString exported(const QString& source, const QString& name, const PageMap& pages,
                     std::optional<double> scale = 50.0) {
        const ExportResult result =
            BlueprintPdfEngine::exportAnnotatedPdf(source, name, pages, scale, dir.path());
        EXPECT_TRUE(result.filePath) << result.error.toStdString();
        return result.filePath.value_or(QString());
    }
    // gtest makes a new fixture for each test, so file names need to be distinct only within one
    // test. The folder goes with its contents when the fixture is destroyed.
    QTemporaryDir dir;
};

TEST_F(AnnotationImport, PyMuPdfsAnnotationsComeInAsMarkupsOfTheirKindsAtTheirPlaces) {
    const QString file = dir.filePath(QStringLiteral("fitz.pdf"));
    // QProcess::execute gives a negative value when the program cannot start or crashes, so asking
    // for 0 also catches a missing interpreter.
    ASSERT_EQ(QProcess::execute(QStringLiteral("/usr/bin/python3"),
                                {QStringLiteral(KESTRIN_JUDGES_DIR "/fitz-annotate.py"), file}),
              0);
    const ImportedAnnotations imported = importPdfAnnotations(file);
    ASSERT_TRUE(imported.error.isEmpty()) << imported.error.toStdString();
    // Six shapes and two texts, the same ones checked one by one below.
    EXPECT_EQ(imported.imported, 8);
    EXPECT_EQ(imported.unknown, 1) << "the highlight stays in the blueprint";
    ASSERT_EQ(imported.pages.count(1), 1u);
    const PageAnnotations& page = imported.pages.at(1);
    // Page units are twice PyMuPDF's points, both measured down from the top.
    struct Kind {
        const char* type;
        double x, y, x2, y2;
        const char* colour;
    };
    // The order matters, since entry i is compared with shape i of the import. For the rectangle,
    // a border 4 units wide has its middle 2 units inside the outer edge, so an outer box of 60,
    // 60, 220, 180 is expected as 62, 62, 218, 178.
    const std::vector<Kind> kinds{
        {"rect", 62, 62, 218, 178, "#0000ff"},  // the border's middle, 1 pt inside
        {"circle", 261, 61, 419, 139, "#ff0000"},
        {"arrow", 460, 80, 660, 160, "#008000"},
        {"pen", 60, 240, 180, 250, "#800080"},  // the polyline
        {"polygon", 260, 240, 340, 340, "#000000"},
        {"pen", 460, 240, 580, 260, "#ff8000"},  // the ink
    };
    // This stops the test on a wrong count, because the loop indexes both lists with the same i.
    ASSERT_EQ(page.shapes.size(), kinds.size());
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        SCOPED_TRACE(kinds[i].type);
        const ShapeAnnotation& got = page.shapes[i];
        EXPECT_EQ(got.type, kinds[i].type);
        EXPECT_NEAR(got.x, kinds[i].x, 1);
        EXPECT_NEAR(got.y, kinds[i].y, 1);
        EXPECT_NEAR(got.x2, kinds[i].x2, 1);
        EXPECT_NEAR(got.y2, kinds[i].y2, 1);
        EXPECT_EQ(got.color, kinds[i].colour);
    }
    EXPECT_TRUE(page.shapes[1].fill) << "the circle has an interior colour";
    EXPECT_EQ(page.shapes[0].lineWidth, 4) << "2 pt";
    ASSERT_EQ(page.shapes[4].points->size(), 3u);
    ASSERT_EQ(page.texts.size(), 2u);
    EXPECT_EQ(page.texts[0].text, "Check riser");
    EXPECT_EQ(page.texts[0].color, "#ff0000");
    EXPECT_EQ(page.texts[0].fontSize, 24) << "12 pt";
    EXPECT_NEAR(page.texts[0].x, 64, 1);
    EXPECT_EQ(page.texts[1].text, "Ask the client");
    EXPECT_NEAR(page.texts[1].x, 504, 4);

    // Exported (over the blueprint without what became markups) and read back, they are
    // the same markups.
    ASSERT_TRUE(removeImportedAnnotations(file, imported.places).isEmpty());
    // The removal changed the file in place, so reading the same path again must find nothing that
    // could become a markup.
    const ImportedAnnotations left = importPdfAnnotations(file);
    EXPECT_EQ(left.imported, 0);
    EXPECT_EQ(left.unknown, 1) << "the highlight stays in the blueprint";
    const QString again = exported(file, QStringLiteral("again"), imported.pages);
    const ImportedAnnotations back = importPdfAnnotations(again);
    // Comparing the envelopes asks for exact equality of everything they carry, where the checks
    // above allow a unit or more.
    EXPECT_EQ(AnnotationsEnvelope::serialize(back.pages),
              AnnotationsEnvelope::serialize(imported.pages));
    EXPECT_EQ(back.unknown, 1);
    // The ratio is the default scale of exported(), which travelled through the file.
    EXPECT_NEAR(*back.scaleRatio, 50, 1e-9);
}

// A page turned a quarter, cropped off its origin and with a user unit of 2: what another
// program moved comes back through its standard keys where the markup was.
TEST_F(AnnotationImport, MovedAnnotationsMapBackThroughCropRotationAndUserUnit) {
    QPDF pdf;
    const QByteArray plain = testing::pdfWithPages({{400, 300}});
    // QPDF reads from this buffer and not from a copy, so plain has to live until the writer below
    // is done.
    pdf.processMemoryFile("plain", plain.constData(), static_cast<std::size_t>(plain.size()));
    QPDFObjectHandle page = QPDFPageDocumentHelper(pdf).getAllPages().at(0).getObjectHandle();
    // The crop box is 360 by 280, the quarter turn makes it 280 by 360, and the user unit of 2
    // doubles that to 560 by 720 points as shown.
    page.replaceKey("/Rotate", QPDFObjectHandle::newInteger(90));
    page.replaceKey("/CropBox",
                    QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(20, 10, 380, 290)));
    page.replaceKey("/UserUnit", QPDFObjectHandle::newReal(2.0, 1));
    const QString source = dir.filePath(QStringLiteral("turned.pdf"));
    {
        // The named array keeps the path's bytes alive for as long as the writer exists.
        const QByteArray name = source.toLocal8Bit();
        QPDFWriter writer(pdf, name.constData());
        writer.write();
    }
    const PageMap pages = someMarkups();
    const QString file = exported(source, QStringLiteral("turned"), pages);
    ASSERT_FALSE(file.isEmpty());
    // Another program keeps none of our own data, but leaves the geometry as it was.
    QPDF edited;
    edited.processFile(file.toLocal8Bit().constData());
    QPDFObjectHandle annotations =
        QPDFPageDocumentHelper(edited).getAllPages().at(0).getObjectHandle().getKey("/Annots");
    // Copies of a QPDFObjectHandle refer to the same object, so removing the key from the loop's
    // copy changes the document.
    for (QPDFObjectHandle annotation : annotations.aitems()) annotation.removeKey("/KdMarkup");
    // QPDF still fetches objects from the exported file while writing, so the result needs a path
    // of its own.
    const QString foreign = dir.filePath(QStringLiteral("foreign.pdf"));
    {
        const QByteArray name = foreign.toLocal8Bit();
        QPDFWriter writer(edited, name.constData());
        writer.write();
    }
    const ImportedAnnotations imported = importPdfAnnotations(foreign);
    ASSERT_TRUE(imported.error.isEmpty()) << imported.error.toStdString();
    ASSERT_EQ(imported.pages.count(1), 1u);
    const PageAnnotations& got = imported.pages.at(1);
    const PageAnnotations& want = pages.at(1);
    ASSERT_EQ(got.shapes.size(), want.shapes.size());
    for (std::size_t i = 0; i < want.shapes.size(); ++i) {
        SCOPED_TRACE(want.shapes[i].type);
        EXPECT_EQ(got.shapes[i].type, want.shapes[i].type);
        if (want.shapes[i].points) {
            ASSERT_TRUE(got.shapes[i].points);
            for (std::size_t p = 0; p < want.shapes[i].points->size(); ++p) {
                EXPECT_NEAR((*got.shapes[i].points)[p].x, (*want.shapes[i].points)[p].x, 0.5);
                EXPECT_NEAR((*got.shapes[i].points)[p].y, (*want.shapes[i].points)[p].y, 0.5);
            }
            // The wanted box of a polygon is all zeros, so only its points say where it belongs.
            continue;
        }
        EXPECT_NEAR(got.shapes[i].x, want.shapes[i].x, 0.5);
        EXPECT_NEAR(got.shapes[i].y, want.shapes[i].y, 0.5);
        EXPECT_NEAR(got.shapes[i].x2, want.shapes[i].x2, 0.5);
        EXPECT_NEAR(got.shapes[i].y2, want.shapes[i].y2, 0.5);
        EXPECT_NEAR(got.shapes[i].lineWidth, want.shapes[i].lineWidth, 0.01);
    }
    ASSERT_EQ(got.texts.size(), 1u);
    EXPECT_EQ(got.texts[0].text, "Check riser");
    ASSERT_EQ(got.pins.size(), 1u);
    // With the app's own key gone, the pin's kind and number must be found in what the annotation
    // still holds.
    EXPECT_EQ(got.pins[0].type, "SD-07");
    EXPECT_EQ(got.pins[0].baseType, "Smoke Detector");
    EXPECT_EQ(got.pins[0].userId, 4);
}

// Out and back ten times: imported, the annotations leave the blueprint (they are markups
// now), and the next export writes them again from the markups.
TEST_F(AnnotationImport, TenRoundTripsDoNotGrowTheDocument) {
    const PageMap pages = someMarkups();
    QString source = blueprint(QStringLiteral("plan.pdf"), testing::pdfWithPages({{420, 300}}));
    PageMap current = pages;
    std::vector<qint64> sizes;
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE("round " + std::to_string(round + 1));
        const QString file = exported(source, QStringLiteral("round"), current);
        ASSERT_FALSE(file.isEmpty());
        sizes.push_back(QFileInfo(file).size());
        const ImportedAnnotations imported = importPdfAnnotations(file);
        EXPECT_EQ(imported.unknown, 0);
        // Each round is held against the first markups and not the round before, so small drifts
        // cannot add up unseen.
        EXPECT_EQ(AnnotationsEnvelope::serialize(imported.pages),
                  AnnotationsEnvelope::serialize(pages));
        // The returned sheet becomes the blueprint, without what became markups.
        const QString next = dir.filePath(QStringLiteral("blueprint-%1.pdf").arg(round));
        // QFile::copy does not overwrite an existing file, hence the round's number in the name.
        ASSERT_TRUE(QFile::copy(file, next));
        ASSERT_TRUE(removeImportedAnnotations(next, imported.places).isEmpty());
        EXPECT_EQ(importPdfAnnotations(next).imported, 0);
        // The stripped copy and the markups taken from it move on together, so each markup reaches
        // the next export by one way only.
        source = next;
        current = imported.pages;
    }
    // The second export is the measure, as the first was made from a plan that had not been
    // through an export. The 64 bytes are for all later rounds together: growing by 10 bytes a
    // round would fail at sizes[8], 70 bytes over.
    for (std::size_t i = 1; i < sizes.size(); ++i) EXPECT_LE(sizes[i], sizes[1] + 64) << i;
}

// Empty pages alone would look like a PDF without annotations, so the error text is what tells the
// two apart.
TEST_F(AnnotationImport, AFileThatIsNoPdfIsReported) {
    const QString file = blueprint(QStringLiteral("not.pdf"), "just text");
    const ImportedAnnotations imported = importPdfAnnotations(file);
    EXPECT_FALSE(imported.error.isEmpty());
    EXPECT_TRUE(imported.pages.empty());
}

}  // namespace
}  // namespace kestrin::services
