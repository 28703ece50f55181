// The vector export over PDFs whose pages are turned, cropped or scaled: each markup lands
// where the flattened (raster) export puts it, in Qt PDF's rendering and in poppler's; the
// source's own text survives next to the markups' text; and the markups sit in optional
// layers, one per group, that a viewer can hide.
#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "MarkupBuilders.h"
#include "PdfFixtures.h"
#include "services/pdf/BlueprintPdfEngine.h"

namespace kestrin::services {
namespace {

// A one-page A5-ish blueprint with a word of its own, written by Qt.
QByteArray blueprintWithText(const QString& word) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // At 72 dots per inch one painter unit is one point, so the numbers below are PDF points. The
    // frame runs from 10 to 410 across and 10 to 290 down, which leaves 10 points on each side of
    // the 420 by 300 page.
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QSizeF(420, 300), QPageSize::Point));
    // Without margins the painter's origin is the corner of the page itself. Size and margins are
    // set before the painter starts the first page.
    writer.setPageMargins({});
    QPainter painter(&writer);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 14));
    painter.drawText(QPointF(30, 40), word);
    painter.drawRect(QRectF(10, 10, 400, 280));
    // Ending the painter completes the PDF in `bytes` before it is returned.
    painter.end();
    return bytes;
}

// `bytes` with the first page changed by `change` (qpdf), as a new file.
bool rewritten(const QByteArray& bytes, const QString& path,
               const std::function<void(QPDFObjectHandle)>& change) {
    QPDF pdf;
    // qpdf reads from this memory without copying it, so `bytes` has to stay alive until the
    // writer is done.
    pdf.processMemoryFile("fixture", bytes.constData(), static_cast<std::size_t>(bytes.size()));
    // The handle refers to the page object inside `pdf`, so keys replaced by `change` are part of
    // what the writer saves.
    change(QPDFPageDocumentHelper(pdf).getAllPages().at(0).getObjectHandle());
    // The writer keeps the file name it is given until it has written.
    const QByteArray file = path.toLocal8Bit();
    QPDFWriter writer(pdf, file.constData());
    writer.write();
    return true;
}

QImage renderedByQt(const QString& pdf, double pixelsPerPoint) {
    QPdfDocument document;
    EXPECT_EQ(document.load(pdf), QPdfDocument::Error::None);
    const QSizeF points = document.pagePointSize(0);
    const QImage image =
        document.render(0, (points * pixelsPerPoint).toSize(), testing::withAnnotations());
    QImage onWhite(image.size(), QImage::Format_RGB32);
    onWhite.fill(Qt::white);
    QPainter(&onWhite).drawImage(0, 0, image);
    return onWhite;
}

// poppler's rendering of the visible (crop) box at `dpi`; a null image where pdftoppm is
// missing.
QImage renderedByPoppler(const QString& pdf, int dpi, const QString& scratch) {
    // poppler is an optional second opinion: without the tool the caller gets a null image and
    // skips that comparison.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (tool.isEmpty()) return {};
    const QString stem = QDir(scratch).filePath(QStringLiteral("poppler"));
    // With -singlefile the tool adds no page number to the name, so the result is exactly the stem
    // plus ".png". Each case writes to that same name.
    QProcess::execute(tool, {QStringLiteral("-cropbox"), QStringLiteral("-r"), QString::number(dpi),
                             QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, stem});
    return QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// The text of the first page only. A PDF that does not load gives an empty string, which then
// fails the callers' word checks.
QString pdfText(const QString& pdf) {
    QPdfDocument document;
    if (document.load(pdf) != QPdfDocument::Error::None) return {};
    return document.getAllText(0).text();
}

// The objects an array refers to, in its order; empty when it is no array.
std::vector<QPDFObjGen> objectIds(QPDFObjectHandle array) {
    std::vector<QPDFObjGen> ids;
    if (!array.isArray()) return ids;
    for (const QPDFObjectHandle& item : array.aitems()) ids.push_back(item.getObjGen());
    return ids;
}

// googletest creates a new fixture for each test, so file names such as source.pdf can recur in
// several tests without meeting.
class VectorExport : public ::testing::Test {
protected:
    QTemporaryDir dir;
};

TEST_F(VectorExport, MarkupsLandWhereTheFlattenedExportPutsThemOnTurnedCroppedAndScaledPages) {
    struct Case {
        const char* name;
        std::function<void(QPDFObjectHandle)> change;
    };
    const auto rotate = [](int degrees) {
        return [degrees](QPDFObjectHandle page) {
            page.replaceKey("/Rotate", QPDFObjectHandle::newInteger(degrees));
        };
    };
    const Case cases[] = {
        {"upright", [](const QPDFObjectHandle&) {}},
        {"turned 90", rotate(90)},
        {"turned 180", rotate(180)},
        {"turned 270", rotate(270)},
        {"cropped off the media box's corner",
         [](QPDFObjectHandle page) {
             page.replaceKey("/CropBox", QPDFObjectHandle::newFromRectangle({40, 30, 380, 260}));
         }},
        {"cropped and turned 90",
         [](QPDFObjectHandle page) {
             page.replaceKey("/CropBox", QPDFObjectHandle::newFromRectangle({40, 30, 380, 260}));
             page.replaceKey("/Rotate", QPDFObjectHandle::newInteger(90));
         }},
        {"with a user unit of 2",
         [](QPDFObjectHandle page) {
             page.replaceKey("/UserUnit", QPDFObjectHandle::newReal(2.0, 1));
         }},
    };
    PageMap pages;
    ShapeAnnotation rect;
    rect.type = "rect";
    rect.x = 120;
    rect.y = 90;
    rect.x2 = 260;
    rect.y2 = 170;
    rect.fill = true;
    rect.color = "#0000ff";
    pages[1].shapes = {rect};
    const QByteArray blueprint = blueprintWithText(QStringLiteral("Riser"));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString source = dir.filePath(QStringLiteral("source.pdf"));
        ASSERT_TRUE(rewritten(blueprint, source, c.change));
        const QString vectorDir = dir.filePath(QStringLiteral("vector"));
        const QString rasterDir = dir.filePath(QStringLiteral("raster"));
        QDir().mkpath(vectorDir);
        QDir().mkpath(rasterDir);
        const auto vector = BlueprintPdfEngine::exportAnnotatedPdf(source, QStringLiteral("plan"),
                                                                   pages, std::nullopt, vectorDir,
                                                                   {.form = ExportForm::vector});
        const auto raster = BlueprintPdfEngine::exportAnnotatedPdf(source, QStringLiteral("plan"),
                                                                   pages, std::nullopt, rasterDir,
                                                                   {.form = ExportForm::raster});
        ASSERT_TRUE(vector.filePath && raster.filePath) << vector.error.toStdString();

        // At 2 px/pt for the vector page and 1 px/pt for the flattened one (twice as large),
        // both images are the page image's size.
        const QRect expected = testing::blueBox(renderedByQt(*raster.filePath, 1));
        ASSERT_FALSE(expected.isEmpty());
        const QRect byQt = testing::blueBox(renderedByQt(*vector.filePath, 2));
        const auto near = [&](const QRect& got) {
            return std::abs(got.left() - expected.left()) <= 1 &&
                   std::abs(got.top() - expected.top()) <= 1 &&
                   std::abs(got.right() - expected.right()) <= 1 &&
                   std::abs(got.bottom() - expected.bottom()) <= 1;
        };
        EXPECT_TRUE(near(byQt)) << "Qt PDF: expected (" << expected.left() << ", " << expected.top()
                                << ", " << expected.right() << ", " << expected.bottom()
                                << "), got (" << byQt.left() << ", " << byQt.top() << ", "
                                << byQt.right() << ", " << byQt.bottom() << ")";
        const QImage poppler = renderedByPoppler(*vector.filePath, 144, dir.path());
        if (!poppler.isNull()) {
            const QRect byPoppler = testing::blueBox(poppler);
            EXPECT_TRUE(near(byPoppler))
                << "poppler: got (" << byPoppler.left() << ", " << byPoppler.top() << ", "
                << byPoppler.right() << ", " << byPoppler.bottom() << ")";
        }
    }
}

TEST_F(VectorExport, TheBlueprintsOwnTextSurvivesBesideTheMarkupsText) {
    const QString source = dir.filePath(QStringLiteral("source.pdf"));
    ASSERT_TRUE(testing::writeBytes(source, blueprintWithText(QStringLiteral("Switchroom"))));
    PageMap pages;
    TextAnnotation note;
    note.x = 100;
    note.y = 300;
    note.text = "Cable tray level 2";
    pages[1].texts = {note};
    PinAnnotation pin;
    pin.x = 500;
    pin.y = 300;
    pin.type = "SD-07";
    pin.baseType = "Smoke Detector";
    pages[1].pins = {pin};
    // Flattened, the markups' texts are the page's text; as annotations, their contents.
    const auto result = BlueprintPdfEngine::exportAnnotatedPdf(
        source, QStringLiteral("plan"), pages, std::nullopt, dir.path(), {.flattenMarkups = true});
    ASSERT_TRUE(result.filePath) << result.error.toStdString();
    const QString text = pdfText(*result.filePath);
    for (const char* word : {"Switchroom", "Cable tray level 2", "SD-07"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(word))) << word << " in " << text.toStdString();
    }
}

// The layers the engineer hid stay in the file, off in its default view: Qt PDF and poppler
// leave them out, and turned on they show.
TEST_F(VectorExport, MarkupsSitInOneOptionalLayerPerGroupHiddenOnesOff) {
    const QString source = dir.filePath(QStringLiteral("source.pdf"));
    ASSERT_TRUE(testing::writeBytes(source, blueprintWithText(QStringLiteral("Plan"))));
    PageMap pages;
    ShapeAnnotation rect;
    rect.type = "rect";
    rect.x = 100;
    rect.y = 100;
    rect.x2 = 300;
    rect.y2 = 200;
    rect.fill = true;
    rect.color = "#0000ff";
    pages[1].shapes = {rect};
    PinAnnotation smoke;
    smoke.baseType = "Smoke Detector";
    smoke.type = "SD 1";
    PinAnnotation unknown;
    unknown.baseType = "Not In The Catalogue";
    unknown.type = "X 1";
    pages[1].pins = {smoke, unknown};
    for (const auto& [form, flatten] :
         {std::pair{ExportForm::vector, false}, std::pair{ExportForm::vector, true},
          std::pair{ExportForm::raster, false}}) {
        SCOPED_TRACE(form == ExportForm::vector ? "vector" : "raster");
        SCOPED_TRACE(flatten ? "flattened markups" : "annotations");
        ExportOptions options{.form = form, .density = 1.0, .flattenMarkups = flatten};
        const auto shown = BlueprintPdfEngine::exportAnnotatedPdf(
            source, QStringLiteral("shown"), pages, std::nullopt, dir.path(), options);
        options.layers.setShown(0, false);  // "Shapes"
        const auto result = BlueprintPdfEngine::exportAnnotatedPdf(
            source, QStringLiteral("plan"), pages, std::nullopt, dir.path(), options);
        ASSERT_TRUE(shown.filePath && result.filePath) << result.error.toStdString();

        QPDF pdf;
        pdf.processFile(result.filePath->toLocal8Bit().constData());
        QPDFObjectHandle properties = pdf.getRoot().getKey("/OCProperties");
        QPDFObjectHandle groups = properties.getKey("/OCGs");
        ASSERT_TRUE(groups.isArray());
        std::vector<std::string> names;
        QPDFObjectHandle shapesGroup;
        for (QPDFObjectHandle group : groups.aitems()) {
            names.push_back(group.getKey("/Name").getUTF8Value());
            if (names.back() == "Shapes") shapesGroup = group;
        }
        // Texts have none on this page; unknown base types go with General / Site.
        EXPECT_EQ(names,
                  (std::vector<std::string>{"Shapes", "General / Site", "Fire Alarm System"}));
        // A viewer's layer panel lists what /D /Order names: every group, none left out.
        QPDFObjectHandle defaults = properties.getKey("/D");
        EXPECT_EQ(objectIds(defaults.getKey("/Order")), objectIds(groups));
        EXPECT_EQ(objectIds(defaults.getKey("/OFF")), (std::vector{shapesGroup.getObjGen()}));
        EXPECT_EQ(objectIds(defaults.getKey("/ON")).size(), 2u);
        EXPECT_EQ(pdf.getTrailer().getKey("/Info").getKey("/Creator").getUTF8Value(),
                  "KestrinDrawings");

        EXPECT_FALSE(testing::blueBox(renderedByQt(*shown.filePath, 1)).isEmpty());
        // Qt PDF draws annotations whatever their layer; poppler, pdf.js and mupdf hide them.
        if (flatten) EXPECT_TRUE(testing::blueBox(renderedByQt(*result.filePath, 1)).isEmpty());
        const QImage poppler = renderedByPoppler(*result.filePath, 72, dir.path());
        if (!poppler.isNull()) EXPECT_TRUE(testing::blueBox(poppler).isEmpty());

        // Turned on, as a viewer's switch would, the rectangle is there.
        defaults.replaceKey("/ON", groups);
        defaults.replaceKey("/OFF", QPDFObjectHandle::newArray());
        const QString turnedOn = dir.filePath(QStringLiteral("turned-on.pdf"));
        const QByteArray turnedOnFile = turnedOn.toLocal8Bit();
        QPDFWriter writer(pdf, turnedOnFile.constData());
        writer.write();
        EXPECT_FALSE(testing::blueBox(renderedByQt(turnedOn, 1)).isEmpty());
    }
}

// A blueprint whose content is marked with optional content it never registered (no
// /OCProperties; pdf.js's issue7769.pdf): readers ignore the marks, so all of it shows. Once
// the export registers its layers, poppler takes a membership of unregistered groups as off
// and hides that content, unless those groups are registered too, on.
TEST_F(VectorExport, TheBlueprintsUnregisteredGroupsStayShown) {
    const QString source = dir.filePath(QStringLiteral("source.pdf"));
    ASSERT_TRUE(rewritten(
        blueprintWithText(QStringLiteral("Switchroom")), source, [](QPDFObjectHandle page) {
            QPDF& owner = *page.getOwningQPDF();
            auto group = QPDFObjectHandle::newDictionary();
            group.replaceKey("/Type", QPDFObjectHandle::newName("/OCG"));
            group.replaceKey("/Name", QPDFObjectHandle::newUnicodeString("Text"));
            auto membership = QPDFObjectHandle::newDictionary();
            membership.replaceKey("/Type", QPDFObjectHandle::newName("/OCMD"));
            membership.replaceKey("/OCGs",
                                  QPDFObjectHandle::newArray({owner.makeIndirectObject(group)}));
            auto properties = QPDFObjectHandle::newDictionary();
            properties.replaceKey("/MC0", owner.makeIndirectObject(membership));
            page.getKey("/Resources").replaceKey("/Properties", properties);
            QPDFPageObjectHelper(page).addPageContents(
                QPDFObjectHandle::newStream(&owner, "/OC /MC0 BDC\n"), true);
            QPDFPageObjectHelper(page).addPageContents(
                QPDFObjectHandle::newStream(&owner, "\nEMC\n"), false);
        }));
    PageMap pages;
    pages[1].shapes = {testing::shape("line", 10, 10, 200, 200)};
    const auto result = BlueprintPdfEngine::exportAnnotatedPdf(source, QStringLiteral("plan"),
                                                               pages, std::nullopt, dir.path());
    ASSERT_TRUE(result.filePath) << result.error.toStdString();
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    ASSERT_FALSE(tool.isEmpty()) << "pdftotext is missing (poppler-utils)";
    QProcess text;
    text.start(tool, {*result.filePath, QStringLiteral("-")});
    text.waitForFinished(-1);
    EXPECT_TRUE(text.readAllStandardOutput().contains("Switchroom"));
}

// A blueprint that only restricts what may be done with it keeps its protection; one that needs
// a password to be opened cannot be exported and says why.
TEST_F(VectorExport, EncryptionIsKeptAndAPasswordToOpenIsReported) {
    const QByteArray blueprint = blueprintWithText(QStringLiteral("Plan"));
    struct Case {
        const char* name;
        const char* userPassword;
        bool exported;
    };
    for (const Case& c :
         {Case{"owner password only", "", true}, Case{"password to open", "open-sesame", false}}) {
        SCOPED_TRACE(c.name);
        const QString source = dir.filePath(QStringLiteral("protected.pdf"));
        {
            QPDF pdf;
            pdf.processMemoryFile("fixture", blueprint.constData(),
                                  static_cast<std::size_t>(blueprint.size()));
            const QByteArray file = source.toLocal8Bit();
            QPDFWriter writer(pdf, file.constData());
            // Revision 6 encryption that allows access for accessibility tools and full printing,
            // but refuses extracting, assembling, annotating, form filling and other changes. The
            // last of these refusals is the one checked on the exported file.
            writer.setR6EncryptionParameters(c.userPassword, "owner-secret", true, false, false,
                                             false, false, false, qpdf_r3p_full, true);
            writer.write();
        }
        PageMap pages;
        pages[1].shapes = {testing::shape("line", 10, 10, 200, 200)};
        const auto result = BlueprintPdfEngine::exportAnnotatedPdf(
            source, QStringLiteral("protected"), pages, std::nullopt, dir.path());
        if (!c.exported) {
            EXPECT_FALSE(result.filePath);
            // Looks for the one word that tells the user the cause and leaves the rest of the
            // wording free.
            EXPECT_TRUE(result.error.contains(QStringLiteral("password")))
                << result.error.toStdString();
            // There is no exported file to open in this case.
            continue;
        }
        ASSERT_TRUE(result.filePath) << result.error.toStdString();
        QPDF exported;
        // Opened without giving a password, so this also fails if the export has started to demand
        // one.
        exported.processFile(result.filePath->toLocal8Bit().constData());
        EXPECT_TRUE(exported.isEncrypted());
        // Being encrypted is not enough: an export that encrypted the file again with wider
        // permissions would pass the check above and fail here.
        EXPECT_FALSE(exported.allowModifyOther());
    }
}

}  // namespace
}  // namespace kestrin::services
