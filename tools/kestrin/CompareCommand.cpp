// kestrin compare: two revisions of a blueprint, page by page: how the sheet moved and where
// it changed, as one JSON object.
#include <QImageWriter>
#include <iostream>
#include <optional>

#include "GuiRuntime.h"
#include "NumberOptions.h"
#include "Subcommands.h"
#include "services/revision/BlueprintComparison.h"
#include "services/revision/ComparisonOverlay.h"

namespace kestrin::cli {
namespace {

// Serves both the --help output and the help field of kCompareCommand.
constexpr const char* kHelp =
    "usage: kestrin compare OLD NEW [--page N] [--output PNG]\n"
    "\n"
    "Compares two revisions of a blueprint (PDFs or images) page by page, as the editor\n"
    "renders them, and prints one JSON object:\n"
    "  {\"pages\":[{\"page\":1,\"aligned\":true,\"confidence\":0.97,\n"
    "     \"transform\":{\"scale\":1.004,\"rotation\":0.0,\"dx\":24.1,\"dy\":-16.0},\n"
    "     \"changes\":[{\"x\":1180,\"y\":640,\"width\":220,\"height\":180}]}]}\n"
    "in page units of the NEW page (the units markups use: y down from the top-left corner).\n"
    "`transform` takes a point (u, v) of the OLD page to the NEW page as\n"
    "  scale * (u cos r - v sin r, u sin r + v cos r) + (dx, dy), r = rotation in degrees\n"
    "(positive turns clockwise as the page is displayed); `aligned` says whether the alignment\n"
    "is trusted; `changes` are the boxes of the regions that differ. Pages of different sizes\n"
    "are compared within their common area, given as \"commonArea\". The pages compared are\n"
    "those both files have.\n"
    "\n"
    "options:\n"
    "  --page N        compare page N only\n"
    "  --output PNG    draw both revisions over each other (the new in blue, the old in red,\n"
    "                  what both have in black) with the changes clouded: the page compared,\n"
    "                  or the first page\n"
    "  -h, --help      show this help\n"
    "\n"
    "Exit status: 0 compared, 1 the PNG cannot be written, 2 a wrong command line or a file\n"
    "that cannot be read.\n";

// Checks the command line, finds the pages both files have, compares the chosen ones in order and
// prints a single JSON object at the end. Refusals from the comparison services become
// CommandErrors; only a PNG that cannot be written returns 1.
int runCompare(const std::vector<std::string>& args) {
    const ParsedArguments parsed = parseArguments(args, {"--output", "--page"});
    if (parsed.help) {
        std::cout << kHelp;
        return 0;
    }
    if (parsed.positional.size() != 2) throw CommandError("takes exactly two files, OLD and NEW");
    // Both files are checked before the GUI runtime starts, so a mistyped path is reported without
    // that work.
    for (const std::string& file : parsed.positional) requireReadableFile(file);
    const QString oldFile = QString::fromStdString(parsed.positional[0]);
    const QString newFile = QString::fromStdString(parsed.positional[1]);
    const auto output = parsed.options.find("--output");

    ensureGuiRuntime();
    // Holds either the page count or a refusal with its reason, so the refusal has to be ruled out
    // before std::get below, which would throw on the wrong alternative.
    const auto pages = services::commonPageCount(oldFile, newFile);
    if (const auto* refusal = std::get_if<services::ComparisonRefusal>(&pages)) {
        throw CommandError(refusal->reason);
    }
    const std::int64_t count = std::get<std::int64_t>(pages);
    // Page numbers start at 1 and both ends are included. With 3 common pages the loop runs 1 to
    // 3; "--page 2" sets both ends to 2 for a single pass, and "--page 4" is refused.
    std::int64_t first = 1;
    std::int64_t last = count;
    if (parsed.options.contains("--page")) {
        first = last = integerOption(parsed, "--page", 1);
        // The upper limit is known only once both files have been counted, so the range is checked
        // here and not with the other arguments.
        if (first < 1 || first > count) {
            throw CommandError("--page " + std::to_string(first) + " is not a page of both files");
        }
    }
    // Results are collected and printed after the loop, so a refusal on a later page leaves no
    // partial JSON on standard output. The PNG of the first page may already be written by then.
    std::vector<revision::PageComparison> compared;
    for (std::int64_t page = first; page <= last; ++page) {
        auto result = services::compareBlueprintPage(oldFile, newFile, page);
        if (const auto* refusal = std::get_if<services::ComparisonRefusal>(&result)) {
            throw CommandError(refusal->reason);
        }
        const auto& pageResult = std::get<services::ComparedPage>(result);
        compared.push_back(pageResult.comparison);
        // One PNG is written at most: for the requested page, or for page 1 when all are compared.
        // It is drawn inside the loop because the overlay needs the whole ComparedPage, while only
        // its comparison is kept.
        if (output != parsed.options.end() && page == first) {
            // The format is named explicitly, so the output is a PNG whatever extension the path
            // has.
            QImageWriter writer(QString::fromStdString(output->second), "png");
            if (!writer.write(services::comparisonOverlay(pageResult))) {
                std::cerr << "kestrin compare: cannot write " << output->second << ": "
                          << writer.errorString().toStdString() << '\n';
                // Ends the command before the JSON is printed, even if further pages were still to
                // be compared.
                return 1;
            }
        }
    }
    std::cout << revision::comparisonJson(compared) << '\n';
    return 0;
}

}  // namespace

const Subcommand kCompareCommand{"compare", "compare two revisions of a blueprint", kHelp,
                                 runCompare};

}  // namespace kestrin::cli
