// How long the editor holds up the main thread while page images are made: the dense A1 sheet
// of the corpus opened, then every page of a six-page set turned, each run until the page's
// image has landed. Reported: the longest the main thread went without running a 1 ms timer,
// and the time until each image landed (which a worker spends rendering). Then the sheet
// zoomed to 6 times its fitted size on a 1280 x 800 canvas: the time until every tile in view
// has landed, at one and at two device pixels per point, and the tiles' memory after panning
// across the whole sheet at that zoom; the same for a dense A0 sheet made for the run.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <random>
#include <string>

#include "BenchApp.h"
#include "TestFiles.h"
#include "app/editor/DrawingEditorController.h"
#include "editor/PageTiles.h"
#include "editor/ViewTransform.h"
#include "services/drawing/PageImage.h"

namespace kestrin::bench {
namespace {

DrawingRecord onDevice(const std::string& path) {
    DrawingRecord drawing;
    drawing.id = 1;
    drawing.localId = "bench";
    drawing.name = "bench";
    drawing.localFilePath = path;
    drawing.annotationsData = "{}";
    return drawing;
}

std::string corpusPdf(const std::string& name) {
    return (testing::corpusDir() / "pdf" / name).string();
}

// An A0 sheet as dense as a services layout: a fine grid, 20,000 short runs of cable and
// 4,000 labelled devices, written once per run of the benchmarks.
std::string denseA0Sheet() {
    static const QTemporaryDir folder;
    static const std::string path = [] {
        const QString file = folder.filePath(QStringLiteral("dense-a0.pdf"));
        QPdfWriter writer(file);
        writer.setPageSize(QPageSize(QPageSize::A0));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(72);
        QPainter painter(&writer);
        const QRectF sheet(0, 0, writer.width(), writer.height());
        painter.setPen(QPen(QColor(200, 200, 200), 0.3));
        for (double x = 0; x < sheet.width(); x += 12)
            painter.drawLine(QLineF(x, 0, x, sheet.height()));
        for (double y = 0; y < sheet.height(); y += 12)
            painter.drawLine(QLineF(0, y, sheet.width(), y));
        std::mt19937 random(2384);
        std::uniform_real_distribution<double> across(0, sheet.width());
        std::uniform_real_distribution<double> down(0, sheet.height());
        std::uniform_real_distribution<double> step(-40, 40);
        painter.setPen(QPen(Qt::black, 0.8));
        for (int i = 0; i < 20000; ++i) {
            const QPointF from(across(random), down(random));
            painter.drawLine(QLineF(from, from + QPointF(step(random), step(random))));
        }
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 4));
        for (int i = 0; i < 4000; ++i) {
            const QPointF at(across(random), down(random));
            painter.drawEllipse(at, 3, 3);
            painter.drawText(at + QPointF(4, 2), QStringLiteral("SD-%1").arg(i + 1));
        }
        painter.end();
        return file.toStdString();
    }();
    return path;
}

// Runs the event loop until `done` holds, checked every millisecond, keeping the longest gap
// between two checks; gives the milliseconds it took (two minutes at most).
double runUntil(const std::function<bool()>& done, qint64& longestGap) {
    QElapsedTimer total;
    total.start();
    QElapsedTimer gap;
    gap.start();
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        longestGap = std::max(longestGap, gap.restart());
        if (done()) loop.quit();
    });
    tick.start();
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    loop.exec();
    return static_cast<double>(total.nsecsElapsed()) / 1e6;
}

// Until the current page's image has landed.
double untilImage(app::DrawingEditorController& editor, qint64& longestGap) {
    return runUntil([&] { return !editor.pageImagePending(); }, longestGap);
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
        editor.load(onDevice(corpusPdf("test_5001.pdf")), 7);
        longestStall = std::max(longestStall, call.elapsed());
        sheetReady = untilImage(editor, longestStall);

        call.restart();
        editor.load(onDevice(corpusPdf("multipage.pdf")), 7);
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

constexpr editor::SizeValue kCanvas{1280, 800};

// Until the canvas shows every tile it needs.
double untilTilesSharp(app::DrawingEditorController& editor) {
    qint64 ignored = 0;
    return runUntil(
        [&] {
            const auto& state = editor.state();
            const auto* image =
                dynamic_cast<const services::PageImage*>(state.document.pageImage.get());
            if (image == nullptr) return false;
            const auto view = editor::computeViewTransform(state, kCanvas);
            const int level =
                editor::tileLevel(view.scale * editor.canvasPixelRatio(), image->density());
            const auto wanted = editor::visibleTiles(view, kCanvas, editor::pageSize(state), level,
                                                     image->density());
            return state.document.pageTiles.size() == wanted.size();
        },
        ignored);
}

// range(0): device pixels per point; range(1): 0 the A1 sheet of the corpus, 1 a dense A0.
void BM_ZoomSixToSharpTiles(benchmark::State& state) {
    ensureBenchApp();
    const double ratio = static_cast<double>(state.range(0));
    const std::string sheet = state.range(1) == 0 ? corpusPdf("test_5001.pdf") : denseA0Sheet();
    state.SetLabel(state.range(1) == 0 ? "A1 test_5001" : "dense A0");
    double sharp = 0;
    double tileMegabytes = 0;
    for (auto _ : state) {
        app::DrawingEditorController editor;
        editor.load(onDevice(sheet), 7);
        qint64 ignored = 0;
        untilImage(editor, ignored);
        editor.canvasMoved({}, QRectF(0, 0, kCanvas.width, kCanvas.height));
        editor.setCanvasPixelRatio(ratio);
        editor.zoomAbout({kCanvas.width / 2, kCanvas.height / 2}, 6);
        sharp = untilTilesSharp(editor);
        // Across the whole sheet, a canvas at a time, each place sharp before the next.
        const editor::SizeValue page = editor::pageSize(editor.state());
        const auto view = editor::computeViewTransform(editor.state(), kCanvas);
        const double across = page.width * view.scale;
        const double down = page.height * view.scale;
        editor.panBy({-view.originX, -view.originY});
        for (double y = 0; y < down; y += kCanvas.height) {
            double x = 0;
            for (; x < across; x += kCanvas.width) {
                untilTilesSharp(editor);
                editor.panBy({-kCanvas.width, 0});
            }
            editor.panBy({x, -kCanvas.height});
        }
        tileMegabytes = static_cast<double>(editor.pageTiles().bytes()) / (1 << 20);
    }
    state.counters["tiles_sharp_ms"] = sharp;
    state.counters["tile_memory_after_pan_mb"] = tileMegabytes;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["process_peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024;
}
BENCHMARK(BM_ZoomSixToSharpTiles)
    ->ArgsProduct({{1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
}  // namespace kestrin::bench
