/*
 * Runs a command-line tool through the shell and hands back its exit status and both output
 * streams. Input and outputs pass through files in a scratch folder: the input is written first,
 * the shell redirects to and from the files, and the outputs are read once the command has ended.
 * The folder goes when the run returns, so the result holds the contents, not paths.
 */
#include "ToolRunner.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>

#include "TestFiles.h"

namespace kestrin::testing {
namespace {

std::string quoted(const std::string& word) {
    std::string out = "'";
    for (const char c : word) {
        // A single quote cannot stand inside single quotes, so the word is closed, an escaped
        // quote added and the word reopened: it's becomes 'it'\''s'.
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

}  // namespace

ScratchDir::ScratchDir() {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() /
            ("kestrin-test-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(path_);
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path ScratchDir::write(const std::string& name, const std::string& bytes) const {
    const auto file = path_ / name;
    std::ofstream out(file, std::ios::binary);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + file.string());
    return file;
}

ToolRun runTool(const std::vector<std::string>& args, const std::string& input) {
    return runToolWithin(0, args, input);
}

ToolRun runToolWithin(int seconds, const std::vector<std::string>& args, const std::string& input) {
    const ScratchDir io;
    const auto in = io.write("stdin", input);
    std::string command = seconds > 0 ? "timeout -s KILL " + std::to_string(seconds) + " " : "";
    command += quoted(KESTRIN_TOOL_PATH);
    for (const auto& arg : args) command += " " + quoted(arg);
    command += " <" + quoted(in.string()) + " >" + quoted((io.path() / "stdout").string()) + " 2>" +
               quoted((io.path() / "stderr").string());
    const int status = std::system(command.c_str());
    ToolRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = readFileBytes(io.path() / "stdout");
    run.err = readFileBytes(io.path() / "stderr");
    return run;
}

}  // namespace kestrin::testing
