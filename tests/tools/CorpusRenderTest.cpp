// Every real-world PDF and scan of the corpus, and every PDF that showed an export fault,
// through `kestrin render` and `kestrin export` (both forms), each in a child process with a
// time limit: damaged, encrypted and huge files give a bounded image or a clean one-line
// refusal, never a crash or a hang; their annotations import with the count PyMuPDF gives,
// or are refused in one line. Every written export holds exactly the pages the editor
// shows, each with its markup layer, at the blueprint's own size (twice it for the raster
// form) and with the blueprint's encryption and permissions; a flattened fallback says so in
// one warning line.
#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPdfDocument>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>
#include <future>
#include <set>

#include "MarkupBuilders.h"
#include "QpdfFixtures.h"
#include "TestFiles.h"
#include "ToolRunner.h"
#include "model/AnnotationsEnvelope.h"
#include "services/drawing/PageSource.h"
#include "services/pdf/PdfAnnotationImport.h"

namespace kestrin::testing {
namespace {

// Files that give no page image: not a PDF, encrypted with a password we do not have, or
// encrypted or damaged in a way Qt PDF cannot open (qpdf can: their own pages are exported).
const std::set<std::string> kNoImage = {"invalid.pdf",
                                        "libreoffice-writer-password.pdf",
                                        "pr6531_2.pdf",
                                        "pdfjs__bug1606566.pdf",
                                        "pdfjs__issue15893_reduced.pdf",
                                        "pdfjs__pr6531_2.pdf",
                                        "qpdf__bad-encryption-length.pdf",
                                        "qpdf__bad35.pdf",
                                        "qpdf__fuzz-16214.pdf",
                                        "qpdf__empty.pdf"};
// Rendered, but not written as a PNG (a page 2^31 points high), or not within the time limit
// (Qt PDF never finishes opening the file).
const std::set<std::string> kNoPng = {"pdfjs__poppler-85140-0.pdf", "qpdf__deep-pages.pdf"};
// Qt PDF never finishes loading page 2 of this file (its page tree is broken, and qpdf finds
// no pages in it): the export gives up on that page after its time limit.
const std::set<std::string> kPageNeverRenders = {"unreadablemetadata.pdf"};
// Refused by every export: not a PDF, a password to open, no pages at all, a page 2^31
// points high that no PDF page can be.
const std::set<std::string> kNeverExported = {"invalid.pdf", "libreoffice-writer-password.pdf",
                                              "qpdf__empty.pdf", "pdfjs__poppler-85140-0.pdf"};
// qpdf cannot read the structure (no page tree, no trailer, a password it does not take)
// while Qt PDF shows the pages: the default export flattens them and says so.
const std::set<std::string> kFlattened = {"pdfdiff__UnknownFilter_UnknownFilter-xrefstm.pdf",
                                          "pdfjs__issue15590.pdf", "pdfjs__issue19484_1.pdf",
                                          "pdfjs__issue9418.pdf", "qpdf__issue-202.pdf"};
// Qt PDF never finishes opening this file; only the render, which has a deadline, is run
// here (the export's own deadlines are tested where they are made).
const std::set<std::string> kOpensForever = {"qpdf__deep-pages.pdf"};

constexpr char kFlattenedWarning[] =
    "kestrin export: warning: Exported as flattened images: the blueprint's structure could "
    "not be read";
// More pages than any corpus file has, each with a markup.
constexpr int kMarkedPages = 150;

std::vector<std::filesystem::path> corpusFiles() {
    auto files = filesWithExtension(corpusDir() / "pdf", ".pdf");
    for (const auto& more : {filesWithExtension(corpusDir() / "pdf" / "images", ".png"),
                             filesWithExtension(corpusDir() / "faults", ".pdf")}) {
        files.insert(files.end(), more.begin(), more.end());
    }
    return files;
}

// A ruler on every page, and a pin on the first: every page has a layer to show.
std::string everyPageMarked() {
    PageMap pages;
    for (int page = 1; page <= kMarkedPages; ++page) {
        pages[page].shapes = {shape("ruler", 20, 30, 120, 30)};
    }
    pages[1].pins = {device("Smoke Detector", "SD 1", 40, 40)};
    return AnnotationsEnvelope::serialize(pages);
}

// The pages as the editor shows them: their page image sizes (none when it cannot open the
// file).
std::vector<QSizeF> shownPages(const std::filesystem::path& file) {
    const services::PageSource source(QString::fromStdString(file.string()));
    std::vector<QSizeF> sizes;
    for (int page = 1; page <= source.pageCount(); ++page) {
        sizes.push_back(source.pointSize(page).value_or(QSizeF()));
    }
    return sizes;
}

int qpdfPageCount(const std::string& file) {
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processFile(file.c_str());
        return static_cast<int>(pdf.getAllPages().size());
    } catch (const std::exception&) {
        return -1;
    }
}

int popplerPageCount(const QString& pdf) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (tool.isEmpty()) return -1;
    QProcess info;
    info.start(tool, {pdf});
    info.waitForFinished(-1);
    for (const QByteArray& line : info.readAllStandardOutput().split('\n')) {
        if (line.startsWith("Pages:")) return line.mid(6).trimmed().toInt();
    }
    return -1;
}

// How many pages of the export carry an annotation or a form in one of the document's
// optional content groups (a markup layer), and how many pages it has, as qpdf reads it.
struct LayeredPages {
    int pages = 0;
    int layered = 0;
};

LayeredPages layeredPages(const std::string& pdf) {
    QPDF document;
    document.setSuppressWarnings(true);
    document.processFile(pdf.c_str());
    std::set<QPDFObjGen> groups;
    QPDFObjectHandle registered = document.getRoot().getKey("/OCProperties").getKey("/OCGs");
    if (registered.isArray()) {
        for (const QPDFObjectHandle& group : registered.aitems()) groups.insert(group.getObjGen());
    }
    LayeredPages counted;
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(document).getAllPages()) {
        ++counted.pages;
        QPDFObjectHandle annotations = page.getObjectHandle().getKey("/Annots");
        bool annotated = false;
        if (annotations.isArray()) {
            for (QPDFObjectHandle annotation : annotations.aitems()) {
                annotated = annotated || (annotation.isDictionary() &&
                                          groups.count(annotation.getKey("/OC").getObjGen()));
            }
        }
        if (annotated) {
            ++counted.layered;
            continue;
        }
        QPDFObjectHandle xobjects = page.getAttribute("/Resources", false).getKey("/XObject");
        if (!xobjects.isDictionary()) continue;
        for (auto& [name, xobject] : xobjects.ditems()) {
            if (xobject.isStream() && groups.count(xobject.getDict().getKey("/OC").getObjGen())) {
                ++counted.layered;
                break;
            }
        }
    }
    return counted;
}

// A written export holds the pages the editor shows (qpdf's where the editor cannot open the
// file), each with its layer, protected like the blueprint, each page `pointsPerPoint` times
// the size of the blueprint's page, or an image's pixel size in points.
void expectTrueExport(const std::filesystem::path& source, const std::string& pdf,
                      double pointsPerPoint) {
    const std::vector<QSizeF> shown = shownPages(source);
    const bool isPdf = services::PageSource::isPdfPath(QString::fromStdString(source.string()));
    const int pages =
        shown.empty() ? qpdfPageCount(source.string()) : static_cast<int>(shown.size());
    ASSERT_GT(pages, 0);
    const QString exported = QString::fromStdString(pdf);
    QPdfDocument document;
    ASSERT_EQ(document.load(exported), QPdfDocument::Error::None);
    EXPECT_EQ(document.pageCount(), pages) << "pages in Qt PDF";
    EXPECT_EQ(popplerPageCount(exported), pages) << "pages in poppler";
    const LayeredPages layered = layeredPages(pdf);
    EXPECT_EQ(layered.pages, pages) << "pages in qpdf";
    EXPECT_EQ(layered.layered, std::min(pages, kMarkedPages)) << "pages with their markup layer";
    // An image's page image is its pixels; a PDF page's twice its points.
    const double scale = isPdf ? pointsPerPoint / 2 : 1;
    for (int page = 0; page < std::min(document.pageCount(), static_cast<int>(shown.size()));
         ++page) {
        const QSizeF expected = shown[static_cast<std::size_t>(page)] * scale;
        const QSizeF got = document.pagePointSize(page);
        EXPECT_NEAR(got.width(), expected.width(), 0.5) << "page " << page + 1;
        EXPECT_NEAR(got.height(), expected.height(), 0.5) << "page " << page + 1;
    }
    if (isPdf) {
        const std::vector<QString> protection =
            shownEncryption(QString::fromStdString(source.string()));
        const bool encrypted =
            std::any_of(protection.begin(), protection.end(),
                        [](const QString& line) { return line.startsWith("R = "); });
        if (encrypted) EXPECT_EQ(shownEncryption(exported), protection) << "kept protection";
    }
}

class CorpusFile : public ::testing::TestWithParam<std::filesystem::path> {};

TEST_P(CorpusFile, RendersAndExportsWhatTheEditorShowsOrRefusesInOneLine) {
    ASSERT_TRUE(qpdfToolInstalled()) << "qpdf's tool judges the encryption";
    const std::filesystem::path file = GetParam();
    const std::string name = file.filename().string();
    const ScratchDir dir;
    const std::string png = (dir.path() / "page.png").string();
    const auto doc = dir.write("every-page.json", everyPageMarked());

    // The render and both exports run side by side: the slowest sets the test's time.
    auto render = std::async(std::launch::async, [&] {
        return runToolWithin(150, {"render", file.string(), "--output", png});
    });
    const auto exportAs = [&](bool raster) {
        const std::filesystem::path out = dir.path() / (raster ? "raster" : "vector");
        std::filesystem::create_directories(out);
        std::vector<std::string> arguments{
            "export",       file.string(), "--annotations", doc.string(),
            "--output-dir", out.string(),  "--density",     "1"};
        if (raster) arguments.push_back("--raster");
        return runToolWithin(150, arguments);
    };
    const bool exports = !kOpensForever.count(name);
    auto vector =
        std::async(std::launch::async, [&] { return exports ? exportAs(false) : ToolRun{}; });
    auto raster =
        std::async(std::launch::async, [&] { return exports ? exportAs(true) : ToolRun{}; });

    const ToolRun rendered = render.get();
    const int expectedRender = kNoImage.count(name) || kNoPng.count(name) ? 1 : 0;
    EXPECT_EQ(rendered.exitCode, expectedRender) << rendered.err;
    if (expectedRender == 0) {
        EXPECT_NE(rendered.out.find('x'), std::string::npos) << "prints WIDTHxHEIGHT";
        EXPECT_EQ(readFileBytes(png).substr(1, 3), "PNG");
    }
    if (!exports) return;

    struct Run {
        const char* form;
        ToolRun run;
        bool written;
        bool flattened;
        double pageScale;  // exported points per point of the blueprint
    };
    const bool neverExported = kNeverExported.count(name) > 0;
    const Run runs[] = {
        {"vector", vector.get(), !neverExported && !kPageNeverRenders.count(name),
         kFlattened.count(name) > 0, 1},
        {"raster", raster.get(),
         !neverExported && !kNoImage.count(name) && !kPageNeverRenders.count(name), false, 2},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.form);
        const ToolRun& exported = run.run;
        if (!run.written) {
            EXPECT_EQ(exported.exitCode, 1) << exported.err;
            EXPECT_EQ(exported.out, "");
            EXPECT_TRUE(!exported.err.empty() && exported.err.find('\n') == exported.err.size() - 1)
                << "one line: " << exported.err;
            continue;
        }
        ASSERT_EQ(exported.exitCode, 0) << exported.err;
        if (run.flattened) {
            EXPECT_TRUE(exported.err.starts_with(kFlattenedWarning) &&
                        exported.err.find('\n') == exported.err.size() - 1)
                << "one warning line: " << exported.err;
        } else {
            EXPECT_EQ(exported.err, "");
        }
        // The flattened fallback keeps the blueprint's size, as its own pages would.
        expectTrueExport(file, exported.out.substr(0, exported.out.size() - 1), run.pageScale);
    }
}

// The annotations of every corpus PDF (a consultant's comments, stamps and ink among them),
// through `kestrin annotations` with a time limit: counted as PyMuPDF counts them wherever it
// reads the file, or refused in one line; and taken out of a copy of the blueprint, after
// which only those of other kinds are left.
TEST_P(CorpusFile, AnnotationsImportWithTheirCountOrAreRefusedInOneLine) {
    const std::filesystem::path file = GetParam();
    if (file.extension() != ".pdf") GTEST_SKIP() << "an image has no annotations";
    const ToolRun read = runToolWithin(150, {"annotations", file.string()});
    ASSERT_TRUE(read.exitCode == 0 || read.exitCode == 2) << read.exitCode << " " << read.err;
    if (read.exitCode == 2) {
        EXPECT_EQ(read.out, "");
        EXPECT_TRUE(!read.err.empty() && read.err.find('\n') == read.err.size() - 1)
            << "one line: " << read.err;
        return;
    }
    int markups = -1, others = -1;
    ASSERT_EQ(std::sscanf(read.err.c_str(), "%d markups, %d annotations", &markups, &others), 2)
        << read.err;
    EXPECT_EQ(read.out == AnnotationsEnvelope::serialize({}) + "\n", markups == 0);

    QProcess fitz;
    fitz.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral(KESTRIN_JUDGES_DIR "/fitz-annotations.py"),
                QString::fromStdString(file.string())});
    ASSERT_TRUE(fitz.waitForFinished(150000));
    if (fitz.exitCode() == 0) {
        const QJsonObject listed = QJsonDocument::fromJson(fitz.readAllStandardOutput()).object();
        EXPECT_EQ(listed["annotations"].toArray().size(), markups + others) << "as PyMuPDF";
    }

    if (markups == 0) return;
    const ScratchDir dir;
    const QString copy = QString::fromStdString((dir.path() / "copy.pdf").string());
    ASSERT_TRUE(QFile::copy(QString::fromStdString(file.string()), copy));
    const services::ImportedAnnotations imported = services::importPdfAnnotations(copy);
    ASSERT_EQ(imported.imported, markups);
    ASSERT_TRUE(services::removeImportedAnnotations(copy, imported.places).isEmpty());
    const services::ImportedAnnotations left = services::importPdfAnnotations(copy);
    EXPECT_EQ(left.imported, 0);
    EXPECT_EQ(left.unknown, others);
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusFile, ::testing::ValuesIn(corpusFiles()),
                         [](const ::testing::TestParamInfo<std::filesystem::path>& info) {
                             std::string name = info.param.stem().string();
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

TEST(CorpusFiles, AreThere) {
    EXPECT_GE(corpusFiles().size(), 40u) << "no PDF corpus under " << corpusDir();
}

}  // namespace
}  // namespace kestrin::testing
