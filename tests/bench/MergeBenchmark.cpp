// The merge on a crowded page, against comparing every pair as the rules read.
#include <benchmark/benchmark.h>

#include <stdexcept>

#include "BenchDocuments.h"
#include "PlainMerge.h"
#include "model/AnnotationsEnvelope.h"
#include "model/AnnotationsMerge.h"

namespace kestrin::bench {
namespace {

const MergeInputs& inputs() {
    // The initializer runs once, on the first call, which each benchmark makes before its timed
    // loop. Both merges run here on the same inputs, so the timings below compare two
    // implementations that gave equal results.
    static const MergeInputs in = [] {
        MergeInputs made = largeMergeInputs(20000, 2000);
        const MergeResult fast = mergePageMaps(made.base, made.server, made.local);
        const MergeResult plain = testing::plainMergePageMaps(made.base, made.server, made.local);
        // The counts are compared along with the merged pages, because BM_MergeIndexed reports
        // them as counters.
        if (fast.merged != plain.merged || fast.preservedTeamItems != plain.preservedTeamItems ||
            fast.removedByColleagues != plain.removedByColleagues) {
            throw std::logic_error("indexed and plain merges disagree");
        }
        return made;
    }();
    return in;
}

void BM_MergeIndexed(benchmark::State& state) {
    const MergeInputs& in = inputs();
    for (auto _ : state) {
        benchmark::DoNotOptimize(mergePageMaps(in.base, in.server, in.local));
    }
    // Merged once more outside the loop, because the timed results are discarded and the counters
    // need one.
    const MergeResult result = mergePageMaps(in.base, in.server, in.local);
    state.counters["added"] = static_cast<double>(result.preservedTeamItems);
    state.counters["removed"] = static_cast<double>(result.removedByColleagues);
}
BENCHMARK(BM_MergeIndexed)->Unit(benchmark::kMillisecond);

void BM_MergePlainRules(benchmark::State& state) {
    const MergeInputs& in = inputs();
    for (auto _ : state) {
        benchmark::DoNotOptimize(testing::plainMergePageMaps(in.base, in.server, in.local));
    }
}
// The count is fixed at two, so the library does not choose how often to repeat the slow pairwise
// merge.
BENCHMARK(BM_MergePlainRules)->Unit(benchmark::kMillisecond)->Iterations(2);

// The whole operation as the app calls it: reading the base and server documents included.
void BM_ThreeWayMergeFromDocuments(benchmark::State& state) {
    // Serializing happens before the loop, so the timing covers reading the two documents and
    // merging, but not writing them. The local side is passed as a page map and needs no reading.
    const MergeInputs& in = inputs();
    const std::string base = AnnotationsEnvelope::serialize(in.base);
    const std::string server = AnnotationsEnvelope::serialize(in.server);
    for (auto _ : state) {
        benchmark::DoNotOptimize(AnnotationsEnvelope::threeWayMerge(base, server, in.local));
    }
    // Only the two documents that are read count here: 3,000,000 and 4,000,000 bytes would show as
    // 7.
    state.counters["docMB"] = static_cast<double>(base.size() + server.size()) / 1e6;
}
BENCHMARK(BM_ThreeWayMergeFromDocuments)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrin::bench
