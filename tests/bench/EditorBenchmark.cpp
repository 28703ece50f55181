// The editor under load: one drag event of the line tool with the preview the canvas computes
// for it, on a page of 2,000 lines, one whole canvas frame of a page with 5,000 markups
// painted through QPainter, and the unsaved-changes check on that page. The dense cluster that only
// the loop search's budget bounds is measured in LineLoopsBenchmark.cpp.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "BenchApp.h"
#include "app/editor/LayeredCanvasPainter.h"
#include "canvas/CanvasRenderer.h"
#include "editor/EditorDocument.h"
#include "editor/EditorHost.h"
#include "editor/Gestures.h"
#include "editor/LineLoops.h"
#include "editor/SavedCopy.h"
#include "editor/ViewTransform.h"
#include "model/PinCatalog.h"
#include "services/drawing/QtGraphicsContext.h"
#include "services/drawing/QtTextMetrics.h"

namespace kestrin::bench {
namespace {

using editor::DragEvent;
using editor::EditorState;
using editor::PagePoint;
using editor::SizeValue;

constexpr SizeValue kCanvas{1200, 900};

// The real text metrics, no blueprint file, and a long press that never comes due: the
// benchmarks never wait.
class BenchEditorHost final : public editor::EditorHost {
public:
    const render::TextMeasurer& textMeasurer() const override { return metrics_; }
    int pdfPageCount(const std::string&) override { return 0; }
    editor::PageImageOffer requestPageImage(const std::string&, std::int64_t) override {
        return {};
    }
    std::optional<std::int64_t> currentUserId() const override { return 7; }
    void setStatusMessage(const std::string&) override {}
    std::uint64_t scheduleDelayed(double, std::function<void()> action) override {
        pending_[next_] = std::move(action);
        return next_++;
    }
    void cancelDelayed(std::uint64_t token) override { pending_.erase(token); }

private:
    services::QtTextMetrics metrics_;
    std::map<std::uint64_t, std::function<void()>> pending_;
    std::uint64_t next_ = 1;
};

// Gives the page its size in points without a raster: QtGraphicsContext paints no image of
// another kind, so a frame costs the markups alone.
class PageOfSize final : public render::DrawableImage {
public:
    explicit PageOfSize(render::Size size) : size_(size) {}
    render::Size sizeInPoints() const override { return size_; }

private:
    render::Size size_;
};

EditorState editorOnPage(render::Size pageSize, PageAnnotations page) {
    EditorState state = editor::makeEditorState(DrawingRecord{});
    state.document.pageImage = std::make_shared<PageOfSize>(pageSize);
    editor::storePage(state, std::move(page));
    return state;
}

ShapeAnnotation shapeOf(const std::string& type, PagePoint a, PagePoint b) {
    ShapeAnnotation s;
    s.type = type;
    s.x = a.x;
    s.y = a.y;
    s.x2 = b.x;
    s.y2 = b.y;
    return s;
}

// ---- One drag event of the line tool ----------------------------------------------------

struct LineDrag {
    PagePoint start;    // page points
    PagePoint current;  // where the timed event puts the finger
};

struct LinePage {
    PageAnnotations page;
    LineDrag closesRoom;   // the fourth wall of a room drawn with three
    LineDrag snapsToWall;  // ends on a wall's end without closing anything
    LineDrag inOpenSpace;  // nothing near either end
};

// A 4000 × 3000 sheet: rows of rooms outlined wall by wall, whose corners only nearly meet as
// hand-drawn ones do and lie within the corner tolerance of their neighbours' (a block of
// rooms, which is what gives the loop search work), then loose lines up to 2,000.
LinePage lineSheet() {
    std::mt19937_64 rng(42);
    auto uniform = [&](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(rng);
    };
    auto jitter = [&](PagePoint p) {
        return PagePoint{p.x + uniform(-4, 4), p.y + uniform(-4, 4)};
    };
    LinePage sheet;
    auto& shapes = sheet.page.shapes;
    for (int room = 0; room < 300; ++room) {
        const PagePoint a{200 + 240.0 * (room % 15), 150 + 130.0 * (room / 15)};
        const double w = uniform(150, 220);
        const double h = uniform(80, 115);
        const PagePoint corners[] = {a, {a.x + w, a.y}, {a.x + w, a.y + h}, {a.x, a.y + h}};
        const int sides = room == 137 ? 3 : 4;
        for (int side = 0; side < sides; ++side) {
            shapes.push_back(
                shapeOf("line", jitter(corners[side]), jitter(corners[(side + 1) % 4])));
        }
        if (room == 137) sheet.closesRoom = {jitter(corners[3]), jitter(corners[0])};
    }
    // From the margin left of the rooms to just off the end of a wall of the second row.
    const ShapeAnnotation& wall = shapes[4 * 16];
    sheet.snapsToWall = {{60, 900}, {wall.x2 + 20, wall.y2 + 15}};
    while (shapes.size() < 2000) {
        const PagePoint p{uniform(0, 4000), uniform(2900, 3000)};
        shapes.push_back(shapeOf("line", p, {p.x + uniform(-300, 300), p.y + uniform(-40, 40)}));
    }
    sheet.inOpenSpace = {{3900, 60}, {3600, 90}};
    return sheet;
}

const LinePage& linePage() {
    static const LinePage sheet = lineSheet();
    return sheet;
}

struct LinePreview {
    std::optional<editor::ClosableLineLoop> loop;
    std::optional<PagePoint> snap;
};

// What the canvas's preview asks for the drag's current event, on the page as a frame reads it.
LinePreview linePreview(const EditorState& state) {
    const PageAnnotations& page = editor::activePageView(state);
    const PagePoint s = *state.gesture.dragStartCanvasPt;
    const PagePoint e = *state.gesture.dragCurrentCanvasPt;
    return {editor::findClosableLineLoop(page.shapes, s, e, editor::kLineLoopCornerTolerance,
                                         editor::kLineLoopCloseTolerance, editor::kNoExcludedShape),
            editor::findNearestLineEndpoint(page.shapes, e, editor::kLineEndpointSnapDistance, s)};
}

void BM_DragEventOnLinePage(benchmark::State& bench) {
    ensureBenchApp();
    const LinePage& sheet = linePage();
    const int scenario = static_cast<int>(bench.range(0));
    const LineDrag drag = scenario == 0   ? sheet.closesRoom
                          : scenario == 1 ? sheet.snapsToWall
                                          : sheet.inOpenSpace;
    bench.SetLabel(scenario == 0   ? "closes a room"
                   : scenario == 1 ? "snaps to a wall"
                                   : "open space");
    BenchEditorHost host;
    EditorState state = editorOnPage({4000, 3000}, sheet.page);
    state.style.activeTool = DrawingTool::line;
    const editor::ViewTransform view = editor::computeViewTransform(state, kCanvas);
    const editor::CanvasPoint start = view.toCanvas(drag.start);
    const editor::CanvasPoint current = view.toCanvas(drag.current);
    const DragEvent event{start, current, {current.x - start.x, current.y - start.y}};
    editor::dragChanged(state, host, {start, start, {0, 0}}, view);
    editor::dragChanged(state, host, event, view);
    const LinePreview check = linePreview(state);
    if (check.loop.has_value() != (scenario == 0) || check.snap.has_value() != (scenario != 2)) {
        bench.SkipWithError("the sheet lost its scenario");
    }

    for (auto _ : bench) {
        editor::dragChanged(state, host, event, view);
        LinePreview preview = linePreview(state);
        benchmark::DoNotOptimize(preview);
    }
}
BENCHMARK(BM_DragEventOnLinePage)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// ---- One canvas frame -------------------------------------------------------------------

// 5,000 markups over a 3000 × 2000 sheet: device pins of every catalogue kind with captions,
// labels (some filled, some on two lines), lines, rectangles, circles, arrows and pen strokes.
PageAnnotations sheetOf5000() {
    std::mt19937_64 rng(5000);
    auto uniform = [&](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(rng);
    };
    auto somewhere = [&] { return PagePoint{uniform(40, 2960), uniform(40, 1960)}; };
    std::vector<std::string> kinds;
    for (const auto& category : PinCatalog::categories()) {
        for (const auto& item : category.items) kinds.push_back(item.name);
    }
    const char* const palette[] = {"#ff3b30", "#007aff", "#34c759", "#ff9500", "#af52de"};
    PageAnnotations page;
    for (int i = 0; i < 1500; ++i) {
        PinAnnotation pin;
        const PagePoint p = somewhere();
        pin.x = p.x;
        pin.y = p.y;
        pin.baseType = kinds[static_cast<std::size_t>(i) % kinds.size()];
        pin.type = pin.baseType + " " + std::to_string(i / 30 + 1);
        pin.color = palette[i % 5];
        pin.scale = i % 7 == 0 ? 1.5 : 1.0;
        page.pins.push_back(pin);
    }
    for (int i = 0; i < 1000; ++i) {
        TextAnnotation text;
        const PagePoint p = somewhere();
        text.x = p.x;
        text.y = p.y;
        text.text = i % 5 == 0 ? "Cable tray\nlevel " + std::to_string(i % 4 + 1)
                               : "Check riser " + std::to_string(i);
        text.color = palette[i % 5];
        text.borderColor = text.color;
        if (i % 3 == 0) text.bgColor = "#ffffff";
        text.hasBorder = i % 4 != 0;
        text.fontSize = 12 + i % 4 * 4;
        page.texts.push_back(text);
    }
    const auto add = [&](const char* type, int count, double reach) {
        for (int i = 0; i < count; ++i) {
            const PagePoint a = somewhere();
            ShapeAnnotation s =
                shapeOf(type, a, {a.x + uniform(-reach, reach), a.y + uniform(-reach, reach)});
            s.color = palette[i % 5];
            s.fill = i % 4 == 0;
            s.lineWidth = i % 3 == 0 ? 6 : 3;
            if (i % 10 == 0) s.rotation = 30;
            page.shapes.push_back(s);
        }
    };
    add("line", 1000, 250);
    add("rect", 500, 160);
    add("circle", 400, 120);
    add("arrow", 300, 200);
    for (int i = 0; i < 300; ++i) {
        ShapeAnnotation pen = shapeOf("pen", {}, {});
        PagePoint p = somewhere();
        std::vector<Point2D> points;
        for (int k = 0; k < 24; ++k) {
            points.push_back({p.x, p.y});
            p = {p.x + uniform(-12, 12), p.y + uniform(-12, 12)};
        }
        pen.points = points;
        pen.color = palette[i % 5];
        page.shapes.push_back(pen);
    }
    return page;
}

// The busy sheet of 5,000 markups in the editor, with element 120 of the kind `bench.range(0)`
// picks (shape, pin, text) selected, and the canvas image a frame is painted into.
constexpr editor::ElementKind kSelectableKinds[] = {
    editor::ElementKind::shape, editor::ElementKind::pin, editor::ElementKind::text};

EditorState busySheetWithSelection(benchmark::State& bench, const char* labelSuffix) {
    ensureBenchApp();
    static const PageAnnotations sheet = sheetOf5000();
    EditorState state = editorOnPage({3000, 2000}, sheet);
    state.style.activeTool = DrawingTool::select;
    const editor::ElementKind kind = kSelectableKinds[bench.range(0)];
    state.selection.selectedElement = editor::SelectedElementRef{kind, 120};
    bench.SetLabel(std::string(editor::elementKindName(kind)) + labelSuffix);
    return state;
}

QImage canvasImage() {
    return QImage(static_cast<int>(kCanvas.width), static_cast<int>(kCanvas.height),
                  QImage::Format_ARGB32_Premultiplied);
}

void BM_CanvasFrame5000(benchmark::State& bench) {
    const EditorState state = busySheetWithSelection(bench, " selected");
    QImage image = canvasImage();
    for (auto _ : bench) {
        image.fill(Qt::white);
        QPainter painter(&image);
        services::QtGraphicsContext cg(painter);
        canvas::drawCanvas(cg, state, kCanvas);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_CanvasFrame5000)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The frame the canvas item paints while the engineer drags the selected element across a page
// of 5,000 markups: the runs around the element come from the layer cache, the element and the
// overlay are drawn fresh. Every iteration moves the element, as a drag event does.
void BM_CanvasFrameWhileDragging5000(benchmark::State& bench) {
    EditorState state = busySheetWithSelection(bench, " dragged");
    QImage image = canvasImage();
    app::LayeredCanvasPainter layers;
    const auto frame = [&] {
        image.fill(Qt::white);
        QPainter painter(&image);
        layers.paint(painter, state, kCanvas, 1.0, false);
    };
    frame();
    double step = 1;
    for (auto _ : bench) {
        PageAnnotations page = editor::activePageView(state);
        if (bench.range(0) == 0) page.shapes[120].x += step;
        if (bench.range(0) == 1) page.pins[120].x += step;
        if (bench.range(0) == 2) page.texts[120].x += step;
        step = -step;
        editor::storePage(state, std::move(page));
        frame();
        if (layers.runsDrawnLastFrame() != 0) bench.SkipWithError("a cached run was redrawn");
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_CanvasFrameWhileDragging5000)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A pan across the same page: the cached runs follow the view as pictures.
void BM_CanvasFrameWhilePanning5000(benchmark::State& bench) {
    ensureBenchApp();
    static const PageAnnotations sheet = sheetOf5000();
    EditorState state = editorOnPage({3000, 2000}, sheet);
    QImage image = canvasImage();
    app::LayeredCanvasPainter layers;
    const auto frame = [&] {
        image.fill(Qt::white);
        QPainter painter(&image);
        layers.paint(painter, state, kCanvas, 1.0, true);
    };
    frame();
    double step = 3;
    for (auto _ : bench) {
        state.view.panOffset.width += step;
        step = -step;
        frame();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_CanvasFrameWhilePanning5000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The check the editor makes after every operation, pans and drag events included: whether its
// markups differ from the device's copy. Equal pages are the slow case (every element compared).
void BM_UnsavedChangesCheck5000(benchmark::State& bench) {
    static const PageAnnotations sheet = sheetOf5000();
    const EditorState state = editorOnPage({3000, 2000}, sheet);
    const editor::SavedCopy saved = editor::savedCopyOfLoaded(state);
    for (auto _ : bench) {
        benchmark::DoNotOptimize(editor::hasUnsavedChanges(state, saved));
    }
}
BENCHMARK(BM_UnsavedChangesCheck5000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kestrin::bench
