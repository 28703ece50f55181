// kestrin compare as a user runs it: one JSON object on standard output, the overlay PNG, and
// one line with exit status 2 for what cannot be compared.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "TestFiles.h"
#include "ToolRunner.h"

namespace kestrin::testing {
namespace {

std::filesystem::path corpusSheet(const char* name) {
    return corpusDir() / "pdf" / name;
}

TEST(CompareCommand, IdenticalSheetsPrintTheIdentityAndNoChanges) {
    const auto sheet = corpusSheet("issue12810.pdf");
    if (!std::filesystem::exists(sheet)) GTEST_SKIP() << "no corpus";
    const auto png = std::filesystem::temp_directory_path() / "kestrin-compare-overlay.png";
    // An overlay left by an earlier run would otherwise pass the check at the end even if this run
    // wrote none.
    std::filesystem::remove(png);
    const ToolRun run = runTool(
        {"compare", sheet.string(), sheet.string(), "--page", "1", "--output", png.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The whole output is compared as text, so key order, number format (1.0, not 1) and the final
    // newline all count.
    EXPECT_EQ(run.out,
              R"({"pages":[{"page":1,"aligned":true,"confidence":1.0,)"
              R"("transform":{"scale":1.0,"rotation":0.0,"dx":0.0,"dy":0.0},"changes":[]}]})"
              "\n");
    // The first four bytes of the PNG signature show that an image was written; its content is not
    // checked.
    EXPECT_EQ(readFileBytes(png).substr(0, 4), "\x89PNG");
}

TEST(CompareCommand, WhatCannotBeComparedExitsTwoWithOneLine) {
    const auto sheet = corpusSheet("issue12810.pdf");
    if (!std::filesystem::exists(sheet)) GTEST_SKIP() << "no corpus";
    // In turn: an invalid first file, a second file that is JSON, page 2 asked for, the second
    // sheet left out, and a path that does not exist.
    const std::vector<std::vector<std::string>> cases = {
        {"compare", corpusSheet("invalid.pdf").string(), sheet.string()},
        {"compare", sheet.string(), (fixturesDir() / "documents/two-pages.json").string()},
        {"compare", sheet.string(), sheet.string(), "--page", "2"},
        {"compare", sheet.string()},
        {"compare", sheet.string(), "/nonexistent/new.pdf"},
    };
    for (const auto& args : cases) {
        const ToolRun run = runTool(args);
        EXPECT_EQ(run.exitCode, 2) << args.back();
        // Exactly one newline: an empty message fails, and so does a usage text of several lines.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_TRUE(run.out.empty()) << run.out;
    }
}

}  // namespace
}  // namespace kestrin::testing
