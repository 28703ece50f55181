// Markups as PDF annotations on the editor screen. The offer, as a drawing opens, to bring the
// blueprint's own annotations in as markups: a PDF that PyMuPDF annotated (as a desktop markup
// tool would) asks once with its count; Yes turns them into markups and takes them out of the
// blueprint, so they are drawn once; No leaves them in it. Either way the question does not
// come again. And the share sheet's "Flatten markups", which exports them drawn into the page.
#include <QFile>
#include <QProcess>

#include "EditorScreenBase.h"
#include "MarkupBuilders.h"
#include "model/AnnotationsEnvelope.h"
#include "services/pdf/PdfAnnotationImport.h"

namespace kestrin::ui::testing {
namespace {

constexpr const char* kQuestion =
    "This blueprint holds 8 markups made in another program. 1 annotation of another kind "
    "stays part of the blueprint. Bring them in as markups you can edit?";

class AnnotationImportScreen : public EditorScreenBase {
protected:
    void SetUp() override {
        blueprint = folder.filePath("consultant.pdf");
        ASSERT_EQ(
            QProcess::execute(QStringLiteral("/usr/bin/python3"),
                              {QStringLiteral(KESTRIN_JUDGES_DIR "/fitz-annotate.py"), blueprint}),
            0);
        DrawingRecord plan = planOnDevice();
        plan.localFilePath = blueprint.toStdString();
        openOnDeviceOffline(plan);
        ASSERT_TRUE(waitFor([&] { return shown("annotationImportYes"); }));
    }

    // Back to the list and into the drawing again.
    void reopen() {
        ASSERT_TRUE(click("backButton"));
        openFirstCard();
    }

    QString blueprint;
};

TEST_F(AnnotationImportScreen, YesBringsThemInAsMarkupsAndOutOfTheBlueprint) {
    EXPECT_EQ(text("annotationImportDialogMessage"), QString::fromUtf8(kQuestion));
    screenshot("editor-annotation-import-offer");
    ASSERT_TRUE(click("annotationImportYes"));
    ASSERT_TRUE(waitFor([&] { return page().shapes.size() == 6 && !editor().busy(); }));
    screenshot("editor-annotation-import-done");
    EXPECT_FALSE(shown("annotationImportYes"));
    EXPECT_EQ(page().texts.size(), 2u);
    EXPECT_EQ(page().shapes[0].type, "rect");
    const services::ImportedAnnotations left = services::importPdfAnnotations(blueprint);
    EXPECT_EQ(left.imported, 0) << "no longer part of the blueprint";
    EXPECT_EQ(left.unknown, 1) << "the highlight stays";
    EXPECT_TRUE(editor().unsavedChanges());

    reopen();
    EXPECT_EQ(page().shapes.size(), 6u) << "saved as the drawing's markups";
    EXPECT_FALSE(shown("annotationImportYes"));
}

TEST_F(AnnotationImportScreen, NoLeavesThemInTheBlueprintAndAsksNoMore) {
    const QByteArray before = [&] {
        QFile file(blueprint);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    ASSERT_TRUE(click("annotationImportNo"));
    ASSERT_TRUE(waitFor([&] { return !shown("annotationImportYes"); }));
    EXPECT_TRUE(page().isEmpty());
    QFile file(blueprint);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);

    reopen();
    EXPECT_FALSE(shown("annotationImportYes"));
    EXPECT_TRUE(page().isEmpty());
}

class ShareSheetMarkups : public EditorScreenBase {
protected:
    void SetUp() override {
        DrawingRecord plan = planOnDevice();
        PageMap pages;
        pages[1].shapes = {kestrin::testing::shape("rect", 100, 100, 300, 200)};
        pages[1].pins = {kestrin::testing::device("Smoke Detector", "SD 1", 400, 300, 7)};
        plan.annotationsData = AnnotationsEnvelope::serialize(pages);
        openOnDeviceOffline(plan);
    }
    // How many annotations of the exported PDF import as markups.
    int exportedAnnotations() {
        return services::importPdfAnnotations(editor().exportedFilePath()).imported;
    }
};

TEST_F(ShareSheetMarkups, FlattenMarkupsExportsThemDrawnIntoThePageInstead) {
    ASSERT_TRUE(click("exportButton"));
    ASSERT_TRUE(waitFor([&] { return shown("flattenSwitch") && !editor().busy(); }));
    EXPECT_EQ(exportedAnnotations(), 2) << "annotations other programs can edit";
    EXPECT_EQ(text("flattenSwitch"), "Flatten markups");

    ASSERT_TRUE(click("flattenSwitch"));
    EXPECT_TRUE(editor().exportFlattened());
    ASSERT_TRUE(waitFor([&] { return !editor().busy() && exportedAnnotations() == 0; }))
        << "exported again, the markups drawn into the page";
    screenshot("editor-share-flatten");
}

}  // namespace
}  // namespace kestrin::ui::testing
