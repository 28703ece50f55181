// A company's size: the real kestrin-devserver holding thousands of drawings of 200 markups
// each, and the app's state over it. Goals: a sync handles 20,000 drawings (the answer, not the
// company, is what the answer cap bounds); a sync in which 10 of 10,000 drawings changed takes
// under 500 ms with the main thread never busy for 50 ms at a stretch; start-up to a usable list
// of 10,000 drawings, in a fresh process, under 150 ms with a peak under 300 MB. A sync that
// reports a failure, or a list that comes out short, fails the run.
#include <benchmark/benchmark.h>

#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "BenchApp.h"
#include "BenchClient.h"
#include "BenchDocuments.h"
#include "DevServerProcess.h"
#include "app/DrawingsViewModel.h"
#include "model/AnnotationsEnvelope.h"
#include "services/network/KestrinApiClient.h"
#include "services/storage/DeviceStorage.h"
#include "services/storage/SecureStore.h"

namespace kestrin::bench {
namespace {

using testing::DevServerProcess;

constexpr int kMarkups = 200;
// Added to the expected length wherever a synced list is checked: a company of 2,500 must list
// 2,505.
constexpr int kDemoDrawings = 5;  // the demo seed's own
const QString kAlexEmail = QStringLiteral("alex@demo.kestrin.example");
const QString kAlexPassword = QStringLiteral("demo-alex-2026");
// The colleague's account, whose saves are what the engineer's next sync has to bring in.
const QString kSamEmail = QStringLiteral("sam@demo.kestrin.example");
const QString kSamPassword = QStringLiteral("demo-sam-2026");

// Built on first use and shared, so every drawing carries the same text and a changed one can be
// told by comparing with it.
const std::string& document() {
    static const std::string text = markupDocument(kMarkups, 7);
    return text;
}

// A server on a data folder of the demo seed with `count` more drawings in Alex's company,
// each with a document of 200 markups, added straight into its database.
class LargeCompany {
public:
    // Works in a fixed order: a first server run creates the seeded database and stops, the rows
    // are added while no server has it open, then a second run without the seed option serves the
    // result. A caller must check error() before baseUrl(), since an early return leaves no server
    // to ask.
    explicit LargeCompany(int count) {
        {
            DevServerProcess seeding(folder_.path(), {"--seed", "demo"});
            if (!seeding.started() || !seeding.stop()) {
                error_ = "the demo server did not start: " + seeding.startError().toStdString();
                return;
            }
        }
        if (!addDrawings(count)) return;
        server_ = std::make_unique<DevServerProcess>(folder_.path(), QStringList{});
        if (!server_->started()) error_ = server_->startError().toStdString();
    }

    const std::string& error() const { return error_; }
    const QString& baseUrl() const { return server_->baseUrl(); }

private:
    bool addDrawings(int count) {
        const QString name = QStringLiteral("bench-company");
        bool added = false;
        {
            // The inner block ends before removeDatabase because Qt wants no database or query
            // object left on a connection when it is removed.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(folder_.path() + QStringLiteral("/kestrin.sqlite"));
            // One transaction around all the inserts spares SQLite a commit per row, which would
            // dominate the set-up at 20,000 drawings. If an insert fails, closing without a commit
            // drops the rows added so far.
            added = db.open() && db.transaction();
            QSqlQuery insert(db);
            // A byte array is bound as a blob, so the cast is what makes the column hold text. The
            // UTF-8 bytes are prepared once and bound again for each row.
            added = added && insert.prepare(QStringLiteral(
                                 "INSERT INTO drawings (project_id, name, original_path,"
                                 " annotations_data) VALUES (?, ?, ?, CAST(? AS TEXT))"));
            const QByteArray bytes = QByteArray::fromStdString(document());
            for (int i = 1; added && i <= count; ++i) {
                // Odd numbers go to project 2 and even ones to project 1, so the drawings are
                // split evenly between the two.
                insert.bindValue(0, 1 + i % 2);
                insert.bindValue(1, QStringLiteral("Sheet %1").arg(i));
                insert.bindValue(2, QStringLiteral("files/plan-level1.pdf"));
                insert.bindValue(3, bytes);
                added = insert.exec();
            }
            if (!added) error_ = "drawings not added: " + insert.lastError().text().toStdString();
            added = added && db.commit();
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        return added;
    }

    // Declared before the server so that it is destroyed after it: the process is gone before its
    // data folder is deleted.
    QTemporaryDir folder_;
    std::unique_ptr<DevServerProcess> server_;
    std::string error_;
};

// The engineer's device, signed in to the server and synced once.
struct Device {
    // The folder is declared first, so it exists when the client is opened on it and is deleted
    // only after the view model and the client are gone.
    explicit Device(const QString& serverUrl) : client(clientOver(folder.path(), serverUrl)) {
        client->defaults().setBaseUrl(serverUrl);
        startViewModel(serverUrl);
        QCoro::waitFor(viewModel->login(serverUrl, kAlexEmail, kAlexPassword));
        QCoro::waitFor(viewModel->idle());
    }
    // The view model holds on to the client, so its running work is awaited and it is destroyed
    // before the client is.
    ~Device() {
        QCoro::waitFor(viewModel->idle());
        viewModel.reset();
    }
    // Also called after the stored list has been replaced, to get a view model that starts from
    // that list. The old one must be idle first, or its work would still be running when it is
    // destroyed.
    void startViewModel(const QString& serverUrl) {
        if (viewModel) QCoro::waitFor(viewModel->idle());
        viewModel = std::make_unique<app::DrawingsViewModel>(*client, appDefaults(serverUrl));
        QCoro::waitFor(viewModel->idle());
    }

    QTemporaryDir folder;
    std::unique_ptr<services::KestrinApiClient> client;
    std::unique_ptr<app::DrawingsViewModel> viewModel;
};

// A sync through the view model, with its outcome and the longest stretch the main thread was
// busy meanwhile.
struct SyncRun {
    // Empty when nothing was reported; the flag is true for an error. A later report replaces an
    // earlier one.
    std::optional<std::pair<QString, bool>> outcome;
    double maxStallMs = 0;
};

// A 1 ms timer ticks on the main thread while the sync runs. Work that keeps the event loop from
// running delays the next tick, so the longest gap between ticks is the longest stall: a step that
// blocks for 40 ms shows as a gap of about 40 ms. An idle loop still shows about 1 ms.
SyncRun syncOnce(app::DrawingsViewModel& viewModel) {
    SyncRun run;
    QElapsedTimer sinceTick;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        run.maxStallMs = std::max(run.maxStallMs, sinceTick.nsecsElapsed() / 1e6);
        sinceTick.restart();
    });
    const QMetaObject::Connection reported =
        QObject::connect(&viewModel, &app::DrawingsViewModel::outcomeReported,
                         [&](const QString& text, bool isError) {
                             run.outcome = {text, isError};
                         });
    ticker.start(1);
    sinceTick.start();
    // Waiting runs the event loop, without which neither the ticks nor the sync's own replies
    // would be delivered.
    QCoro::waitFor(viewModel.syncWithServer());
    ticker.stop();
    // The view model outlives this call, and the handler refers to the local result, so a later
    // report would write to a dead object.
    QObject::disconnect(reported);
    return run;
}

// Empty means success. The outcome is checked before the count, so a failed sync is reported with
// its own message and not as a short list.
std::string failureOf(const SyncRun& run, std::size_t listed, std::size_t expected) {
    if (!run.outcome) return "the sync reported no outcome";
    if (run.outcome->second) return "the sync failed: " + run.outcome->first.toStdString();
    if (listed != expected) {
        return "the list holds " + std::to_string(listed) + " of " + std::to_string(expected);
    }
    return {};
}

// A first sync of a device that knows nothing yet, of a company of `range(0)` drawings.
void BM_SyncOfACompany(benchmark::State& state) {
    ensureBenchApp();
    const int count = static_cast<int>(state.range(0));
    // Declared before the device, so the server is still running while the device finishes its
    // work and is torn down.
    const LargeCompany company(count);
    if (!company.error().empty()) {
        state.SkipWithError(company.error().c_str());
        return;
    }
    Device device(company.baseUrl());
    double maxStallMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The sign-in has already synced once, so without this the rounds would ask only for what
        // changed since.
        device.client->defaults().saveSyncMark(std::nullopt);  // asks for everything
        state.ResumeTiming();
        const SyncRun run = syncOnce(*device.viewModel);
        maxStallMs = std::max(maxStallMs, run.maxStallMs);
        const std::string failure = failureOf(run, device.viewModel->drawings().size(),
                                              static_cast<std::size_t>(count) + kDemoDrawings);
        if (!failure.empty()) {
            state.SkipWithError(failure.c_str());
            break;
        }
    }
    state.counters["max_stall_ms"] = maxStallMs;
}
// Real time, because much of a sync is spent waiting for the server process, which this thread's
// CPU time would not show.
BENCHMARK(BM_SyncOfACompany)
    ->Arg(2'500)
    ->Arg(20'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

// A sync after a colleague saved 10 of 10,000 drawings, half of them among the 500 the
// engineer keeps on the device: their documents are fetched and merged, the others listed.
void BM_SyncWith10ChangedOf10000(benchmark::State& state) {
    ensureBenchApp();
    constexpr int kCompany = 10'000;
    constexpr int kOnDevice = 500;
    const LargeCompany company(kCompany);
    if (!company.error().empty()) {
        state.SkipWithError(company.error().c_str());
        return;
    }
    Device device(company.baseUrl());
    // 500 drawings downloaded, with their markups, as downloads leave them.
    std::vector<DrawingRecord> list = device.viewModel->drawings();
    std::vector<std::int64_t> onDevice;
    std::vector<std::int64_t> inTheCloud;
    for (std::size_t i = 0; i < list.size(); ++i) {
        DrawingRecord& drawing = list[i];
        // The list holds 10,005 drawings, so the step is 10,005 / 500 = 20 and indexes 0, 20, 40
        // and so on are picked. Index 10,000 would be the 501st, which the size check keeps out.
        // The step needs a list of at least 500, or it becomes zero.
        if (i % (list.size() / kOnDevice) == 0 && onDevice.size() < kOnDevice) {
            drawing.syncState = StorageSyncState::downloaded;
            drawing.localFilePath =
                "/device/KestrinBlueprints/drawing_" + std::to_string(drawing.id) + ".pdf";
            drawing.annotationsData = document();
            // Equal to the current markups, which marks the drawing as having no local edits: the
            // colleague's change is then the only one to merge.
            drawing.baseServerAnnotationsData = document();
            onDevice.push_back(drawing.id);
        } else if (inTheCloud.size() < 1000) {
            inTheCloud.push_back(drawing.id);
        }
    }
    device.client->defaults().saveLocalDrawingsManifest(list);
    device.startViewModel(company.baseUrl());

    // The colleague gets a folder and client of their own, so nothing they save reaches the
    // engineer's stores except through the server.
    QTemporaryDir colleagueFolder;
    auto colleague = clientOver(colleagueFolder.path(), company.baseUrl());
    colleague->defaults().setBaseUrl(company.baseUrl());
    if (!std::holds_alternative<User>(QCoro::waitFor(colleague->login(kSamEmail, kSamPassword)))) {
        state.SkipWithError("the colleague could not sign in");
        return;
    }
    double maxStallMs = 0;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        // Each round starts again from the original document and adds one pin, whose place and
        // label depend on the round. A drawing left with older markups therefore cannot pass the
        // comparison below.
        PageMap pages = AnnotationsEnvelope::parse(document());
        PinAnnotation pin;
        pin.x = 10.0 * round;
        pin.y = 20;
        pin.type = "Round " + std::to_string(round);
        pages[1].pins.push_back(pin);
        const QString changed = QString::fromStdString(AnnotationsEnvelope::serialize(pages));
        std::vector<std::int64_t> saved;
        for (int i = 0; i < 5; ++i) {
            // Round 1 takes positions 5 to 9 of both lists and round 5 takes 25 to 29, so no
            // drawing is saved twice in the five rounds.
            saved.push_back(onDevice[(round * 5 + i) % onDevice.size()]);
            saved.push_back(inTheCloud[(round * 5 + i) % inTheCloud.size()]);
        }
        bool allSaved = true;
        for (const std::int64_t id : saved) {
            // The first save that fails stops the remaining ones, as the round is given up anyway.
            allSaved = allSaved && std::holds_alternative<std::monostate>(
                                       QCoro::waitFor(colleague->saveAnnotationToServer(
                                           id, QString(), changed, std::nullopt, 2)));
        }
        if (!allSaved) {
            state.SkipWithError("the colleague's saves failed");
            break;
        }
        state.ResumeTiming();
        const SyncRun run = syncOnce(*device.viewModel);
        state.PauseTiming();
        maxStallMs = std::max(maxStallMs, run.maxStallMs);
        std::string failure = failureOf(run, device.viewModel->drawings().size(),
                                        static_cast<std::size_t>(kCompany) + kDemoDrawings);
        for (const DrawingRecord& drawing : device.viewModel->drawings()) {
            // Of the ten saved drawings only the five on the device are compared, and their text
            // must equal the saved document exactly. The other five are only listed.
            const bool wasSaved = std::find(saved.begin(), saved.end(), drawing.id) != saved.end();
            if (failure.empty() && wasSaved && drawing.syncState == StorageSyncState::downloaded &&
                drawing.annotationsData != changed.toStdString()) {
                failure = "a changed drawing on the device lacks the colleague's markups";
            }
        }
        // Work left over from this sync is finished while the clock is stopped, so it cannot slow
        // the next round.
        QCoro::waitFor(device.viewModel->idle());
        if (!failure.empty()) {
            state.SkipWithError(failure.c_str());
            break;
        }
        state.ResumeTiming();
    }
    state.counters["max_stall_ms"] = maxStallMs;
}
BENCHMARK(BM_SyncWith10ChangedOf10000)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// Start-up to a usable list in a process of its own (`kestrin session ... close`, as in
// BM_StartupInAFreshProcess), over the list a sync of a company of 10,000 drawings leaves: 500
// of them on the device with their markups, the others only listed. Its peak resident set is
// the session's own (kestrin_peak_rss).
void BM_StartupOf10000InAFreshProcess(benchmark::State& state) {
    ensureBenchApp();
    constexpr int kCompany = 10'000;
    constexpr int kOnDevice = 500;
    QTemporaryDir folder;
    // No server answers at this address, so the session has to build its list from what is stored.
    const QString nothingListens = QStringLiteral("http://127.0.0.1:1");
    {
        std::vector<DrawingRecord> list;
        list.reserve(kCompany);
        for (int i = 1; i <= kCompany; ++i) {
            DrawingRecord drawing = companyDrawing(i, 40);
            // Numbers start at 1 and every 20th is picked, 20 to 10,000, which gives exactly 500
            // without a cap.
            if (i % (kCompany / kOnDevice) == 0) {
                drawing.syncState = StorageSyncState::downloaded;
                drawing.localFilePath =
                    "/device/KestrinBlueprints/drawing_" + std::to_string(i) + ".pdf";
                drawing.annotationsData = document();
                drawing.baseServerAnnotationsData = document();
            }
            list.push_back(std::move(drawing));
        }
        // This client lives only in this block, so it has let go of the folder before the session
        // process opens it.
        auto client = clientOver(folder.path(), nothingListens);
        User user;
        user.id = 1;
        user.name = "Alex Morgan";
        user.email = kAlexEmail.toStdString();
        client->defaults().saveCachedUser(user);
        if (!client->defaults().saveLocalDrawingsManifest(list)) {
            state.SkipWithError("the list was not stored");
            return;
        }
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KESTRIN_DEFAULT_SERVER_URL"), nothingListens);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const QString peakFile = folder.filePath(QStringLiteral("session.peak"));
    // Runs the session under the peak-measuring program, which takes the result file first and
    // then the command. It succeeds only if the process started, ended normally and returned 0;
    // there is no time limit.
    const auto run = [&](const QStringList& steps, std::string* out) {
        QProcess session;
        session.setProcessEnvironment(environment);
        session.start(
            QStringLiteral(KESTRIN_PEAK_RSS_PATH),
            QStringList{peakFile, QStringLiteral(KESTRIN_TOOL_PATH), QStringLiteral("session"),
                        QStringLiteral("--data-dir"), folder.path()} +
                steps);
        const bool ran = session.waitForFinished(-1) &&
                         session.exitStatus() == QProcess::NormalExit && session.exitCode() == 0;
        if (out != nullptr) *out = session.readAllStandardOutput().toStdString();
        return ran;
    };
    std::string listing;
    // An untimed run proves that the session really lists all 10,000 drawings, because the timed
    // runs only open and close and their output is not read.
    const bool listed = run({QStringLiteral("state")}, &listing);
    const auto json = parseJsonText(listing);
    const Json* drawings = json ? member(*json, "drawings") : nullptr;
    if (!listed || drawings == nullptr || drawings->size() != std::size_t(kCompany)) {
        state.SkipWithError("the session did not list the drawings");
        return;
    }
    double peakMB = 0;
    for (auto _ : state) {
        // The time covers the process from launch to exit, so closing down counts as well as
        // starting up.
        if (!run({QStringLiteral("close")}, nullptr)) {
            state.SkipWithError("the session failed");
            break;
        }
        state.PauseTiming();
        QFile peak(peakFile);
        if (peak.open(QIODevice::ReadOnly)) {
            // The figure is divided by 1,000 to give megabytes, so 250,000 in the file becomes
            // 250. The highest of the runs is kept.
            peakMB = std::max(peakMB, peak.readAll().trimmed().toDouble() / 1e3);
        }
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = peakMB;
}
BENCHMARK(BM_StartupOf10000InAFreshProcess)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

}  // namespace
}  // namespace kestrin::bench
