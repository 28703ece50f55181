// The app's command line as a file manager and a shell hand it over: paths, file: URLs, other
// URLs and options, each one taken or left out with a reason.
#include <gtest/gtest.h>

#include <QStringList>
#include <QUrl>
#include <vector>

#include "app/LaunchArguments.h"

namespace kestrin::app {
namespace {

// Passed to the parser explicitly, so the expected paths do not depend on the folder the tests are
// run from.
const QString workingDirectory = QStringLiteral("/home/sam/site");

// fromLocalFile() takes its text as a plain path, so `#` and `?` in an expected name stay part of
// the name instead of starting a fragment or a query.
std::vector<QUrl> files(std::initializer_list<const char*> paths) {
    std::vector<QUrl> out;
    for (const char* path : paths) out.push_back(QUrl::fromLocalFile(QString::fromUtf8(path)));
    return out;
}

// One row of the table: `files` must match in order as well as in content, while `problems` is
// only the number of messages. `what` labels a failure.
struct Case {
    const char* what;
    QStringList arguments;
    std::vector<QUrl> files;
    int problems;
};

// The rows also fix what passes without a message: `--` itself and an empty argument yield neither
// a file nor a problem, while a lone `-` is taken as a file name.
TEST(LaunchArguments, TakesPathsAndFileUrlsInOrderAndLeavesOutTheRest) {
    const std::vector<Case> cases = {
        {"nothing", {}, {}, 0},
        {"absolute path", {"/plans/Level 1.pdf"}, files({"/plans/Level 1.pdf"}), 0},
        {"relative path, from the working directory",
         {"plans/../a.png"},
         files({"/home/sam/site/a.png"}),
         0},
        {"a path with URL characters is still a path",
         {"notes: rev #2?.jpg"},
         files({"/home/sam/site/notes: rev #2?.jpg"}),
         0},
        {"file URL, percent-encoded",
         {"file:///plans/Level%201.pdf"},
         files({"/plans/Level 1.pdf"}),
         0},
        {"file URL of localhost", {"FILE://localhost/plans/a.pdf"}, files({"/plans/a.pdf"}), 0},
        {"file URL of another computer", {"file://nas/plans/a.pdf"}, {}, 1},
        {"file URL without a path", {"file:"}, {}, 1},
        {"other URLs", {"https://example.com/a.pdf", "smb://nas/a.pdf"}, {}, 2},
        {"several, in order",
         {"b.pdf", "file:///a.pdf", "/c.jpg"},
         files({"/home/sam/site/b.pdf", "/a.pdf", "/c.jpg"}),
         0},
        {"unknown options are left out, files around them kept",
         {"--fullscreen", "a.pdf", "-x"},
         files({"/home/sam/site/a.pdf"}),
         2},
        {"after --, names starting with - are files",
         {"--", "-plan.pdf", "--help"},
         files({"/home/sam/site/-plan.pdf", "/home/sam/site/--help"}),
         0},
        {"a lone - and empty arguments", {"-", ""}, files({"/home/sam/site/-"}), 0},
    };
    // The checks are EXPECT, not ASSERT, so one failing row does not hide the results of the rows
    // after it.
    for (const Case& c : cases) {
        const LaunchArguments parsed = parseLaunchArguments(c.arguments, workingDirectory);
        EXPECT_EQ(parsed.files, c.files) << c.what;
        EXPECT_EQ(parsed.problems.size(), c.problems)
            << c.what << ": " << parsed.problems.join("; ").toStdString();
        // This matters for the row with `--help` after `--`, where the word must come back as a
        // file and leave the flag unset.
        EXPECT_FALSE(parsed.help) << c.what;
    }
}

// Each message starts with the argument as it was typed, then a colon and a space, and the
// messages follow the order of the arguments.
TEST(LaunchArguments, AProblemNamesItsArgument) {
    const LaunchArguments parsed =
        parseLaunchArguments({"--bogus", "https://example.com/a.pdf"}, workingDirectory);
    // ASSERT stops the test here, because the lines below index the list and would read past its
    // end if it were shorter.
    ASSERT_EQ(parsed.problems.size(), 2);
    EXPECT_TRUE(parsed.problems[0].startsWith("--bogus: ")) << parsed.problems[0].toStdString();
    EXPECT_TRUE(parsed.problems[1].startsWith("https://example.com/a.pdf: "));
}

TEST(LaunchArguments, HelpIsAnOptionOnlyBeforeTheDoubleDash) {
    // A path before the option does not end option parsing; only `--` does, as the last check
    // shows with the same `-h` that counts as help on its own.
    EXPECT_TRUE(parseLaunchArguments({"a.pdf", "--help"}, workingDirectory).help);
    EXPECT_TRUE(parseLaunchArguments({"-h"}, workingDirectory).help);
    EXPECT_FALSE(parseLaunchArguments({"--", "-h"}, workingDirectory).help);
}

}  // namespace
}  // namespace kestrin::app
