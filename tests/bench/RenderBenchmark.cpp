// Page images of the corpus's large vector sheets beside pdftoppm and mutool on the same pages,
// and the export of a 10-page A1 drawing with 500 markups a page (its annotations should take
// at most 5 % of the time the pages take to render, BM_RenderA1SetPages, and add at most
// 200 KB a page).
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <QFileInfo>

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "BenchApp.h"
#include "TestFiles.h"
#include "services/pdf/BlueprintPdfEngine.h"

namespace kestrin::bench {
namespace {

// The CAD-like sheets of the corpus, each rendered on its first page.
const char* const kSheets[] = {"issue12810.pdf", "issue14497.pdf", "test_3569.pdf",
                               "test-3143.pdf",  "test_5001.pdf",  "vector.pdf"};

// The index is not checked: it must be 0 to 5, the positions in kSheets.
std::string sheetPath(int index) {
    return (testing::corpusDir() / "pdf" / kSheets[index]).string();
}

// Created on first use and not removed here, so later runs find the same folder and write over
// files of the same name.
const std::string& scratch() {
    static const std::string dir = [] {
        const auto path = std::filesystem::temp_directory_path() / "kestrin-bench";
        std::filesystem::create_directories(path);
        return path.string();
    }();
    return dir;
}

void BM_RenderSheet(benchmark::State& state) {
    ensureBenchApp();
    const QString file = QString::fromStdString(sheetPath(static_cast<int>(state.range(0))));
    state.SetLabel(kSheets[state.range(0)]);
    for (auto _ : state) {
        auto page = services::BlueprintPdfEngine::renderPageImage(file, 1, 1.0);
        if (!page) state.SkipWithError("no image");
        benchmark::DoNotOptimize(page);
    }
}

// The time includes the shell that std::system starts as well as the tool itself. Any exit status
// but 0 marks the run as failed, since a tool that stopped early would look fast.
void runTool(benchmark::State& state, const std::string& command) {
    state.SetLabel(kSheets[state.range(0)]);
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) state.SkipWithError(("failed: " + command).c_str());
    }
}

// Both write PNM, so no one pays for PNG encoding; both start a process, as a page render
// of ours opens its file.
void BM_Pdftoppm(benchmark::State& state) {
    // At 144 dpi a point becomes two pixels, and -f 1 -l 1 keeps to the first page. The last
    // argument is a prefix to which pdftoppm adds the page number and extension, whereas mutool's
    // -o below names the whole file.
    runTool(state, "pdftoppm -r 144 -f 1 -l 1 '" + sheetPath(static_cast<int>(state.range(0))) +
                       "' '" + scratch() + "/pdftoppm' 2>/dev/null");
}

void BM_Mutool(benchmark::State& state) {
    runTool(state, "mutool draw -q -r 144 -F pnm -o '" + scratch() + "/mutool.pnm' '" +
                       sheetPath(static_cast<int>(state.range(0))) + "' 1 2>/dev/null");
}

// DenseRange includes both ends, so 0 to 5 gives one run per entry of kSheets. A sheet added to
// the list needs the upper bound raised here and in the two lines below.
BENCHMARK(BM_RenderSheet)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pdftoppm)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mutool)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

// A 10-page A1 drawing set with CAD-like line work and room labels.
const QString& a1DrawingSet() {
    static const QString path = [] {
        // Drawing text needs the application object for its fonts, so this comes before the
        // painter.
        ensureBenchApp();
        const QString file = QString::fromStdString(scratch()) + "/a1-set.pdf";
        QPdfWriter writer(file);
        // At 72 dpi one painter unit is one point, so the coordinates drawn below match the 1684 x
        // 2384 page size.
        writer.setResolution(72);
        const QSizeF a1(1684, 2384);
        writer.setPageSize(QPageSize(a1, QPageSize::Point, {}, QPageSize::ExactMatch));
        writer.setPageMargins({0, 0, 0, 0});
        QPainter painter(&writer);
        // A fixed seed keeps the line work comparable from run to run.
        std::mt19937 rng(11);
        std::uniform_real_distribution<double> x(40, a1.width() - 40), y(40, a1.height() - 40);
        for (int page = 0; page < 10; ++page) {
            // The writer already starts on a page; calling newPage for the first one too would
            // leave a blank sheet in front.
            if (page > 0) writer.newPage();
            painter.setPen(QPen(Qt::black, 0.5));
            for (int i = 0; i < 4000; ++i)
                painter.drawLine(QPointF(x(rng), y(rng)), QPointF(x(rng), y(rng)));
            painter.setFont(QFont("DejaVu Sans", 8));
            for (int i = 0; i < 300; ++i)
                painter.drawText(QPointF(x(rng), y(rng)), "Room " + QString::number(i));
        }
        // On return the painter is destroyed before the writer, which finishes the PDF before a
        // caller can open the path.
        return file;
    }();
    return path;
}

// 500 markups a page: 200 pins, 150 shapes and 150 texts. With `unique`, no two markups of
// the set look alike (each caption and text names its page, each shape has its own size), so
// none shares its appearance with another.
PageMap markupsForA1Set(bool unique = false) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> x(0, 3368), y(0, 4768);
    PageMap pages;
    for (int page = 1; page <= 10; ++page) {
        auto& p = pages[page];
        for (int i = 0; i < 200; ++i) {
            PinAnnotation pin;
            pin.x = x(rng);
            pin.y = y(rng);
            pin.type = "D-" + std::to_string(i);
            if (unique) pin.type += "/" + std::to_string(page);
            pin.baseType = i % 2 ? "Smoke Detector" : "Power Socket";
            p.pins.push_back(pin);
        }
        for (int i = 0; i < 150; ++i) {
            ShapeAnnotation shape;
            shape.type = i % 3 == 0 ? "ruler" : (i % 3 == 1 ? "rect" : "arrow");
            shape.x = x(rng);
            shape.y = y(rng);
            shape.x2 = shape.x + 120 + (unique ? page * 0.5 + i : 0);
            shape.y2 = shape.y + 60;
            p.shapes.push_back(shape);
        }
        for (int i = 0; i < 150; ++i) {
            TextAnnotation text;
            text.x = x(rng);
            text.y = y(rng);
            text.text = "Check riser " + std::to_string(i);
            if (unique) text.text += " on sheet " + std::to_string(page);
            p.texts.push_back(text);
        }
    }
    return pages;
}

// ru_maxrss is in KiB on Linux and is the highest value since the process started. It never falls,
// so a benchmark's figure also holds the peaks of those run before it.
void reportPeakMemory(benchmark::State& state) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peakRssMB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_RenderA1SetPages(benchmark::State& state) {
    const QString& file = a1DrawingSet();
    for (auto _ : state) {
        for (int page = 1; page <= 10; ++page) {
            auto image = services::BlueprintPdfEngine::renderPageImage(file, page, 2.0);
            if (!image) state.SkipWithError("a page did not render");
            benchmark::DoNotOptimize(image);
        }
    }
    reportPeakMemory(state);
}
BENCHMARK(BM_RenderA1SetPages)->Unit(benchmark::kMillisecond)->Iterations(2);

// range(0): 0 the default export (the source's pages with the markups as annotations over
// them), 1 the raster export, 2 the markups flattened into the source's pages (--flatten),
// 3 the default export of markups that all look different. Reports the file's size beside
// the source's, and what the markups add to each page.
void BM_ExportA1Set(benchmark::State& state) {
    const QString& file = a1DrawingSet();
    const int form = static_cast<int>(state.range(0));
    const PageMap pages = markupsForA1Set(form == 3);
    const bool raster = form == 1;
    const char* const labels[] = {"annotations", "raster", "flattened", "annotations, unique"};
    state.SetLabel(labels[form]);
    std::optional<QString> written;
    for (auto _ : state) {
        const auto result = services::BlueprintPdfEngine::exportAnnotatedPdf(
            file, "A1 set", pages, 50.0, QString::fromStdString(scratch()),
            {.form = raster ? services::ExportForm::raster : services::ExportForm::vector,
             .flattenMarkups = form == 2});
        if (!result.filePath) state.SkipWithError(result.error.toStdString().c_str());
        written = result.filePath;
    }
    if (written) {
        const double fileBytes = static_cast<double>(QFileInfo(*written).size());
        const double sourceBytes = static_cast<double>(QFileInfo(file).size());
        state.counters["fileMB"] = fileBytes / 1e6;
        state.counters["sourceMB"] = sourceBytes / 1e6;
        state.counters["addedKBPerPage"] = (fileBytes - sourceBytes) / 10 / 1e3;
    }
    reportPeakMemory(state);
}
BENCHMARK(BM_ExportA1Set)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace kestrin::bench
