// Where the tests find their input files, and reading them whole.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kestrin::testing {

std::filesystem::path fixturesDir();
std::filesystem::path corpusDir();
std::string readFileBytes(const std::filesystem::path& path);
// Every regular file under `dir` with the extension `extension` (".json"), sorted.
std::vector<std::filesystem::path> filesWithExtension(const std::filesystem::path& dir,
                                                      const std::string& extension);

}  // namespace kestrin::testing
