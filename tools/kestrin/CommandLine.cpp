/*
 * Sorts the words after a subcommand into options, lists, flags and positionals, and checks and
 * reads input files. The sets a subcommand passes decide how parseArguments treats each name; what
 * a value means is left to the subcommand. Problems are thrown as CommandError, and readInput goes
 * through requireReadableFile for every path but "-".
 */
#include "CommandLine.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

namespace kestrin::cli {

ParsedArguments parseArguments(const std::vector<std::string>& args,
                               const std::set<std::string>& valueOptions,
                               const std::set<std::string>& flagOptions,
                               const std::set<std::string>& listOptions) {
    ParsedArguments parsed;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        // rfind with position 0 only tests whether the word starts with a dash. An empty word is
        // positional too.
        if (optionsEnded || word == "-" || word.rfind('-', 0) != 0) {
            parsed.positional.push_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        // Help does not end the parsing, so an unknown option elsewhere on the line still throws.
        if (word == "--help" || word == "-h") {
            parsed.help = true;
            continue;
        }
        std::string name = word;
        std::optional<std::string> value;
        // Only the first equals sign splits: "--author=7=Ann" gives the name "--author" and the
        // value "7=Ann". "--name=" gives an empty value, which still counts as given.
        if (const auto equals = word.find('='); equals != std::string::npos) {
            name = word.substr(0, equals);
            value = word.substr(equals + 1);
        }
        if (flagOptions.count(name)) {
            if (value) throw CommandError(name + " takes no value");
            parsed.flags.insert(name);
            continue;
        }
        if (!valueOptions.count(name) && !listOptions.count(name)) {
            throw CommandError("unknown option " + name);
        }
        if (!value) {
            if (i + 1 >= args.size()) throw CommandError(name + " needs a value");
            // The next word is taken whatever it looks like, which lets "--annotations -" work; it
            // also means "--name --raster" names the drawing "--raster".
            value = args[++i];
        }
        if (listOptions.count(name)) {
            parsed.lists[name].push_back(*value);
            continue;
        }
        if (parsed.options.count(name)) {
            throw CommandError(name + " given more than once");
        }
        parsed.options[name] = *value;
    }
    return parsed;
}

void requireReadableFile(const std::string& path) {
    // With an error code the filesystem calls do not throw; a path that cannot be examined counts
    // as missing.
    std::error_code error;
    if (!std::filesystem::exists(path, error)) throw CommandError("no such file: " + path);
    // On Linux a directory can be opened as a stream, so the open below would not catch it.
    if (std::filesystem::is_directory(path, error)) {
        throw CommandError("cannot read " + path + ": it is a directory");
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) throw CommandError("cannot read " + path + ": " + std::strerror(errno));
}

std::string readInput(const std::string& path) {
    if (path == "-") {
        std::ostringstream bytes;
        bytes << std::cin.rdbuf();
        if (std::cin.bad()) throw CommandError("cannot read standard input");
        return bytes.str();
    }
    requireReadableFile(path);
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw CommandError("cannot read " + path + ": " + std::strerror(errno));
    return bytes;
}

}  // namespace kestrin::cli
