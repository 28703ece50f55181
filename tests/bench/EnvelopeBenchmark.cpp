// Reading and writing a 10 MB document, next to the JSON library's own parse of the bytes.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "BenchDocuments.h"
#include "model/AnnotationsEnvelope.h"

namespace kestrin::bench {
namespace {

// Generated on the first call and kept for the whole process, so every benchmark here works on the
// same bytes. Callers reach it before their timed loop, which keeps the generation out of the
// measurements.
const std::string& document() {
    static const std::string doc = largeDocument(10'000'000);
    return doc;
}

void setBytes(benchmark::State& state) {
    // Counts the input document once per iteration, for serializing too, so the three rates share
    // one basis.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(document().size()));
}

void BM_JsonLibraryParseOnly(benchmark::State& state) {
    const std::string& doc = document();
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(doc));
    setBytes(state);
}
BENCHMARK(BM_JsonLibraryParseOnly)->Unit(benchmark::kMillisecond);

void BM_EnvelopeParse(benchmark::State& state) {
    const std::string& doc = document();
    // This extra parse stays outside the timing. It supplies the page counter and stops the run
    // when nothing was read, since timing an empty result would look misleadingly fast.
    const std::size_t pages = AnnotationsEnvelope::parse(doc).size();
    if (pages == 0) state.SkipWithError("the document read as no pages");
    for (auto _ : state) benchmark::DoNotOptimize(AnnotationsEnvelope::parse(doc));
    setBytes(state);
    state.counters["pages"] = static_cast<double>(pages);
}
BENCHMARK(BM_EnvelopeParse)->Unit(benchmark::kMillisecond);

void BM_EnvelopeSerialize(benchmark::State& state) {
    const PageMap map = AnnotationsEnvelope::parse(document());
    for (auto _ : state) benchmark::DoNotOptimize(AnnotationsEnvelope::serialize(map));
    setBytes(state);
}
BENCHMARK(BM_EnvelopeSerialize)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrin::bench
