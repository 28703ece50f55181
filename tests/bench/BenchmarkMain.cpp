// The benchmarks' entry: google benchmark's own, except that the run fails (exit status 1)
// when any benchmark reported an error. A benchmark whose work failed, or whose goal was
// missed, reports one (SkipWithError), so `make bench` fails instead of printing a line.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// The reporter the command line asks for, counting the runs that ended in an error.
class ErrorCountingReporter : public benchmark::BenchmarkReporter {
public:
    ErrorCountingReporter() : display_(benchmark::CreateDefaultDisplayReporter()) {}

    bool ReportContext(const Context& context) override { return display_->ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) ++errors_;
        }
        display_->ReportRuns(runs);
    }
    void Finalize() override { display_->Finalize(); }

    int errors() const { return errors_; }

private:
    std::unique_ptr<benchmark::BenchmarkReporter> display_;
    int errors_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    ErrorCountingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (reporter.errors() > 0) {
        std::fprintf(stderr, "%d benchmark run(s) failed\n", reporter.errors());
        return 1;
    }
    return 0;
}
