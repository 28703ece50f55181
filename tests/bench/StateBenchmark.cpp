// Speed goals of the application state on a large phone: 500 drawings whose documents hold
// 200 markups each. Start-up to a usable list (goal: under 150 ms), and a sync of the same
// 500 drawings with 50 of them modified offline (goal: under 1 s, the server not counted:
// the sync through the view model minus the same fetch alone, plus the merge on its own).
// The longest stretch the main thread was busy during a sync is reported as max_stall_ms.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "BenchApp.h"
#include "BenchClient.h"
#include "BenchDocuments.h"
#include "ScriptedHttpServer.h"
#include "app/DrawingsViewModel.h"
#include "model/AnnotationsEnvelope.h"
#include "model/DrawingRecord.h"
#include "model/JsonFields.h"
#include "protocol/StorageBlobs.h"
#include "services/network/KestrinApiClient.h"
#include "services/storage/DeviceStorage.h"
#include "services/storage/SecureStore.h"
#include "state/SyncMerge.h"

namespace kestrin::bench {
namespace {

constexpr int kDrawings = 500;
constexpr int kModifiedEvery = 10;  // 50 of the 500

// 200 markups on one page: pins, texts and lines spread over the sheet.
PageMap markups(int drawing, int extraPins) {
    PageMap pages;
    PageAnnotations& page = pages[1];
    for (int i = 0; i < 80 + extraPins; ++i) {
        PinAnnotation pin;
        pin.x = 40.0 * (i % 50) + drawing;
        pin.y = 60.0 * (i / 50) + (i >= 80 ? 5000 : 0);
        pin.type = "P-" + std::to_string(i);
        pin.baseType = "Power Socket";
        page.pins.push_back(pin);
    }
    for (int i = 0; i < 60; ++i) {
        TextAnnotation text;
        text.x = 55.0 * (i % 30);
        text.y = 3000 + 70.0 * (i / 30);
        text.text = "Riser note " + std::to_string(i);
        page.texts.push_back(text);
    }
    for (int i = 0; i < 60; ++i) {
        ShapeAnnotation line;
        line.type = i % 3 == 0 ? "ruler" : "line";
        line.x = 30.0 * i;
        line.y = 4000;
        line.x2 = 30.0 * i + 25;
        line.y2 = 4200;
        page.shapes.push_back(line);
    }
    return pages;
}

struct LargePhone {
    std::vector<DrawingRecord> manifest;  // what the phone keeps
    std::vector<DrawingRecord> server;    // what the server lists
};

const LargePhone& largePhone() {
    static const LargePhone phone = [] {
        LargePhone p;
        for (int i = 1; i <= kDrawings; ++i) {
            DrawingRecord d = companyDrawing(i, 4);
            d.scaleRatio = 56.69;
            d.annotationsData = AnnotationsEnvelope::serialize(markups(i, 0));
            DrawingRecord onServer = d;
            d.localFilePath = "/phone/KestrinBlueprints/drawing_" + std::to_string(i) + "_1.pdf";
            d.baseServerAnnotationsData = d.annotationsData;
            d.syncState = StorageSyncState::downloaded;
            if (i % kModifiedEvery == 0) {
                // Offline work on the phone, and a colleague's on the server.
                d.syncState = StorageSyncState::modifiedOffline;
                d.annotationsData = AnnotationsEnvelope::serialize(markups(i, 5));
                onServer.annotationsData = AnnotationsEnvelope::serialize(markups(i, 3));
            }
            p.manifest.push_back(std::move(d));
            p.server.push_back(std::move(onServer));
        }
        return p;
    }();
    return phone;
}

User engineer() {
    User user;
    user.id = 5;
    user.name = "Robin Field";
    user.email = "robin@site.test";
    user.companyId = 1;
    return user;
}

QByteArray projectDataAnswer() {
    Json drawings = Json::array();
    for (const DrawingRecord& d : largePhone().server) drawings.push_back(d.toJson());
    const Json answer = {{"success", true},
                         {"data",
                          {{"user", engineer().toJson()},
                           {"projects", Json::array({{{"id", 1}, {"name", "Project 1"}}})},
                           {"drawings", drawings}}}};
    const std::string text = dumpCompact(answer);
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// The large phone's manifest in the data folder `folder`, as its app left it.
void keepLargeManifest(const QString& folder, const QString& server) {
    clientOver(folder, server)->defaults().saveLocalDrawingsManifest(largePhone().manifest);
}

void BM_StartupToUsableList(benchmark::State& state) {
    ensureBenchApp();
    QTemporaryDir folder;
    const QString nothingListens = QStringLiteral("http://127.0.0.1:1");
    keepLargeManifest(folder.path(), nothingListens);
    for (auto _ : state) {
        // The app's start: the client over the stores, then the view model's construction.
        auto client = clientOver(folder.path(), nothingListens);
        auto viewModel =
            std::make_unique<app::DrawingsViewModel>(*client, appDefaults(nothingListens));
        benchmark::DoNotOptimize(viewModel->drawingList()->rowCount());
        state.PauseTiming();
        const bool restored = viewModel->drawings().size() == kDrawings;
        QCoro::waitFor(viewModel->idle());
        viewModel.reset();
        client.reset();
        if (!restored) {
            state.SkipWithError("list not restored");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["manifest_MB"] =
        static_cast<double>(protocol::encodeManifest(largePhone().manifest).size()) / 1e6;
    state.counters["document_kB"] =
        static_cast<double>(largePhone().manifest.front().annotationsData->size()) / 1e3;
}
BENCHMARK(BM_StartupToUsableList)->Unit(benchmark::kMillisecond)->Iterations(10);

// The same start-up in a process of its own, as the engineer launches the app: `kestrin
// session` starts the app's state over a data folder holding the same manifest, waits until
// nothing runs, takes a step that does nothing here (close, with no drawing open) and exits.
// Its time also holds what the start-up above does not pay again inside this process: the
// process's start and end, the libraries' and Qt's set-up.
void BM_StartupInAFreshProcess(benchmark::State& state) {
    ensureBenchApp();
    QTemporaryDir folder;
    const QString nothingListens = QStringLiteral("http://127.0.0.1:1");
    keepLargeManifest(folder.path(), nothingListens);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KESTRIN_DEFAULT_SERVER_URL"), nothingListens);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    struct Run {
        bool ran;
        std::string out;
        std::string errors;
    };
    const auto run = [&](const QStringList& steps) {
        QProcess session;
        session.setProcessEnvironment(environment);
        session.start(
            QStringLiteral(KESTRIN_TOOL_PATH),
            QStringList{QStringLiteral("session"), QStringLiteral("--data-dir"), folder.path()} +
                steps);
        const bool ran = session.waitForFinished(-1) &&
                         session.exitStatus() == QProcess::NormalExit && session.exitCode() == 0;
        return Run{ran, session.readAllStandardOutput().toStdString(),
                   session.readAllStandardError().toStdString()};
    };
    // Once, outside the measure: the process lists every drawing of the folder.
    const Run listing = run({QStringLiteral("state")});
    const auto listed = parseJsonText(listing.out);
    const Json* drawings = listed ? member(*listed, "drawings") : nullptr;
    if (!listing.ran || drawings == nullptr || drawings->size() != kDrawings) {
        state.SkipWithError(("the session did not list the drawings: " + listing.errors).c_str());
        return;
    }
    for (auto _ : state) {
        const Run started = run({QStringLiteral("close")});
        if (!started.ran) {
            state.SkipWithError(("the session failed: " + started.errors).c_str());
            break;
        }
    }
}
BENCHMARK(BM_StartupInAFreshProcess)->Unit(benchmark::kMillisecond)->Iterations(5);

// The parts of start-up and sync that the stores do: the manifest decoded and encoded, read and
// written through its file, and a settings write (the cached user), which must not pay for the
// manifest.
void BM_ManifestStoreParts(benchmark::State& state) {
    ensureBenchApp();
    QTemporaryDir folder;
    auto client = clientOver(folder.path(), QStringLiteral("http://127.0.0.1:1"));
    services::DeviceStorage& storage = client->defaults();
    const std::string blob = protocol::encodeManifest(largePhone().manifest);
    QElapsedTimer clock;
    double decodeMs = 0, encodeMs = 0, saveMs = 0, loadMs = 0, userMs = 0;
    for (auto _ : state) {
        clock.start();
        benchmark::DoNotOptimize(protocol::decodeManifest(blob));
        decodeMs += clock.nsecsElapsed() / 1e6;
        clock.start();
        benchmark::DoNotOptimize(protocol::encodeManifest(largePhone().manifest));
        encodeMs += clock.nsecsElapsed() / 1e6;
        clock.start();
        storage.saveLocalDrawingsManifest(largePhone().manifest);
        saveMs += clock.nsecsElapsed() / 1e6;
        clock.start();
        benchmark::DoNotOptimize(storage.loadLocalDrawingsManifest());
        loadMs += clock.nsecsElapsed() / 1e6;
        clock.start();
        storage.saveCachedUser(engineer());
        userMs += clock.nsecsElapsed() / 1e6;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["decode_ms"] = decodeMs / n;
    state.counters["encode_ms"] = encodeMs / n;
    state.counters["save_ms"] = saveMs / n;
    state.counters["load_ms"] = loadMs / n;
    state.counters["cached_user_ms"] = userMs / n;
}
BENCHMARK(BM_ManifestStoreParts)->Unit(benchmark::kMillisecond)->Iterations(3);

// The merge alone: 450 drawings take the server's markups, 50 run the three-way merge.
void BM_SyncMergeOf500Drawings(benchmark::State& state) {
    const LargePhone& phone = largePhone();
    for (auto _ : state) {
        benchmark::DoNotOptimize(state::mergeServerDrawings(phone.server, phone.manifest));
    }
}
BENCHMARK(BM_SyncMergeOf500Drawings)->Unit(benchmark::kMillisecond);

// The server's answer for one drawing's markups, as the sync's uploads fetch it first.
testing::ScriptedResponse drawingAnnotationAnswer(const testing::RecordedRequest& request) {
    const std::int64_t id = request.queryValue("drawing_id").toLongLong();
    for (const DrawingRecord& d : largePhone().server) {
        if (d.id != id) continue;
        const Json answer = {
            {"success", true},
            {"drawing", {{"annotations_data", d.annotationsData.value_or("")}, {"revision", 1}}}};
        const std::string text = dumpCompact(answer);
        return testing::ScriptedResponse::json(
            QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    }
    return testing::ScriptedResponse::json(R"({"success":false})", 404);
}

class SyncBench {
public:
    SyncBench() {
        server.onAction("get_project_data", testing::ScriptedResponse::json(projectDataAnswer()));
        server.onAction("get_users", testing::ScriptedResponse::json(R"({"data":[]})"));
        // The phone's offline edits go up in every sync.
        server.onAction("get_drawing_annotation", drawingAnnotationAnswer);
        server.onAction("save_annotation", testing::ScriptedResponse::json(R"({"success":true})"));
        client = clientOver(folder.path(), server.baseUrl());
        client->defaults().saveCachedUser(engineer());
        resetManifest();
        viewModel =
            std::make_unique<app::DrawingsViewModel>(*client, appDefaults(server.baseUrl()));
        QCoro::waitFor(viewModel->idle());
    }
    ~SyncBench() {
        QCoro::waitFor(viewModel->idle());
        viewModel.reset();
    }

    void resetManifest() { client->defaults().saveLocalDrawingsManifest(largePhone().manifest); }

    testing::ScriptedHttpServer server;
    QTemporaryDir folder;
    std::unique_ptr<services::KestrinApiClient> client;
    std::unique_ptr<app::DrawingsViewModel> viewModel;
};

// The sync as the engineer waits for it, to the updated list and its outcome: the fetch from a
// server on 127.0.0.1, the merge with the phone's list and the upload of the 50 drawings
// edited offline. A sync that reports a failure fails the benchmark. Writing the manifest
// afterwards happens in the background and is reported as persist_ms.
void BM_SyncThroughTheViewModel(benchmark::State& state) {
    ensureBenchApp();
    SyncBench bench;
    double maxStallMs = 0;
    double persistMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench.resetManifest();
        QElapsedTimer sinceTick;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            maxStallMs = std::max(maxStallMs, sinceTick.nsecsElapsed() / 1e6);
            sinceTick.restart();
        });
        ticker.start(1);
        sinceTick.start();
        // The sync's own verdict: a failed sync leaves the list as it was, at full length.
        std::optional<std::pair<QString, bool>> outcome;
        const QMetaObject::Connection reported = QObject::connect(
            bench.viewModel.get(), &app::DrawingsViewModel::outcomeReported,
            [&](const QString& text, bool isError) { outcome = std::pair(text, isError); });
        state.ResumeTiming();
        QCoro::waitFor(bench.viewModel->syncWithServer());
        state.PauseTiming();
        QElapsedTimer persisting;
        persisting.start();
        QCoro::waitFor(bench.viewModel->idle());
        persistMs += persisting.nsecsElapsed() / 1e6;
        ticker.stop();
        QObject::disconnect(reported);
        std::string failure;
        if (!outcome) {
            failure = "the sync reported no outcome";
        } else if (outcome->second) {
            failure = "the sync failed: " + outcome->first.toStdString();
        } else if (bench.viewModel->drawings().size() != kDrawings) {
            failure = "the sync lost drawings";
        }
        // A skipped benchmark's timer must not run again.
        if (!failure.empty()) {
            state.SkipWithError(failure.c_str());
            break;
        }
        state.ResumeTiming();
    }
    state.counters["max_stall_ms"] = maxStallMs;
    state.counters["persist_ms"] = persistMs / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SyncThroughTheViewModel)->Unit(benchmark::kMillisecond)->Iterations(5);

// The server's part of the above: the same fetch and answer reading by the client alone.
void BM_SyncFetchAlone(benchmark::State& state) {
    ensureBenchApp();
    SyncBench bench;
    for (auto _ : state) {
        const auto answer = QCoro::waitFor(bench.client->fetchServerData(engineer().id));
        if (!std::holds_alternative<protocol::ServerSyncPayload>(answer)) {
            state.SkipWithError("the fetch failed");
        } else if (std::get<protocol::ServerSyncPayload>(answer).drawings.size() != kDrawings) {
            state.SkipWithError("the answer lost drawings");
        }
    }
    // The size of the answer, against which the client's cap on answers is set.
    state.counters["answer_MB"] = static_cast<double>(projectDataAnswer().size()) / 1e6;
}
BENCHMARK(BM_SyncFetchAlone)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace kestrin::bench
