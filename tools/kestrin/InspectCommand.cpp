// kestrin inspect: reads an annotation document and writes it back as the app would.
#include <iostream>

#include "Subcommands.h"
#include "model/AnnotationsEnvelope.h"

namespace kestrin::cli {
namespace {

// runInspect prints this text and kInspectCommand carries the same pointer, so both show one
// wording.
constexpr const char* kHelp =
    "usage: kestrin inspect [FILE]\n"
    "\n"
    "Reads the annotation document in FILE (standard input when FILE is absent or -),\n"
    "reads it the way the app does, and prints the document the app would write for it,\n"
    "followed by a newline. Any content is accepted: what cannot be read gives fewer or\n"
    "no pages.\n"
    "\n"
    "options:\n"
    "  -h, --help   show this help\n";

// The help flag is tested before the number of files, so a request for help is answered even when
// two names are given with it.
int runInspect(const std::vector<std::string>& args) {
    const ParsedArguments parsed = parseArguments(args, {});
    if (parsed.help) {
        std::cout << kHelp;
        return 0;
    }
    if (parsed.positional.size() > 1) throw CommandError("takes at most one FILE");
    // With no operand the path becomes "-", so one readInput call serves both ways of asking for
    // standard input.
    const std::string path = parsed.positional.empty() ? "-" : parsed.positional.front();
    const std::string document = readInput(path);
    std::cout << AnnotationsEnvelope::serialize(AnnotationsEnvelope::parse(document)) << '\n';
    return 0;
}

}  // namespace

const Subcommand kInspectCommand{"inspect", "read an annotation document and rewrite it", kHelp,
                                 runInspect};

}  // namespace kestrin::cli
