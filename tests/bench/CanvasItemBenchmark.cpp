// The editor's canvas item on a busy page: 5,000 markups (or ten times as many) over the
// fixtures' plan, shown at 1280 × 800. Frames are painted by the real item into an image through
// QPainter, as Qt Quick's software scene graph paints a painted item: while the engineer drags the
// selected element (the frame alone, and the drag event with its frame), and after a zoom step,
// which redraws everything.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BenchApp.h"
#include "TestFiles.h"
#include "app/editor/DrawingEditorController.h"
#include "app/editor/EditorCanvasItem.h"
#include "editor/EditorDocument.h"
#include "editor/ViewTransform.h"
#include "model/AnnotationsEnvelope.h"
#include "model/PinCatalog.h"

namespace kestrin::bench {
namespace {

const QSizeF kCanvas(1280, 800);

// The elements the benchmark drags sit alone in the page's top-left corner, each last in its
// list; these are page points on them.
constexpr editor::PagePoint kOnShape{90, 60};
constexpr editor::PagePoint kOnPin{190, 140};
constexpr editor::PagePoint kOnText{40, 145};

// `times` × 1,500 pins of every catalogue kind with captions, 1,000 labels, 2,500 lines,
// rectangles, circles, triangles, arrows and pen strokes, over the 1200 × 900 page of the plan.
PageMap busyPlan(int times) {
    std::mt19937_64 rng(1280);
    auto uniform = [&](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(rng);
    };
    auto somewhere = [&] {
        for (;;) {
            const editor::PagePoint p{uniform(10, 1190), uniform(10, 890)};
            if (p.x > 240 || p.y > 190) return p;  // the corner stays clear
        }
    };
    std::vector<std::string> kinds;
    for (const auto& category : PinCatalog::categories()) {
        for (const auto& item : category.items) kinds.push_back(item.name);
    }
    const char* const colours[] = {"#ff3b30", "#007aff", "#34c759", "#ff9500", "#af52de"};
    PageAnnotations page;
    for (int i = 0; i < 1500 * times; ++i) {
        PinAnnotation pin;
        const auto p = somewhere();
        pin.x = p.x;
        pin.y = p.y;
        pin.baseType = kinds[static_cast<std::size_t>(i) % kinds.size()];
        pin.type = "D-" + std::to_string(i + 1);
        pin.color = colours[i % 5];
        page.pins.push_back(pin);
    }
    for (int i = 0; i < 1000 * times; ++i) {
        TextAnnotation text;
        const auto p = somewhere();
        text.x = p.x;
        text.y = p.y;
        text.text =
            i % 6 == 0 ? "Tray\nL" + std::to_string(i % 4 + 1) : "Riser " + std::to_string(i);
        text.color = colours[i % 5];
        text.borderColor = text.color;
        if (i % 3 == 0) text.bgColor = "#ffffff";
        text.hasBorder = i % 4 != 0;
        text.fontSize = 10 + i % 3 * 4;
        page.texts.push_back(text);
    }
    const char* const types[] = {"line", "line", "rect", "circle", "arrow", "triangle", "line"};
    for (int i = 0; i < 2500 * times; ++i) {
        ShapeAnnotation s;
        const auto a = somewhere();
        s.color = colours[i % 5];
        s.lineWidth = i % 3 == 0 ? 5 : 2;
        if (i % 8 == 0) {
            s.type = "pen";
            std::vector<Point2D> points;
            editor::PagePoint p = a;
            for (int k = 0; k < 16; ++k) {
                points.push_back({p.x, p.y});
                p = {p.x + uniform(-8, 8), p.y + uniform(-8, 8)};
            }
            s.points = points;
        } else {
            s.type = types[i % 7];
            s.x = a.x;
            s.y = a.y;
            s.x2 = a.x + uniform(-90, 90);
            s.y2 = a.y + uniform(-70, 70);
            s.fill = i % 5 == 0;
            if (i % 11 == 0) s.rotation = 20;
        }
        page.shapes.push_back(s);
    }
    ShapeAnnotation room;
    room.type = "rect";
    room.x = 40;
    room.y = 30;
    room.x2 = 140;
    room.y2 = 90;
    page.shapes.push_back(room);
    PinAnnotation pin;
    pin.x = kOnPin.x;
    pin.y = kOnPin.y;
    pin.baseType = "Smoke Detector";
    pin.type = "SD 1";
    page.pins.push_back(pin);
    TextAnnotation text;
    text.x = 20;
    text.y = 150;
    text.text = "Riser 1";
    page.texts.push_back(text);
    return {{1, page}};
}

DrawingRecord busyDrawing(int times) {
    static std::map<int, std::string> documents;
    auto [stored, made] = documents.try_emplace(times);
    if (made) stored->second = AnnotationsEnvelope::serialize(busyPlan(times));
    const std::string& document = stored->second;
    DrawingRecord drawing;
    drawing.name = "Busy plan";
    drawing.localFilePath = (testing::fixturesDir() / "replay" / "plan.pdf").string();
    drawing.annotationsData = document;
    return drawing;
}

struct CanvasBench {
    explicit CanvasBench(int times = 1) {
        ensureBenchApp();
        controller.load(busyDrawing(times), 7);
        item.setSize(kCanvas);
        item.setController(&controller);
    }

    void frame() {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        item.paint(&painter);
    }

    QPointF onCanvas(editor::PagePoint p) const {
        const editor::CanvasPoint c =
            editor::computeViewTransform(controller.state(), {kCanvas.width(), kCanvas.height()})
                .toCanvas(p);
        return {c.x, c.y};
    }

    app::DrawingEditorController controller;
    app::EditorCanvasItem item;
    QImage image{kCanvas.toSize(), QImage::Format_ARGB32_Premultiplied};
};

// range(0): the dragged element (shape, pin, text); range(1): 1 times the drag event too;
// range(2): thousands of markups on the page.
void BM_CanvasItemFrameWhileDragging(benchmark::State& bench) {
    CanvasBench canvas(static_cast<int>(bench.range(2) / 5));
    const editor::ElementKind kinds[] = {editor::ElementKind::shape, editor::ElementKind::pin,
                                         editor::ElementKind::text};
    const editor::PagePoint on[] = {kOnShape, kOnPin, kOnText};
    const bool withEvent = bench.range(1) == 1;
    bench.SetLabel(std::string(editor::elementKindName(kinds[bench.range(0)])) +
                   (withEvent ? " dragged, event + frame" : " dragged, frame") + ", " +
                   std::to_string(bench.range(2)) + "k markups");
    canvas.controller.chooseTool("select");
    const QPointF start = canvas.onCanvas(on[bench.range(0)]);
    canvas.controller.dragChanged(start, start, kCanvas);
    const auto* selected = canvas.controller.state().selection.selectedElement
                               ? &*canvas.controller.state().selection.selectedElement
                               : nullptr;
    if (selected == nullptr || selected->kind != kinds[bench.range(0)]) {
        bench.SkipWithError("the drag did not pick the element");
        return;
    }
    double step = 30;
    canvas.controller.dragChanged(start, start + QPointF(step, 8), kCanvas);
    canvas.frame();
    for (auto _ : bench) {
        step = -step;
        if (!withEvent) bench.PauseTiming();
        canvas.controller.dragChanged(start, start + QPointF(step, 8), kCanvas);
        if (!withEvent) bench.ResumeTiming();
        canvas.frame();
        if (canvas.item.layersDrawnLastFrame() != 0)
            bench.SkipWithError("a cached layer was redrawn");
        benchmark::DoNotOptimize(canvas.image.constBits());
    }
    canvas.controller.dragEnded(start, start + QPointF(step, 8), kCanvas);
}
BENCHMARK(BM_CanvasItemFrameWhileDragging)
    ->ArgsProduct({{0, 1, 2}, {0, 1}, {5, 50}})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A zoom step (Ctrl+wheel) changes the view, and a tap selects a markup: every cached layer is
// drawn again. range(0) 0: the frame after the change, which shows the layers at hand moved to
// the new view while a worker draws them again; 1: until the frame that shows them drawn again.
// range(1) 0: a zoom step; 1: a markup selected and deselected in turn; 2: a pin's delete
// undone (the undo changes the markups, so its frame draws them at once).
void BM_CanvasItemFullRedraw(benchmark::State& bench) {
    CanvasBench canvas;
    const bool untilSharp = bench.range(0) == 1;
    const bool selecting = bench.range(1) == 1;
    const bool undoing = bench.range(1) == 2;
    bench.SetLabel(std::string(undoing     ? "delete undone"
                               : selecting ? "selection"
                                           : "zoom") +
                   (untilSharp ? ", until drawn again" : ", frame after the change"));
    canvas.controller.chooseTool("select");
    canvas.frame();
    canvas.item.waitForLayers();
    canvas.frame();
    double factor = 1.05;
    bool selected = false;
    const QPointF onPin = canvas.onCanvas(kOnPin);
    const QPointF away = canvas.onCanvas({230, 20});
    for (auto _ : bench) {
        bench.PauseTiming();
        if (undoing) {
            // A pin deleted untimed, its delete undone timed: the undo brings back a markup
            // that no picture shows, so its frame draws at once.
            canvas.controller.chooseTool("select");
            canvas.controller.dragChanged(onPin, onPin, kCanvas);
            canvas.controller.dragEnded(onPin, onPin, kCanvas);
            canvas.controller.deleteSelection();
            canvas.frame();
            canvas.item.waitForLayers();
            canvas.frame();
            canvas.controller.undo();
        } else if (selecting) {
            const QPointF at = selected ? away : onPin;
            canvas.controller.dragChanged(at, at, kCanvas);
            canvas.controller.dragEnded(at, at, kCanvas);
            selected = !selected;
        } else {
            canvas.controller.pinchChanged(factor);
            canvas.controller.pinchEnded();
            factor = 1 / factor;
        }
        bench.ResumeTiming();
        canvas.frame();
        if (canvas.item.layersDrawnLastFrame() == 0 && !canvas.item.layersDrawingInBackground())
            bench.SkipWithError("nothing was drawn again");
        if (untilSharp) {
            canvas.item.waitForLayers();
            canvas.frame();
        } else {
            bench.PauseTiming();
            canvas.item.waitForLayers();
            canvas.frame();
            bench.ResumeTiming();
        }
        benchmark::DoNotOptimize(canvas.image.constBits());
    }
}
BENCHMARK(BM_CanvasItemFullRedraw)
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// An edit frame: the markup the engineer selected deleted (range(1) 0), or that delete undone
// (1), and the frame after it, which shows the markups as they now are. range(0) 0: the room
// outline, last of the shapes (texts and pins are drawn after it); 1: the last pin;
// range(2): thousands of markups on the page.
void BM_CanvasItemEditFrame(benchmark::State& bench) {
    const bool onShape = bench.range(0) == 0;
    const bool undoing = bench.range(1) == 1;
    CanvasBench canvas(static_cast<int>(bench.range(2) / 5));
    bench.SetLabel(std::string(onShape ? "shape " : "pin ") +
                   (undoing ? "delete undone" : "deleted") + ", " + std::to_string(bench.range(2)) +
                   "k markups");
    const QPointF on = canvas.onCanvas(onShape ? kOnShape : kOnPin);
    const auto markups = [&] {
        const PageAnnotations& page = editor::activePageView(canvas.controller.state());
        return page.shapes.size() + page.texts.size() + page.pins.size();
    };
    const std::size_t all = markups();
    canvas.controller.chooseTool("select");
    canvas.frame();
    canvas.item.waitForLayers();
    for (auto _ : bench) {
        bench.PauseTiming();
        canvas.controller.dragChanged(on, on, kCanvas);
        canvas.controller.dragEnded(on, on, kCanvas);
        if (!canvas.controller.state().selection.selectedElement) {
            bench.SkipWithError("the tap did not select the markup");
            break;
        }
        canvas.frame();
        canvas.item.waitForLayers();
        canvas.frame();
        if (undoing) {
            canvas.controller.deleteSelection();
            canvas.frame();
            canvas.item.waitForLayers();
            canvas.frame();
        }
        bench.ResumeTiming();
        if (undoing) {
            canvas.controller.undo();
        } else {
            canvas.controller.deleteSelection();
        }
        canvas.frame();
        bench.PauseTiming();
        if (markups() != (undoing ? all : all - 1)) {
            bench.SkipWithError("the edit did not change the page");
            break;
        }
        if (canvas.item.layersDrawingInBackground()) {
            bench.SkipWithError("the edit's frame showed pictures of the markups as they were");
            break;
        }
        benchmark::DoNotOptimize(canvas.image.constBits());
        if (!undoing) canvas.controller.undo();
        canvas.frame();
        canvas.item.waitForLayers();
        bench.ResumeTiming();
    }
}
BENCHMARK(BM_CanvasItemEditFrame)
    ->ArgsProduct({{0, 1}, {0, 1}, {5, 50}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace kestrin::bench
