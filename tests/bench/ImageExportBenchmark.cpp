// The memory an image blueprint's export takes: a 20000 x 20000 RGB scan (a PNG of a drawn
// grid) exported by `kestrin export`, run as a process of its own so that its peak resident set
// is the export's alone (kestrin_peak_rss), in the default (vector) form and flattened
// (--raster). Goal: within the decoded image (4 bytes a pixel, as Qt decodes an RGB PNG) plus
// 300 MB; a failed export or a missed goal fails the run.
#include <benchmark/benchmark.h>

#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ExportRun.h"

namespace kestrin::bench {
namespace {

constexpr int kSide = 20000;
constexpr double kDecodedBytes = 4.0 * kSide * kSide;
constexpr double kHeadroomBytes = 300e6;

const std::filesystem::path& scratch() {
    static const std::filesystem::path dir = [] {
        auto path = std::filesystem::temp_directory_path() / "kestrin-bench-image";
        std::filesystem::create_directories(path);
        return path;
    }();
    return dir;
}

// A white sheet with a blue grid every 250 pixels, written a row at a time so that this
// process never holds the image; empty when it could not be written.
std::string writeGridScan(const std::filesystem::path& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return {};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool written = false;
    if (png != nullptr && info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_compression_level(png, 3);
        png_set_IHDR(png, info, kSide, kSide, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        // A row along a grid line, and a row across the lines.
        std::vector<png_byte> lineRow(3 * kSide), sheetRow(3 * kSide, 255);
        for (int x = 0; x < kSide; ++x) {
            for (std::vector<png_byte>* row : {&lineRow, &sheetRow}) {
                if (row == &sheetRow && x % 250 >= 3) continue;
                (*row)[3 * x] = 40;
                (*row)[3 * x + 1] = 40;
                (*row)[3 * x + 2] = 160;
            }
        }
        for (int y = 0; y < kSide; ++y) {
            png_write_row(png, y % 250 < 3 ? lineRow.data() : sheetRow.data());
        }
        png_write_end(png, info);
        written = true;
    }
    png_destroy_write_struct(&png, &info);
    if (std::fclose(file) != 0) written = false;
    return written ? path.string() : std::string();
}

const std::string& gridScan() {
    static const std::string path = writeGridScan(scratch() / "grid-scan.png");
    return path;
}

// range(0): 0 the vector export, 1 the flattened one.
void BM_ExportHugeImageMemory(benchmark::State& state) {
    const bool raster = state.range(0) == 1;
    state.SetLabel(raster ? "raster" : "vector");
    const std::string& scan = gridScan();
    if (scan.empty()) {
        state.SkipWithError("the 20000 x 20000 scan could not be written");
        return;
    }
    const std::filesystem::path doc = scratch() / "markups.json";
    std::ofstream(doc) << R"({"pages":{"1":{"shapes":[{"type":"rect","x":1000,"y":1000,)"
                       << R"("x2":9000,"y2":6000,"color":"#ff0000"}]}}})";
    std::vector<std::string> args = {scan,           "--annotations",    doc.string(),
                                     "--output-dir", scratch().string(), "--name",
                                     "grid-scan"};
    if (raster) args.push_back("--raster");
    ExportRun run;
    for (auto _ : state) {
        run = runExport(scratch(), args);
        if (run.status != 0) {
            state.SkipWithError(("kestrin export failed: " + run.errors).c_str());
            return;
        }
    }
    state.counters["peakRssMB"] = run.peakBytes / 1e6;
    state.counters["goalMB"] = (kDecodedBytes + kHeadroomBytes) / 1e6;
    if (run.peakBytes > kDecodedBytes + kHeadroomBytes) {
        const std::string missed = "peak memory " +
                                   std::to_string(std::lround(run.peakBytes / 1e6)) +
                                   " MB, above the decoded image plus 300 MB";
        state.SkipWithError(missed.c_str());
    }
}
BENCHMARK(BM_ExportHugeImageMemory)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace kestrin::bench
