// kestrin merge: the three-way merge of a local document with the server's and the base,
// as the app merges them.
#include <iostream>

#include "Subcommands.h"
#include "model/AnnotationsEnvelope.h"

namespace kestrin::cli {
namespace {

// Printed as it stands by --help and also handed to kMergeCommand. The option names here must
// agree with the list runMerge gives to parseArguments.
constexpr const char* kHelp =
    "usage: kestrin merge --local FILE [--base FILE] [--server FILE]\n"
    "\n"
    "Merges the server's current document into the local one against the base (the server's\n"
    "document as this phone last received it), in both directions: server markups that are\n"
    "new to this phone are added, and a local markup left as it is in the base takes a\n"
    "colleague's deletion, move or change of it on the server; the local engineer's own\n"
    "additions, edits and deletions win. Deletions are taken only when the base and the\n"
    "server's document are both read whole (present, JSON, and a valid envelope). Prints the\n"
    "merged document and a newline on standard output, then on standard error\n"
    "\"removedByColleagues N\" (the local markups taken out) and, as the last line,\n"
    "\"preservedTeamItems N\" (the server markups taken over).\n"
    "\n"
    "options:\n"
    "  --local FILE    the engineer's current document (required)\n"
    "  --base FILE     the base document; absent when not given\n"
    "  --server FILE   the server's current document; absent when not given\n"
    "  -h, --help      show this help\n"
    "\n"
    "FILE may be - for standard input (for one of the three at most).\n";

// Checks the whole command line before it reads a file, so wrong usage leaves standard input
// untouched. Wrong usage leaves as a CommandError; the function itself returns only 0.
int runMerge(const std::vector<std::string>& args) {
    const ParsedArguments parsed = parseArguments(args, {"--local", "--base", "--server"});
    if (parsed.help) {
        std::cout << kHelp;
        return 0;
    }
    if (!parsed.positional.empty()) {
        throw CommandError("unexpected argument " + parsed.positional.front());
    }
    // An option that was not given comes back as nullopt, which stays distinct from one given with
    // an empty value.
    const auto option = [&](const char* name) -> std::optional<std::string> {
        const auto it = parsed.options.find(name);
        if (it == parsed.options.end()) return std::nullopt;
        return it->second;
    };
    const auto localPath = option("--local");
    if (!localPath) throw CommandError("--local FILE is required");
    // Standard input can be read to its end only once, so a second "-" would find nothing left.
    // "--local - --base -" counts 2 and stops here; an option that was not given never equals "-"
    // and adds nothing.
    int fromStdin = 0;
    for (const char* name : {"--local", "--base", "--server"}) {
        if (option(name) == "-") ++fromStdin;
    }
    if (fromStdin > 1) throw CommandError("only one FILE can be standard input");

    const std::string local = readInput(*localPath);
    // Left empty when the option is missing, so that the merge can tell an absent document from an
    // empty file.
    std::optional<std::string> base;
    std::optional<std::string> server;
    if (const auto path = option("--base")) base = readInput(*path);
    if (const auto path = option("--server")) server = readInput(*path);

    // The views point into base and server, so both strings must live until the merge has
    // returned.
    const auto asView = [](const std::optional<std::string>& text) {
        return text ? std::optional<std::string_view>(*text) : std::nullopt;
    };
    const MergeResult result = AnnotationsEnvelope::threeWayMerge(
        asView(base), asView(server), AnnotationsEnvelope::parse(local));
    std::cout << AnnotationsEnvelope::serialize(result.merged) << '\n';
    // Sends the document out ahead of the counts, the order the help text promises.
    std::cout.flush();
    std::cerr << "removedByColleagues " << result.removedByColleagues << '\n';
    // Promised by the help text as the last line of standard error, so new messages belong above
    // it.
    std::cerr << "preservedTeamItems " << result.preservedTeamItems << '\n';
    return 0;
}

}  // namespace

const Subcommand kMergeCommand{"merge", "three-way merge of annotation documents", kHelp, runMerge};

}  // namespace kestrin::cli
