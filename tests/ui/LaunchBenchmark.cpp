// Speed goal of the app's start: from creating the application state to the first frame of the
// drawing list, with 500 drawings on the phone and a cached user (goal: under 1 s). Everything
// the app does at launch is in the measured time: the manifest and cached user read, the
// window, the QML screens and the list's cards; the sync it starts fails at once (no server).
#include <benchmark/benchmark.h>

#include <QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "../bench/BenchApp.h"
#include "../bench/BenchDocuments.h"
#include "app/AppSession.h"
#include "app/DesktopActions.h"
#include "app/DrawingsViewModel.h"
#include "app/QmlTypes.h"
#include "model/DrawingRecord.h"
#include "model/User.h"
#include "services/DeviceStorage.h"
#include "services/KestrinApiClient.h"
#include "services/SecureStore.h"

namespace kestrin::bench {
namespace {

constexpr int kDrawings = 500;

class NoSecrets final : public services::SecureStore {
public:
    QCoro::Task<std::optional<QString>> read(QString) override { co_return std::nullopt; }
    QCoro::Task<bool> write(QString, QString) override { co_return true; }
    QCoro::Task<bool> remove(QString) override { co_return true; }
};

services::AppDefaults launchDefaults() {
    return {QStringLiteral("http://127.0.0.1:1"), QStringLiteral("drawings.bench.test"),
            QStringLiteral("offline@bench.test")};
}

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

bool showsItem(QQuickItem* from, const QString& name) {
    if (!from || !from->isVisible()) return false;
    if (from->objectName() == name) return true;
    for (QQuickItem* child : from->childItems()) {
        if (showsItem(child, name)) return true;
    }
    return false;
}

void BM_LaunchToFirstListFrame(benchmark::State& state) {
    ensureBenchApp();
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    static const bool styled = [] {
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        app::registerQmlTypes();
        return true;
    }();
    (void)styled;

    QTemporaryDir folder;
    auto client = std::make_unique<services::KestrinApiClient>(
        std::make_unique<services::DeviceStorage>(services::AppPaths::under(folder.path()),
                                                  launchDefaults(), std::make_shared<NoSecrets>()));
    QCoro::waitFor(client->storesReady());
    client->defaults().saveLocalDrawingsManifest(phoneDrawings());
    User user;
    user.id = 5;
    user.name = "Robin Field";
    user.email = "robin@site.test";
    client->defaults().saveCachedUser(user);

    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        auto vm = std::make_unique<app::DrawingsViewModel>(*client, launchDefaults());
        auto session = std::make_unique<app::AppSession>(*vm);
        app::DesktopActions desktop;
        auto engine = std::make_unique<QQmlApplicationEngine>();
        engine->rootContext()->setContextProperty(QStringLiteral("viewModel"), vm.get());
        engine->rootContext()->setContextProperty(QStringLiteral("editorController"),
                                                  &session->editor());
        engine->rootContext()->setContextProperty(QStringLiteral("desktop"), &desktop);
        engine->load(QUrl(QStringLiteral("qrc:/Kestrin/App/Main.qml")));
        auto* window = qobject_cast<QQuickWindow*>(engine->rootObjects().value(0));
        if (!window) {
            state.SkipWithError("Main.qml did not load");
            break;
        }
        QEventLoop loop;
        QObject::connect(window, &QQuickWindow::frameSwapped, &loop, [&] {
            if (showsItem(window->contentItem(), QStringLiteral("drawingCard_0"))) loop.quit();
        });
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        loop.exec();
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);

        engine.reset();
        QCoro::waitFor(vm->idle());
        session.reset();
        vm.reset();
    }
    QCoro::waitFor(client->storesReady());
}
BENCHMARK(BM_LaunchToFirstListFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace kestrin::bench
