// kestrin: the core of KestrinDrawings on the command line, for scripting, support and checks.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "GuiRuntime.h"
#include "SessionCommand.h"
#include "Subcommands.h"
#include "services/drawing/BackgroundPageRender.h"

namespace {

using kestrin::cli::Subcommand;

// A command can be run only if it is listed here, and the usage text shows the commands in this
// order. Only addresses are stored, so the list does not depend on the order in which the commands
// are initialised.
const std::vector<const Subcommand*>& subcommands() {
    static const std::vector<const Subcommand*> all{
        &kestrin::cli::kInspectCommand, &kestrin::cli::kMergeCommand,
        &kestrin::cli::kRenderCommand,  &kestrin::cli::kExportCommand,
        &kestrin::cli::kTakeoffCommand, &kestrin::cli::kReplayCommand,
        &kestrin::cli::kSessionCommand, &kestrin::cli::kAnnotationsCommand,
        &kestrin::cli::kReportCommand,  &kestrin::cli::kCompareCommand};
    return all;
}

void printUsage(std::ostream& out) {
    out << "usage: kestrin COMMAND [OPTIONS]\n\ncommands:\n";
    for (const Subcommand* command : subcommands()) {
        // Names of ten letters or more keep one space before their summary.
        const std::size_t column = std::max<std::size_t>(10, command->name.size() + 1);
        // "session" has 7 letters, so it gets 3 spaces up to column 10; a name of 11 letters gets
        // column 12 and one space. The width always exceeds the name, so the unsigned subtraction
        // cannot wrap.
        out << "  " << command->name << std::string(column - command->name.size(), ' ')
            << command->summary << '\n';
    }
    out << "\n'kestrin COMMAND --help' describes the options of a command.\n";
}

}  // namespace

int main(int argc, char** argv) {
    // Has to come before any output. The C++ streams then buffer apart from the C ones, which is
    // why both kinds are flushed before _exit.
    std::ios::sync_with_stdio(false);
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        std::cerr << "kestrin: missing command; try 'kestrin --help'\n";
        return kestrin::cli::kExitUsage;
    }
    if (args.front() == "--help" || args.front() == "-h" || args.front() == "help") {
        printUsage(std::cout);
        return 0;
    }
    for (const Subcommand* command : subcommands()) {
        if (command->name != args.front()) continue;
        // Every way out of main below ends the Qt application first, except _exit.
        const struct EndGuiRuntime {
            // Declared outside the try block, so it runs after the command's own objects are gone
            // and after an error is printed.
            ~EndGuiRuntime() { kestrin::cli::endGuiRuntime(); }
        } endGuiRuntime;
        try {
            const int status = command->run({args.begin() + 1, args.end()});
            if (kestrin::services::anyPageRenderAbandoned()) {
                // A page render still runs inside the PDF engine; leave without waiting for it.
                std::cout.flush();
                std::cerr.flush();
                std::fflush(nullptr);
                // _exit runs no destructors and flushes no buffers, hence the flushes above.
                _exit(status);
            }
            return status;
        } catch (const kestrin::cli::CommandError& error) {
            std::cerr << "kestrin " << command->name << ": " << error.what() << '\n';
            return kestrin::cli::kExitUsage;
        } catch (const std::exception& error) {
            std::cerr << "kestrin " << command->name << ": " << error.what() << '\n';
            return 1;
        }
    }
    std::cerr << "kestrin: unknown command '" << args.front() << "'; try 'kestrin --help'\n";
    return kestrin::cli::kExitUsage;
}
