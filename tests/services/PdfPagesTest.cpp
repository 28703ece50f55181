// The export sizes each markup layer from the pages qpdf reads; those sizes must be the ones
// the editor (Qt PDF) shows, or markups would move: for odd boxes, turns and inherited
// attributes alike, before and after the page tree is rebuilt for the export.
#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>

#include "PdfFixtures.h"
#include "QpdfFixtures.h"
#include "services/drawing/PageSource.h"
#include "services/pdf/PdfOverlay.h"
#include "services/pdf/PdfPages.h"

namespace kestrin::services {
namespace {

// The handle refers to the document's own page dictionary, so replacing a key in it changes the
// document. Without pages, at() throws, which rewriteWithQpdf reports as false.
QPDFObjectHandle firstPage(QPDF& pdf) {
    return QPDFPageDocumentHelper(pdf).getAllPages().at(0).getObjectHandle();
}

// The corners are written in the order given, not sorted, which the reversed box below relies on.
QPDFObjectHandle rectangle(double llx, double lly, double urx, double ury) {
    return QPDFObjectHandle::newFromRectangle({llx, lly, urx, ury});
}

// The page is looked up when the change runs, as no document exists yet when the table of cases is
// built. The key is kept as a pointer, so it must outlive the function, as a string literal does.
std::function<void(QPDF&)> onPage(const char* key, const QPDFObjectHandle& value) {
    return [key, value](QPDF& pdf) { firstPage(pdf).replaceKey(key, value); };
}

// Page 1 of `path` as the editor sizes it, and as the export does.
struct Sizes {
    QSizeF editor;
    QSizeF exported;
};

Sizes sizesOf(const QString& path) {
    const auto editor = PageSource(path).pointSize(1);
    const OpenedPdf pdf = openPdfFile(path);
    EXPECT_TRUE(editor && pdf.pdf) << pdf.error.toStdString();
    // The expectation above records a failure but carries on; leaving here keeps the empty results
    // from being dereferenced.
    if (!editor || !pdf.pdf) return {};
    return {*editor, pageImageSizes(*pdf.pdf).at(0)};
}

TEST(PdfPages, MarkupLayersAreSizedAsTheEditorSizesThePage) {
    struct Case {
        const char* name;
        // Empty for a page left as it is; rewriteWithQpdf then skips the step.
        std::function<void(QPDF&)> change;
    };
    // Each case starts from the same page of 420 x 300. No expected size is written down: the test
    // asks only that the editor and the export agree. The box off the origin is still 420 x 300
    // (-100 to 320, 50 to 350), so only its position differs from the plain page.
    const Case cases[] = {
        {"a plain page", {}},
        {"corners given in reverse", onPage("/MediaBox", rectangle(420, 300, 0, 0))},
        {"a media box off the origin", onPage("/MediaBox", rectangle(-100, 50, 320, 350))},
        {"a media box of no height (read as US Letter)",
         onPage("/MediaBox", rectangle(0, 0, 420, 0))},
        {"no media box (US Letter)", [](QPDF& pdf) { firstPage(pdf).removeKey("/MediaBox"); }},
        {"a media box inherited from the tree",
         [](QPDF& pdf) {
             // A page's own entry wins over an inherited one, so it has to go before the tree's
             // box can count.
             firstPage(pdf).removeKey("/MediaBox");
             pdf.getRoot().getKey("/Pages").replaceKey("/MediaBox", rectangle(0, 0, 500, 200));
         }},
        {"a crop box within the media box", onPage("/CropBox", rectangle(40, 30, 380, 260))},
        {"a crop box reaching past the media box",
         onPage("/CropBox", rectangle(-50, -50, 300, 200))},
        {"a crop box beside the media box", onPage("/CropBox", rectangle(500, 500, 600, 600))},
        {"turned 90", onPage("/Rotate", QPDFObjectHandle::newInteger(90))},
        {"turned -90", onPage("/Rotate", QPDFObjectHandle::newInteger(-90))},
        {"turned 450", onPage("/Rotate", QPDFObjectHandle::newInteger(450))},
        {"turned 45 (not a quarter turn)", onPage("/Rotate", QPDFObjectHandle::newInteger(45))},
        {"turned 90.0", onPage("/Rotate", QPDFObjectHandle::newReal(90.0, 1))},
        {"turned by the tree",
         [](QPDF& pdf) {
             // The fixture's pages have no /Rotate of their own, so this one reaches them without
             // removing anything.
             pdf.getRoot().getKey("/Pages").replaceKey("/Rotate",
                                                       QPDFObjectHandle::newInteger(270));
         }},
        {"a user unit of 3", onPage("/UserUnit", QPDFObjectHandle::newReal(3.0, 1))},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString source = dir.filePath(QStringLiteral("source.pdf"));
        ASSERT_TRUE(testing::rewriteWithQpdf(testing::pdfWithPages({{420, 300}}), source,
                                             {.change = c.change}));
        // Measured before the rebuild, as the reference for both files.
        const Sizes before = sizesOf(source);
        EXPECT_NEAR(before.exported.width(), before.editor.width(), 0.01);
        EXPECT_NEAR(before.exported.height(), before.editor.height(), 0.01);

        // The export's rebuilt tree shows the page as the editor showed the source's.
        const QString rebuilt = dir.filePath(QStringLiteral("rebuilt.pdf"));
        {
            // The block ends the document and the writer before the rebuilt file is opened for
            // measuring.
            const OpenedPdf pdf = openPdfFile(source);
            ASSERT_TRUE(pdf.pdf);
            flattenPageTree(*pdf.pdf);
            // The writer takes a plain character pointer, so the name needs a variable that lives
            // as long as the writer.
            const QByteArray file = rebuilt.toLocal8Bit();
            QPDFWriter writer(*pdf.pdf, file.constData());
            writer.write();
        }
        const Sizes after = sizesOf(rebuilt);
        // Compared with the source's size rather than with each other, so a rebuild that changed
        // both sizes alike would still be caught.
        EXPECT_NEAR(after.editor.width(), before.editor.width(), 0.01);
        EXPECT_NEAR(after.editor.height(), before.editor.height(), 0.01);
        EXPECT_NEAR(after.exported.width(), before.editor.width(), 0.01);
        EXPECT_NEAR(after.exported.height(), before.editor.height(), 0.01);
    }
}

// A tree whose /Count is wrong or missing: qpdf finds the pages by their kids, viewers by the
// count. Rebuilt, every reader counts the pages qpdf found.
TEST(PdfPages, ARebuiltTreeIsCountedAlikeByEveryReader) {
    QTemporaryDir dir;
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    // In a PDF dictionary a null value is the same as a missing key, so the first round has no
    // /Count; the second claims 7 pages where there are 3.
    for (QPDFObjectHandle count : {QPDFObjectHandle::newNull(), QPDFObjectHandle::newInteger(7)}) {
        SCOPED_TRACE(count.unparse());
        const QString source = dir.filePath(QStringLiteral("source.pdf"));
        ASSERT_TRUE(
            testing::rewriteWithQpdf(testing::pdfWithPages({{420, 300}, {300, 420}, {200, 200}}),
                                     source, {.change = [count](QPDF& pdf) {
                                         pdf.getRoot().getKey("/Pages").replaceKey("/Count", count);
                                     }}));
        const OpenedPdf pdf = openPdfFile(source);
        ASSERT_TRUE(pdf.pdf);
        // Shows that qpdf finds all three pages in spite of the count, before the tree is rebuilt
        // from them.
        ASSERT_EQ(pdfPageCount(*pdf.pdf), 3);
        flattenPageTree(*pdf.pdf);
        const QString rebuilt = dir.filePath(QStringLiteral("rebuilt.pdf"));
        {
            const QByteArray file = rebuilt.toLocal8Bit();
            QPDFWriter writer(*pdf.pdf, file.constData());
            writer.write();
        }
        // Qt PDF's side of the agreement; the rebuilt file must be complete by now, hence the
        // block around the writer.
        EXPECT_EQ(PageSource(rebuilt).pageCount(), 3);
        // pdfinfo is an extra judge: where it is not installed, this check is skipped and the test
        // can still pass.
        if (!pdfinfo.isEmpty()) {
            QProcess info;
            info.start(pdfinfo, {rebuilt});
            info.waitForFinished(-1);
            // The spaces are pdfinfo's own column padding and part of the match.
            EXPECT_TRUE(info.readAllStandardOutput().contains("Pages:           3"));
        }
    }
}

}  // namespace
}  // namespace kestrin::services
