// The export of a big drawing set: 300 A1 pages of about 1 MB each (296 MB), every page one of
// the corpus's CAD-like sheets with a scan of its own (an image of incompressible bytes, so no
// two pages share their weight), 100 markups a page. Run by `kestrin export` as a process of
// its own (kestrin_peak_rss), in the default form and flattened (--flatten). Goal: a peak
// resident set below 600 MB; a failed export or a missed goal fails the run.
#include <benchmark/benchmark.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ExportRun.h"
#include "TestFiles.h"

namespace kestrin::bench {
namespace {

constexpr int kPages = 300;
constexpr int kScanSide = 570;  // pixels; 3 bytes each: 0.97 MB a page
constexpr double kGoalBytes = 600e6;
// Pages take these in turn, page n (from 0) getting entry n % 6, so each sheet lies behind 50 of
// the 300 pages.
const char* const kSheets[] = {"issue12810.pdf", "issue14497.pdf", "test_3569.pdf",
                               "test-3143.pdf",  "test_5001.pdf",  "vector.pdf"};

// The folder has a fixed name and is not removed afterwards, so the set written by one run serves
// the next.
const std::filesystem::path& scratch() {
    static const std::filesystem::path dir = [] {
        auto path = std::filesystem::temp_directory_path() / "kestrin-bench-big-set";
        std::filesystem::create_directories(path);
        return path;
    }();
    return dir;
}

// The set, written once; empty when it could not be.
std::string writeBigSet(const std::filesystem::path& path) {
    // An existing file is taken as it is, without a look inside. After a change to the page count,
    // the scan size or the sheets, the old file has to be deleted for the change to show.
    if (std::filesystem::exists(path)) return path.string();
    try {
        // The source documents stay open until the set is written, because the forms copied from
        // them can still draw their stream data from them.
        std::vector<std::unique_ptr<QPDF>> sheets;
        for (const char* sheet : kSheets) {
            sheets.push_back(std::make_unique<QPDF>());
            sheets.back()->setSuppressWarnings(true);
            sheets.back()->processFile((testing::corpusDir() / "pdf" / sheet).c_str());
        }
        QPDF set;
        set.emptyPDF();
        std::vector<QPDFObjectHandle> forms;
        for (auto& sheet : sheets) {
            QPDFPageObjectHelper first = QPDFPageDocumentHelper(*sheet).getAllPages().at(0);
            // As a form, a page carries its own resources and can be placed on another page. It is
            // copied once per sheet, so the pages using it refer to one object and only the scans
            // add weight per page.
            forms.push_back(set.copyForeignObject(first.getFormXObjectForPage()));
        }
        // A fixed seed gives the same bytes on every run. The generator runs on from page to page,
        // so each scan differs from the one before.
        std::mt19937 rng(17);
        // One buffer of 3 × 570 × 570 = 974,700 bytes, refilled for each page; the new stream
        // takes its own copy. Its length has to match the width, height and three 8-bit channels
        // set on the image below.
        std::string scan(static_cast<std::size_t>(3 * kScanSide * kScanSide), '\0');
        const QPDFObjectHandle::Rectangle a1(0, 0, 1684, 2384);
        for (int number = 0; number < kPages; ++number) {
            for (char& byte : scan) byte = static_cast<char>(rng());
            QPDFObjectHandle image = QPDFObjectHandle::newStream(&set, scan);
            QPDFObjectHandle imageDict = image.getDict();
            imageDict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
            imageDict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
            imageDict.replaceKey("/Width", QPDFObjectHandle::newInteger(kScanSide));
            imageDict.replaceKey("/Height", QPDFObjectHandle::newInteger(kScanSide));
            imageDict.replaceKey("/ColorSpace", QPDFObjectHandle::newName("/DeviceRGB"));
            imageDict.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
            // The page starts with an empty /XObject dictionary so that the sheet and the scan can
            // be entered under the names its content stream uses.
            QPDFObjectHandle page = set.makeIndirectObject(QPDFObjectHandle::parse(
                "<< /Type /Page /MediaBox [0 0 1684 2384] /Resources << /XObject << >> >> >>"));
            QPDFObjectHandle xobjects = page.getKey("/Resources").getKey("/XObject");
            const QPDFObjectHandle& form = forms[static_cast<std::size_t>(number) % forms.size()];
            xobjects.replaceKey("/Sheet", form);
            xobjects.replaceKey("/Scan", image);
            QPDFPageObjectHelper helper(page);
            // The sheet is drawn first, then the scan over it: the matrix turns the image's unit
            // square into one of 300 points with its lower left corner at (1340, 40), so it ends
            // at (1640, 340), inside the page.
            const std::string content = helper.placeFormXObject(form, "/Sheet", a1) +
                                        "q 300 0 0 300 1340 40 cm /Scan Do Q\n";
            page.replaceKey("/Contents", QPDFObjectHandle::newStream(&set, content));
            QPDFPageDocumentHelper(set).addPage(helper, false);
        }
        // The file gets its final name only after a complete write. Otherwise an interrupted run
        // would leave a broken file that the check at the top takes for the finished set.
        const std::string partial = path.string() + ".part";
        QPDFWriter writer(set, partial.c_str());
        writer.write();
        std::filesystem::rename(partial, path);
        return path.string();
    } catch (const std::exception&) {
        return {};
    }
}

// Made at most once per process. A failure is remembered too, so both forms of the export then
// report it without another attempt.
const std::string& bigSet() {
    static const std::string path = writeBigSet(scratch() / "big-set.pdf");
    return path;
}

// 100 markups a page in page units (twice the points): 30 pins, 40 shapes and 30 texts,
// the texts naming their page.
std::string markupsDocument() {
    std::mt19937 rng(5);
    // Twice the page's 1684 × 2384 points, as the markups are in page units.
    std::uniform_real_distribution<double> x(0, 3368), y(0, 4768);
    std::string doc = R"({"pages":{)";
    for (int page = 1; page <= kPages; ++page) {
        if (page > 1) doc += ",";
        doc += "\"" + std::to_string(page) + "\":{\"shapes\":[";
        for (int i = 0; i < 40; ++i) {
            const double sx = x(rng), sy = y(rng);
            if (i > 0) doc += ",";
            // Even i gives a ruler and odd i a rect, 20 of each per page, 120 to 159 units wide.
            // Only the first corner is sure to lie on the page; the second can pass its edge.
            doc += R"({"type":")" + std::string(i % 2 ? "rect" : "ruler") + R"(","x":)" +
                   std::to_string(sx) + R"(,"y":)" + std::to_string(sy) + R"(,"x2":)" +
                   std::to_string(sx + 120 + i) + R"(,"y2":)" + std::to_string(sy + 60) +
                   R"(,"color":"#ff3b30"})";
        }
        doc += R"(],"texts":[)";
        for (int i = 0; i < 30; ++i) {
            if (i > 0) doc += ",";
            doc += R"({"x":)" + std::to_string(x(rng)) + R"(,"y":)" + std::to_string(y(rng)) +
                   R"(,"text":"Check riser )" + std::to_string(i) + " on sheet " +
                   std::to_string(page) + R"(","color":"#007aff","fontSize":24})";
        }
        doc += R"(],"pins":[)";
        for (int i = 0; i < 30; ++i) {
            if (i > 0) doc += ",";
            // The labels run from SD-0 to SD-7 and repeat within a page: with 30 pins the first
            // six occur four times and the last two three times.
            doc += R"({"x":)" + std::to_string(x(rng)) + R"(,"y":)" + std::to_string(y(rng)) +
                   R"(,"type":"SD-)" + std::to_string(i % 8) +
                   R"(","baseType":"Smoke Detector","color":"#ff3b30"})";
        }
        doc += "]}";
    }
    return doc + "}}";
}

// range(0): 0 the default export (annotations), 1 the flattened one.
void BM_ExportBigSet(benchmark::State& state) {
    const bool flatten = state.range(0) == 1;
    state.SetLabel(flatten ? "flattened" : "annotations");
    const std::string& set = bigSet();
    if (set.empty()) {
        state.SkipWithError("the 300-page set could not be written");
        return;
    }
    const std::filesystem::path doc = scratch() / "markups.json";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the export reads it.
    std::ofstream(doc) << markupsDocument();
    std::vector<std::string> args = {
        set,       "--annotations", doc.string(), "--output-dir", scratch().string(), "--name",
        "big-set", "--scale-ratio", "50"};
    if (flatten) args.push_back("--flatten");
    ExportRun run;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        run = runExport(scratch(), args);
        // With manual timing the benchmark counts just what is passed here: the wall time of the
        // whole export call, without the making of the set and the markups.
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (run.status != 0) {
            state.SkipWithError(("kestrin export failed: " + run.errors).c_str());
            return;
        }
    }
    state.counters["sourceMB"] = static_cast<double>(std::filesystem::file_size(set)) / 1e6;
    state.counters["peakRssMB"] = run.peakBytes / 1e6;
    state.counters["goalMB"] = kGoalBytes / 1e6;
    // The peak is that of the last run, which is the only one because the iterations are fixed at
    // one. Exactly 600 MB still meets the goal.
    if (run.peakBytes > kGoalBytes) {
        const std::string missed =
            "peak memory " + std::to_string(std::lround(run.peakBytes / 1e6)) + " MB, above 600 MB";
        state.SkipWithError(missed.c_str());
    }
}
BENCHMARK(BM_ExportBigSet)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace kestrin::bench
