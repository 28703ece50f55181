// `kestrin export` run as a process of its own under kestrin_peak_rss, so that its peak
// resident set is the export's alone.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kestrin::bench {

struct ExportRun {
    int status = -1;  // the exit status, or -1 when it did not exit by itself
    double peakBytes = 0;
    std::string errors;
};

// `kestrin export ARGS`, waited for; its standard error and peak go to files in `scratch`.
ExportRun runExport(const std::filesystem::path& scratch, const std::vector<std::string>& args);

}  // namespace kestrin::bench
