/*
 * Resolves the test input folders from the environment, with compiled-in defaults, and lists or
 * reads the files in them.
 */
#include "TestFiles.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kestrin::testing {
namespace {

std::filesystem::path fromEnvironment(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    // A variable set to an empty string counts as unset.
    return (value != nullptr && *value != '\0') ? std::filesystem::path(value)
                                                : std::filesystem::path(fallback);
}

}  // namespace

std::filesystem::path fixturesDir() {
    return fromEnvironment("KESTRIN_FIXTURES_DIR", KESTRIN_DEFAULT_FIXTURES_DIR);
}

std::filesystem::path corpusDir() {
    return fromEnvironment("KESTRIN_CORPUS_DIR", KESTRIN_DEFAULT_CORPUS_DIR);
}

std::string readFileBytes(const std::filesystem::path& path) {
    // Binary mode keeps line endings untranslated, so callers can compare exact bytes.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<std::filesystem::path> filesWithExtension(const std::filesystem::path& dir,
                                                      const std::string& extension) {
    std::vector<std::filesystem::path> files;
    // A missing folder gives an empty list, where the iterator below would throw.
    if (!std::filesystem::is_directory(dir)) return files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        // The comparison includes the dot and is case-sensitive: ".pdf" does not find "A.PDF".
        if (entry.is_regular_file() && entry.path().extension() == extension) {
            files.push_back(entry.path());
        }
    }
    // Directory iteration order is unspecified; sorting keeps the order of tests built from the
    // list stable.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace kestrin::testing
