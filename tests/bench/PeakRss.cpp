// kestrin_peak_rss FILE COMMAND [ARGS...]: runs COMMAND as a child of this small process and,
// when it has ended, writes its peak resident set in kB to FILE; exits with COMMAND's status
// (125 when it could not be started, 128 when it did not exit by itself).
//
// The kernel starts a child's peak from its parent's (the parent's memory is the child's until
// it runs its program), so a command started by a benchmark process reports that process's
// peak when it was larger; started from here, it reports its own.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>

extern char** environ;

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: kestrin_peak_rss FILE COMMAND [ARGS...]\n");
        return 125;
    }
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[2], nullptr, nullptr, argv + 2, environ) != 0) {
        std::perror(argv[2]);
        return 125;
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return 125;
    FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr || std::fprintf(out, "%ld\n", usage.ru_maxrss) < 0 ||
        std::fclose(out) != 0) {
        return 125;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}
