/*
 * Runs the export under the peak-memory helper and gathers the outcome from three places: the
 * helper's exit status, the peak file it writes and the file that catches standard error. Both
 * files are read only after waitpid returns, when their contents are complete. Their names are
 * fixed, so runs that overlap need different scratch directories.
 */
#include "ExportRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

extern char** environ;

namespace kestrin::bench {
namespace {

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

ExportRun runExport(const std::filesystem::path& scratch, const std::vector<std::string>& args) {
    const std::filesystem::path errors = scratch / "export.err";
    const std::filesystem::path peak = scratch / "export.peak";
    std::vector<std::string> words = {KESTRIN_PEAK_RSS_PATH, peak.string(), KESTRIN_TOOL_PATH,
                                      "export"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers refer to the strings' own buffers, so `words` must not change or go away before
    // the spawn.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ExportRun run;
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        run.errors = "cannot start " + words.front();
        return run;
    }
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    // The helper writes kB, so 2048 becomes 2,097,152 bytes; an absent or empty file gives 0.
    run.peakBytes = std::atof(fileText(peak).c_str()) * 1024.0;
    run.errors = fileText(errors);
    return run;
}

}  // namespace kestrin::bench
