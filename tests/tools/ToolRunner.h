// Runs the kestrin tool as a user would, capturing what it prints and its exit status.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kestrin::testing {

struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the tool with `args`, feeding `input` on standard input.
ToolRun runTool(const std::vector<std::string>& args, const std::string& input = {});
// The same, killed after `seconds` (exit code 124 then).
ToolRun runToolWithin(int seconds, const std::vector<std::string>& args,
                      const std::string& input = {});

// A fresh folder for one test's files, removed with the object.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path write(const std::string& name, const std::string& bytes) const;

private:
    std::filesystem::path path_;
};

}  // namespace kestrin::testing
