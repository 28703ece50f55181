// The benchmark processes' main. The one Qt application object lives here, so it goes when
// the benchmarks end, before the static objects it could outlive (a static application's
// teardown after them crashed every run). A benchmark that reports an error (SkipWithError)
// makes the process fail, so `make bench` stops on work that did not happen.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <memory>
#include <vector>

namespace {

// Shows the runs as the default display does and counts those that failed.
class FailureCountingReporter final : public benchmark::BenchmarkReporter {
public:
    FailureCountingReporter() : shown_(benchmark::CreateDefaultDisplayReporter()) {}

    bool ReportContext(const Context& context) override { return shown_->ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) failed_ += run.error_occurred ? 1 : 0;
        shown_->ReportRuns(runs);
    }
    void Finalize() override { shown_->Finalize(); }

    int failed() const { return failed_; }

private:
    std::unique_ptr<benchmark::BenchmarkReporter> shown_;
    int failed_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int failed = 0;
    {
        const QGuiApplication app(argc, argv);
        FailureCountingReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        failed = reporter.failed();
    }
    benchmark::Shutdown();
    if (failed > 0) std::fprintf(stderr, "%d benchmark(s) failed\n", failed);
    return failed > 0 ? 1 : 0;
}
