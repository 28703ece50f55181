// How long the editor holds up the main thread while page images are made: the dense A1 sheet
// of the corpus opened, then every page of a six-page set turned, each run until the page's
// image has landed. Reported: the longest the main thread went without running a 1 ms timer,
// and the time until each image landed (which a worker spends rendering).
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>

#include "BenchApp.h"
#include "TestFiles.h"
#include "app/editor/DrawingEditorController.h"

namespace kestrin::bench {
namespace {

DrawingRecord onDevice(const std::string& corpusFile) {
    DrawingRecord drawing;
    drawing.id = 1;
    drawing.localId = "bench";
    drawing.name = "bench";
    drawing.localFilePath = (testing::corpusDir() / "pdf" / corpusFile).string();
    drawing.annotationsData = "{}";
    return drawing;
}

// Runs the event loop until the current page's image has landed, keeping the longest gap
// between two runs of a 1 ms timer; gives the milliseconds it took.
double untilImage(app::DrawingEditorController& editor, qint64& longestGap) {
    QElapsedTimer total;
    total.start();
    QElapsedTimer gap;
    gap.start();
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        longestGap = std::max(longestGap, gap.restart());
        if (!editor.pageImagePending()) loop.quit();
    });
    tick.start();
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    loop.exec();
    return static_cast<double>(total.nsecsElapsed()) / 1e6;
}

void BM_PageImagesOffTheMainThread(benchmark::State& state) {
    ensureBenchApp();
    qint64 longestStall = 0;
    double sheetReady = 0;
    double pagesReady = 0;
    for (auto _ : state) {
        app::DrawingEditorController editor;
        QElapsedTimer call;
        call.start();
        editor.load(onDevice("test_5001.pdf"), 7);
        longestStall = std::max(longestStall, call.elapsed());
        sheetReady = untilImage(editor, longestStall);

        call.restart();
        editor.load(onDevice("multipage.pdf"), 7);
        longestStall = std::max(longestStall, call.elapsed());
        pagesReady = untilImage(editor, longestStall);
        for (int page = 2; page <= 6; ++page) {
            call.restart();
            editor.nextPage();
            longestStall = std::max(longestStall, call.elapsed());
            pagesReady += untilImage(editor, longestStall);
        }
    }
    state.counters["longest_main_thread_stall_ms"] = static_cast<double>(longestStall);
    state.counters["a1_sheet_image_ms"] = sheetReady;
    state.counters["six_pages_images_ms"] = pagesReady;
}
BENCHMARK(BM_PageImagesOffTheMainThread)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace kestrin::bench
