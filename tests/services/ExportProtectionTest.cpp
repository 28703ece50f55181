// Every export keeps the blueprint's protection: a source anyone may open but that forbids
// printing, copying or changing comes out forbidding the same, as qpdf's own tool reads it,
// whether its pages stay, are flattened at the blueprint's size (a page tree qpdf cannot
// follow) or are flattened at twice it (the raster form).
#include <gtest/gtest.h>

#include <qpdf/QPDFWriter.hh>

#include <QPdfDocument>
#include <QTemporaryDir>
#include <functional>

#include "MarkupBuilders.h"
#include "PdfFixtures.h"
#include "QpdfFixtures.h"
#include "services/pdf/BlueprintPdfEngine.h"

namespace kestrin::services {
namespace {

// Crosses five encryption set-ups with three export forms, fifteen rounds in one test. Each round
// encrypts a one-page source through qpdf, reads its encryption back as a list of strings, exports
// it with one line drawn on it, and demands the identical list from the result. The source's own
// listing is the yardstick, so the permissions in the table are not spelt out a second time as
// expectations.
struct Protection {
    const char* name;
    std::function<void(QPDFWriter&)> encrypt;
};

const Protection kProtections[] = {
    {"RC4 40-bit (R2): no printing, no copying",
     [](QPDFWriter& w) {
         w.setR2EncryptionParametersInsecure("", "owner-secret", false, true, false, true);
     }},
    {"RC4 128-bit (R3): low-resolution printing only, no changes",
     [](QPDFWriter& w) {
         // The flags run accessibility, extract, assemble, annotate, fill forms, modify otherwise:
         // form filling stays allowed here although annotating is not.
         w.setR3EncryptionParametersInsecure("", "owner-secret", true, true, false, false, true,
                                             false, qpdf_r3p_low);
     }},
    {"RC4 (R4): no copying, metadata in the clear",
     [](QPDFWriter& w) {
         // The two final falses leave the metadata unencrypted and choose RC4; the AES-128 entry
         // below passes true for both.
         w.setR4EncryptionParametersInsecure("", "owner-secret", true, false, true, true, true,
                                             true, qpdf_r3p_full, false, false);
     }},
    {"AES-128 (R4): no annotating, no form filling",
     [](QPDFWriter& w) {
         w.setR4EncryptionParametersInsecure("", "owner-secret", true, true, true, false, false,
                                             true, qpdf_r3p_full, true, true);
     }},
    {"AES-256 (R6): reading only",
     [](QPDFWriter& w) {
         w.setR6EncryptionParameters("", "owner-secret", false, false, false, false, false, false,
                                     qpdf_r3p_none, true);
     }},
};

struct Form {
    const char* name;
    ExportForm form;
    bool unreadableTree;  // flattened at the source's size, with a warning
};

// The first two rows ask for the same ExportForm; only the source's page tree makes the second one
// flatten.
const Form kForms[] = {
    {"its own pages", ExportForm::vector, false},
    {"flattened at its size", ExportForm::vector, true},
    {"raster", ExportForm::raster, false},
};

TEST(ExportProtection, EveryFormKeepsTheSourcesEncryptionAndPermissions) {
    ASSERT_TRUE(testing::qpdfToolInstalled())
        << "qpdf's tool judges the encryption (scripts/install-deps.sh installs it)";
    QTemporaryDir dir;
    PageMap pages;
    pages[1].shapes = {testing::line(10, 10, 300, 300)};
    for (const Protection& protection : kProtections) {
        for (const Form& form : kForms) {
            SCOPED_TRACE(std::string(protection.name) + ", " + form.name);
            // The same path is rewritten each round, so the expected listing has to be read again
            // from this round's source.
            const QString source = dir.filePath(QStringLiteral("source.pdf"));
            ASSERT_TRUE(testing::rewriteWithQpdf(testing::pdfWithPages({{400, 300}}), source,
                                                 {form.unreadableTree, {}, protection.encrypt}));
            const std::vector<QString> expected = testing::shownEncryption(source);
            // Two empty lists would compare equal further down, so a listing that is too short
            // stops the test before the export.
            ASSERT_GE(expected.size(), 10u);

            const ExportResult result = BlueprintPdfEngine::exportAnnotatedPdf(
                source, QStringLiteral("protected"), pages, std::nullopt, dir.path(),
                {.form = form.form, .density = 1.0});
            ASSERT_TRUE(result.filePath) << result.error.toStdString();
            // Checked both ways: the unreadable tree must bring a warning, and the other two forms
            // must bring none.
            EXPECT_EQ(result.warning.isEmpty(), !form.unreadableTree);
            EXPECT_EQ(testing::shownEncryption(*result.filePath), expected);
            QPdfDocument exported;
            ASSERT_EQ(exported.load(*result.filePath), QPdfDocument::Error::None)
                << "opens without a password, as the source did";
            EXPECT_EQ(exported.pageCount(), 1);
        }
    }
}

}  // namespace
}  // namespace kestrin::services
