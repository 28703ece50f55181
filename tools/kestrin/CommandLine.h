// What every subcommand of the kestrin tool shares: option parsing, reading inputs, and the
// one-line error with exit status 2 for a wrong command line or an unreadable file.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrin::cli {

inline constexpr int kExitUsage = 2;

// A wrong command line or an input that cannot be read; the message is one line.
class CommandError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ParsedArguments {
    std::map<std::string, std::string> options;             // "--local" -> value
    std::map<std::string, std::vector<std::string>> lists;  // "--hide-layer" -> each value
    std::vector<std::string> positional;
    std::set<std::string> flags;  // "--raster"
    bool help = false;
};

// Parses `args` (the words after the subcommand). `valueOptions` take one value, given as
// "--name VALUE" or "--name=VALUE"; `listOptions` take one value each time they are given;
// `flagOptions` take none; "-" alone is positional (standard input).
ParsedArguments parseArguments(const std::vector<std::string>& args,
                               const std::set<std::string>& valueOptions,
                               const std::set<std::string>& flagOptions = {},
                               const std::set<std::string>& listOptions = {});

// Throws a CommandError naming the problem when `path` is not a readable regular file.
void requireReadableFile(const std::string& path);

// Reads a whole file, or standard input for "-".
std::string readInput(const std::string& path);

struct Subcommand {
    std::string name;
    std::string summary;
    std::string help;
    int (*run)(const std::vector<std::string>& args);
};

}  // namespace kestrin::cli
