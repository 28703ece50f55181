// The kestrin tool's contract: what it prints, where, and its exit status.
#include <gtest/gtest.h>

#include "TestFiles.h"
#include "ToolRunner.h"
#include "model/AnnotationsEnvelope.h"

namespace kestrin::testing {
namespace {

const std::string kTwoPages = readFileBytes(fixturesDir() / "documents/two-pages.json");

std::string lastLine(const std::string& text) {
    std::string trimmed = text;
    while (!trimmed.empty() && trimmed.back() == '\n') trimmed.pop_back();
    const auto newline = trimmed.rfind('\n');
    return newline == std::string::npos ? trimmed : trimmed.substr(newline + 1);
}

TEST(KestrinTool, InspectRewritesADocumentFromAFileOrStandardInput) {
    const ScratchDir dir;
    const auto file = dir.write("doc.json", kTwoPages);
    const std::string expected =
        AnnotationsEnvelope::serialize(AnnotationsEnvelope::parse(kTwoPages)) + "\n";
    for (const auto& run : {runTool({"inspect", file.string()}), runTool({"inspect"}, kTwoPages),
                            runTool({"inspect", "-"}, kTwoPages)}) {
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, expected);
        EXPECT_EQ(run.err, "");
    }
    const ToolRun garbage = runTool({"inspect"}, "\xff not json");
    EXPECT_EQ(garbage.exitCode, 0);
    EXPECT_EQ(garbage.out, AnnotationsEnvelope::serialize({}) + "\n");
}

TEST(KestrinTool, MergePrintsTheMergedDocumentAndTheCount) {
    const ScratchDir dir;
    const auto local = dir.write("local.json", R"({"pins":[{"x":101,"y":101,"type":"A"}]})");
    const auto base = dir.write("base.json", R"({"pins":[{"x":100,"y":100,"type":"A"}]})");
    const auto server = dir.write(
        "server.json", R"({"pins":[{"x":100,"y":100,"type":"A"},{"x":300,"y":200,"type":"B"}]})");
    const ToolRun run = runTool({"merge", "--local", local.string(), "--base=" + base.string(),
                                 "--server", server.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const PageMap merged = AnnotationsEnvelope::parse(run.out);
    ASSERT_EQ(merged.at(1).pins.size(), 2u);
    EXPECT_EQ(merged.at(1).pins[0].x, 101);
    EXPECT_EQ(merged.at(1).pins[1].type, "B");
    EXPECT_EQ(run.out.back(), '\n');
    EXPECT_EQ(lastLine(run.err), "preservedTeamItems 1");

    const ToolRun alone = runTool({"merge", "--local", "-"}, R"({"pins":[{"x":1}]})");
    EXPECT_EQ(alone.exitCode, 0);
    EXPECT_EQ(lastLine(alone.err), "preservedTeamItems 0");
    EXPECT_EQ(AnnotationsEnvelope::parse(alone.out).at(1).pins.size(), 1u);
}

TEST(KestrinTool, BadCommandLinesAndUnreadableFilesExitTwoWithOneLine) {
    const ScratchDir dir;
    const auto local = dir.write("local.json", "{}");
    const std::string missing = (dir.path() / "missing.json").string();
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"inspect", missing},
        {"inspect", dir.path().string()},
        {"inspect", "a.json", "b.json"},
        {"inspect", "--bogus"},
        {"merge"},
        {"merge", "--server", local.string()},
        {"merge", "--local"},
        {"merge", "--local", local.string(), "--local", local.string()},
        {"merge", "--local", local.string(), "--base", missing},
        {"merge", "--local", local.string(), "extra"},
        {"merge", "--local", "-", "--server", "-"},
    };
    for (const auto& args : cases) {
        std::string shown;
        for (const auto& a : args) shown += a + " ";
        SCOPED_TRACE(shown);
        const ToolRun run = runTool(args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(run.err.empty());
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
    }
}

TEST(KestrinTool, HelpDescribesEveryOption) {
    const ToolRun top = runTool({"--help"});
    EXPECT_EQ(top.exitCode, 0);
    EXPECT_NE(top.out.find("inspect"), std::string::npos);
    EXPECT_NE(top.out.find("merge"), std::string::npos);
    const ToolRun merge = runTool({"merge", "--help"});
    EXPECT_EQ(merge.exitCode, 0);
    for (const char* option : {"--local", "--base", "--server", "--help"}) {
        EXPECT_NE(merge.out.find(option), std::string::npos) << option;
    }
    EXPECT_EQ(runTool({"inspect", "--help"}).exitCode, 0);
}

TEST(KestrinTool, TheBundledExampleMerges) {
    const std::filesystem::path examples = KESTRIN_EXAMPLES_DIR;
    const ToolRun run = runTool({"merge", "--local", (examples / "merge/local.json").string(),
                                 "--base", (examples / "merge/base.json").string(), "--server",
                                 (examples / "merge/server.json").string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(lastLine(run.err), "preservedTeamItems 3");
    const PageMap merged = AnnotationsEnvelope::parse(run.out);
    EXPECT_EQ(merged.size(), 2u);
}

}  // namespace
}  // namespace kestrin::testing
