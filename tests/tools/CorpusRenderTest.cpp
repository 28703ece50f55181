// Every real-world PDF and scan of the corpus through `kestrin render` and `kestrin export`, each
// in a child process with a time limit: damaged, encrypted and huge files give a clear failure
// or a bounded image, never a crash or a hang.
#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include "TestFiles.h"
#include "ToolRunner.h"

namespace kestrin::testing {
namespace {

// Files that give no page image: not a PDF, or encrypted with a password we do not have.
const std::set<std::string> kNoImage = {"invalid.pdf", "libreoffice-writer-password.pdf",
                                        "pr6531_2.pdf"};
// Qt PDF never finishes loading page 2 of this file (its page tree is broken); the raster export
// gives up on that page after its time limit.
const std::set<std::string> kPageNeverRenders = {"unreadablemetadata.pdf"};
// The vector export keeps the source's pages as the PDF library reads them, rendered or not:
// only a file it cannot open fails.
const std::set<std::string> kUnopenable = {"invalid.pdf", "libreoffice-writer-password.pdf"};

std::vector<std::filesystem::path> corpusFiles() {
    auto files = filesWithExtension(corpusDir() / "pdf", ".pdf");
    const auto images = filesWithExtension(corpusDir() / "pdf" / "images", ".png");
    files.insert(files.end(), images.begin(), images.end());
    return files;
}

class CorpusFile : public ::testing::TestWithParam<std::filesystem::path> {};

TEST_P(CorpusFile, RendersAndExportsWithoutCrashingOrHanging) {
    const std::filesystem::path file = GetParam();
    const std::string name = file.filename().string();
    const ScratchDir dir;
    const std::string png = (dir.path() / "page.png").string();

    const ToolRun render = runToolWithin(150, {"render", file.string(), "--output", png});
    const int expectedRender = kNoImage.count(name) ? 1 : 0;
    EXPECT_EQ(render.exitCode, expectedRender) << render.err;
    if (expectedRender == 0) {
        EXPECT_NE(render.out.find('x'), std::string::npos) << "prints WIDTHxHEIGHT";
        EXPECT_EQ(readFileBytes(png).substr(1, 3), "PNG");
    }

    const auto doc = fixturesDir() / "documents/two-pages.json";
    for (const bool raster : {false, true}) {
        SCOPED_TRACE(raster ? "raster" : "vector");
        std::vector<std::string> arguments{
            "export",       file.string(),       "--annotations", doc.string(),
            "--output-dir", dir.path().string(), "--density",     "1"};
        if (raster) arguments.push_back("--raster");
        const ToolRun exported = runToolWithin(150, arguments);
        const int expectedExport =
            raster ? (kNoImage.count(name) || kPageNeverRenders.count(name) ? 1 : 0)
                   : (kUnopenable.count(name) ? 1 : 0);
        EXPECT_EQ(exported.exitCode, expectedExport) << exported.err;
        if (expectedExport == 0) {
            const std::string pdf = readFileBytes(exported.out.substr(0, exported.out.size() - 1));
            EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
        } else {
            EXPECT_EQ(exported.out, "");
            EXPECT_FALSE(exported.err.empty());
        }
    }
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
    EXPECT_GE(corpusFiles().size(), 20u) << "no PDF corpus under " << corpusDir();
}

}  // namespace
}  // namespace kestrin::testing
