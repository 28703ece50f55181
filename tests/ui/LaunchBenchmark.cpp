// Speed goal of the app's start: from creating the application state to the first frame of the
// drawing list, with 500 drawings on the phone and a cached user (goal: under 1 s). Everything
// the app does at launch is in the measured time: the manifest and cached user read, the
// window, the QML screens and the list's cards; the sync it starts fails at once (no server).
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "../bench/BenchDocuments.h"
#include "AppWindowBench.h"
#include "model/DrawingRecord.h"
#include "model/User.h"

namespace kestrin::bench {
namespace {

constexpr int kDrawings = 500;

std::vector<DrawingRecord> phoneDrawings() {
    std::vector<DrawingRecord> drawings;
    for (int i = 1; i <= kDrawings; ++i) {
        DrawingRecord r = companyDrawing(i, 7);
        if (i % 3 == 0) {
            r.localFilePath = "/phone/KestrinBlueprints/plan-" + std::to_string(i) + ".pdf";
            r.syncState =
                i % 2 == 0 ? StorageSyncState::modifiedOffline : StorageSyncState::downloaded;
        }
        drawings.push_back(std::move(r));
    }
    return drawings;
}

void BM_LaunchToFirstListFrame(benchmark::State& state) {
    ensureScreensBenchApp();
    QTemporaryDir folder;
    auto client = screensBenchClient(services::AppPaths::under(folder.path()));
    client->defaults().saveLocalDrawingsManifest(phoneDrawings());
    User user;
    user.id = 5;
    user.name = "Robin Field";
    user.email = "robin@site.test";
    client->defaults().saveCachedUser(user);

    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        AppWindow app(*client);
        if (!app.window()) {
            state.SkipWithError("Main.qml did not load");
            break;
        }
        app.untilFrame([&] { return app.shown(QStringLiteral("drawingCard_0")) != nullptr; });
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
    }
    QCoro::waitFor(client->storesReady());
}
BENCHMARK(BM_LaunchToFirstListFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace kestrin::bench
