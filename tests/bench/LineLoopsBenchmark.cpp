// One drag event of the line tool (loop preview and endpoint snapping) on a drawing of 2,000
// lines, and the loop search in a dense cluster of lines that only the work budget bounds.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "editor/LineLoops.h"

namespace kestrin::bench {
namespace {

using editor::PagePoint;

ShapeAnnotation line(PagePoint from, PagePoint to) {
    ShapeAnnotation s;
    s.type = "line";
    s.x = from.x;
    s.y = from.y;
    s.x2 = to.x;
    s.y2 = to.y;
    return s;
}

struct DragCase {
    PagePoint start;
    PagePoint current;
};

// A marked-up sheet: blocks of adjacent rooms drawn wall by wall, single rooms whose corners
// do not quite meet, cable runs and loose lines, spread over an 8000 × 6000 page.
struct LinePage {
    std::vector<ShapeAnnotation> shapes;
    DragCase closeRoom;   // closes a room drawn with three sides
    DragCase closeBlock;  // closes a room at the edge of a block of rooms
    DragCase fromRun;     // continues a cable run towards another run's end
    DragCase openSpace;   // starts where nothing is
};

LinePage drawingOf2000Lines() {
    std::mt19937_64 rng(2024);
    auto uniform = [&](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(rng);
    };
    auto jitter = [&](PagePoint p, double by) {
        return PagePoint{p.x + uniform(-by, by), p.y + uniform(-by, by)};
    };
    LinePage page;
    auto& shapes = page.shapes;

    // Six blocks of 3 × 2 rooms; the first lacks the left wall of its top-left room.
    for (int block = 0; block < 6; ++block) {
        const PagePoint origin{uniform(0, 7000), uniform(0, 5300)};
        auto corner = [&](int i, int j) {
            return PagePoint{origin.x + 300 * i, origin.y + 250 * j};
        };
        for (int j = 0; j <= 2; ++j) {
            for (int i = 0; i < 3; ++i) shapes.push_back(line(corner(i, j), corner(i + 1, j)));
        }
        for (int i = 0; i <= 3; ++i) {
            for (int j = 0; j < 2; ++j) {
                if (block == 0 && i == 0 && j == 0) {
                    page.closeBlock = {jitter(corner(0, 1), 8), jitter(corner(0, 0), 8)};
                    continue;
                }
                shapes.push_back(line(corner(i, j), corner(i, j + 1)));
            }
        }
    }
    // A hundred single rooms; the first has only three sides.
    for (int room = 0; room < 100; ++room) {
        const PagePoint a{uniform(0, 7400), uniform(0, 5400)};
        const double w = uniform(150, 600);
        const double h = uniform(150, 600);
        const PagePoint corners[] = {a, {a.x + w, a.y}, {a.x + w, a.y + h}, {a.x, a.y + h}};
        for (int side = 0; side < (room == 0 ? 3 : 4); ++side) {
            shapes.push_back(line(jitter(corners[side], 4), jitter(corners[(side + 1) % 4], 4)));
        }
        if (room == 0) page.closeRoom = {jitter(corners[3], 10), jitter(corners[0], 10)};
    }
    // 150 cable runs of six lines.
    PagePoint firstRunEnd;
    for (int run = 0; run < 150; ++run) {
        PagePoint p{uniform(0, 8000), uniform(0, 6000)};
        for (int k = 0; k < 6; ++k) {
            const PagePoint q{p.x + uniform(-400, 400), p.y + uniform(-400, 400)};
            shapes.push_back(line(p, jitter(q, 3)));
            p = q;
        }
        if (run == 0) firstRunEnd = p;
    }
    const PagePoint secondRunStart{shapes[shapes.size() - 6].x, shapes[shapes.size() - 6].y};
    page.fromRun = {firstRunEnd, jitter(secondRunStart, 20)};
    // Loose lines up to 2,000.
    while (shapes.size() < 2000) {
        const PagePoint p{uniform(0, 8000), uniform(0, 6000)};
        shapes.push_back(line(p, {p.x + uniform(-300, 300), p.y + uniform(-300, 300)}));
    }
    page.openSpace = {{-500, -500}, {-200, -300}};
    return page;
}

const LinePage& page() {
    static const LinePage made = drawingOf2000Lines();
    return made;
}

void dragEvent(benchmark::State& state, const DragCase& drag, bool expectLoop) {
    const auto& shapes = page().shapes;
    const auto check = editor::findClosableLineLoop(
        shapes, drag.start, drag.current, editor::kLineLoopCornerTolerance,
        editor::kLineLoopCloseTolerance, editor::kNoExcludedShape);
    if (check.has_value() != expectLoop) state.SkipWithError("the drawing lost its scenario");
    for (auto _ : state) {
        auto loop = editor::findClosableLineLoop(
            shapes, drag.start, drag.current, editor::kLineLoopCornerTolerance,
            editor::kLineLoopCloseTolerance, editor::kNoExcludedShape);
        auto snap = editor::findNearestLineEndpoint(shapes, drag.current,
                                                    editor::kLineEndpointSnapDistance, drag.start);
        benchmark::DoNotOptimize(loop);
        benchmark::DoNotOptimize(snap);
    }
}

void BM_LineDragClosesRoom(benchmark::State& state) {
    dragEvent(state, page().closeRoom, true);
}
void BM_LineDragClosesRoomInBlock(benchmark::State& state) {
    dragEvent(state, page().closeBlock, true);
}
void BM_LineDragFromCableRun(benchmark::State& state) {
    dragEvent(state, page().fromRun, false);
}
void BM_LineDragInOpenSpace(benchmark::State& state) {
    dragEvent(state, page().openSpace, false);
}

// 200 lines whose ends all lie within the corner tolerance of each other and of E, in a box
// `height` high. In a round cluster the search ends once nothing can beat its best loop; in a
// flat one (lines traced over one another along a wall) no ring encloses enough area, nothing
// ends the search early, and only the work budget bounds it.
std::vector<ShapeAnnotation> clusterOf200(double height) {
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> x(-20, 20);
    std::uniform_real_distribution<double> y(-height / 2, height / 2);
    std::vector<ShapeAnnotation> shapes;
    for (int i = 0; i < 200; ++i) shapes.push_back(line({x(rng), y(rng)}, {x(rng), y(rng)}));
    return shapes;
}

void loopSearchInCluster(benchmark::State& state, double height, bool expectBudgetUsed) {
    const std::vector<ShapeAnnotation> shapes = clusterOf200(height);
    const PagePoint start{0, 0};
    const PagePoint current{15, height / 4};
    const auto check =
        editor::searchClosableLineLoop(shapes, start, current, editor::kLineLoopCornerTolerance,
                                       editor::kLineLoopCloseTolerance, editor::kNoExcludedShape);
    if (check.budgetExhausted != expectBudgetUsed) state.SkipWithError("the cluster changed");
    for (auto _ : state) {
        auto loop =
            editor::findClosableLineLoop(shapes, start, current, editor::kLineLoopCornerTolerance,
                                         editor::kLineLoopCloseTolerance, editor::kNoExcludedShape);
        benchmark::DoNotOptimize(loop);
    }
}

void BM_LoopSearchDenseCluster(benchmark::State& state) {
    loopSearchInCluster(state, 40, false);
}
void BM_LoopSearchFlatClusterToBudget(benchmark::State& state) {
    loopSearchInCluster(state, 0.02, true);
}

BENCHMARK(BM_LineDragClosesRoom)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(BM_LineDragClosesRoomInBlock)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(BM_LineDragFromCableRun)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(BM_LineDragInOpenSpace)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(BM_LoopSearchDenseCluster)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_LoopSearchFlatClusterToBudget)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace
}  // namespace kestrin::bench
