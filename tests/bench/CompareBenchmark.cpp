// Comparing two revisions of a dense A1 sheet (the corpus's test_5001.pdf) at the editor's page
// image density (2 pixels a page unit). Goals: the comparison of the two page images under
// 2 s; `kestrin compare` on the PDF and an edited copy of it, rendering included, under 1 GB
// of peak memory (its own process, kestrin_peak_rss). A missed goal fails the run.
#include <benchmark/benchmark.h>
#include <sys/wait.h>

#include <QPainter>
#include <QPdfWriter>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "../compare/SyntheticRevision.h"
#include "TestFiles.h"
#include "compare/PageComparer.h"

namespace kestrin::bench {
namespace {

constexpr double kEditorDensity = 2.0;
constexpr double kGoalSeconds = 2.0;
constexpr double kGoalBytes = 1e9;

std::filesystem::path denseSheet() {
    return testing::corpusDir() / "pdf" / "test_5001.pdf";
}

void BM_CompareDenseA1Pages(benchmark::State& state) {
    if (!std::filesystem::exists(denseSheet())) {
        state.SkipWithError("no corpus");
        return;
    }
    const compare::PageRaster sheet = testing::renderedSheet(denseSheet(), kEditorDensity);
    const testing::RevisionPair pair =
        testing::revisionPair(sheet, testing::Replot{{1.004, 0.2, 24, -16}});
    double seconds = 0;
    std::size_t changes = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const revision::PageComparison found = compare::comparePages(pair.previous, pair.next);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        changes = found.changes.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["pixels"] = static_cast<double>(pair.next.gray.total());
    state.counters["changes"] = static_cast<double>(changes);
    if (seconds > kGoalSeconds) {
        state.SkipWithError(("comparison took " + std::to_string(seconds) + " s").c_str());
    }
}
BENCHMARK(BM_CompareDenseA1Pages)->Iterations(3)->Unit(benchmark::kMillisecond);

// test_5001.pdf with a few shapes drawn over its page (qpdf's overlay), as a revision adds.
std::filesystem::path editedCopy(const std::filesystem::path& dir) {
    const std::filesystem::path overlay = dir / "additions.pdf";
    {
        QPdfWriter writer(QString::fromStdString(overlay.string()));
        writer.setPageSize(QPageSize(QSizeF(1683.78, 2383.94), QPageSize::Point));
        writer.setPageMargins({});
        writer.setResolution(72);
        QPainter painter(&writer);
        painter.setPen(QPen(Qt::black, 2));
        painter.drawRect(300, 400, 220, 160);
        painter.drawEllipse(QPointF(1200, 1800), 14, 14);
        painter.drawLine(800, 1000, 800, 1250);
    }
    const std::filesystem::path edited = dir / "test_5001-rev-b.pdf";
    const std::string command = "qpdf '" + denseSheet().string() + "' --overlay '" +
                                overlay.string() + "' -- '" + edited.string() + "'";
    // qpdf says 3 when it wrote the file with warnings (the corpus file's cross-reference).
    const int status = std::system(command.c_str());
    if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 3)) return {};
    return edited;
}

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void BM_CompareCommandDenseA1Memory(benchmark::State& state) {
    if (!std::filesystem::exists(denseSheet())) {
        state.SkipWithError("no corpus");
        return;
    }
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / "kestrin-bench-compare";
    std::filesystem::create_directories(dir);
    const std::filesystem::path edited = editedCopy(dir);
    if (edited.empty()) {
        state.SkipWithError("the edited copy could not be written");
        return;
    }
    const std::filesystem::path peak = dir / "compare.peak";
    const std::filesystem::path out = dir / "compare.json";
    const std::string command = std::string(KESTRIN_PEAK_RSS_PATH) + " '" + peak.string() + "' " +
                                KESTRIN_TOOL_PATH + " compare '" + denseSheet().string() + "' '" +
                                edited.string() + "' > '" + out.string() + "'";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("kestrin compare failed");
            return;
        }
    }
    const double peakBytes = std::atof(fileText(peak).c_str()) * 1024.0;
    state.counters["peakRssMB"] = peakBytes / 1e6;
    state.counters["goalMB"] = kGoalBytes / 1e6;
    if (peakBytes > kGoalBytes) {
        state.SkipWithError(("peak memory " + std::to_string(peakBytes / 1e6) + " MB").c_str());
    }
}
BENCHMARK(BM_CompareCommandDenseA1Memory)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace kestrin::bench
