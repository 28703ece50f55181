// Speed goal of the drawing list with pictures: 500 drawings on the device, every blueprint's
// picture already kept in the thumbnails folder. From asking for the list (offline mode: the
// manifest read, the list screen built) to the list's first frame (goal: under 150 ms), which
// waits for no picture. Reported beside it: pictures_ms, from that frame until every card the
// list has built shows its picture, and how many cards that is (cards_built).
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <atomic>
#include <utility>
#include <vector>

#include "../bench/BenchDocuments.h"
#include "AppWindowBench.h"
#include "model/DrawingRecord.h"
#include "services/pdf/BlueprintThumbnail.h"
#include "state/ServerTime.h"

namespace kestrin::bench {
namespace {

constexpr int kDrawings = 500;

// A scanned sheet: a grid of walls on paper, as PNG bytes.
QByteArray sheetBytes() {
    QImage sheet(1700, 1200, QImage::Format_RGB32);
    sheet.fill(QColor("#f7f5ee"));
    QPainter painter(&sheet);
    painter.setPen(QPen(QColor("#20304a"), 6));
    painter.drawRect(40, 40, 1620, 1120);
    painter.setPen(QPen(QColor("#20304a"), 3));
    for (int x = 140; x < 1660; x += 160) painter.drawLine(x, 40, x, 1160);
    for (int y = 140; y < 1160; y += 140) painter.drawLine(40, y, 1660, y);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    sheet.save(&buffer, "PNG");
    return bytes;
}

// The device: 500 drawings, each with its blueprint file and the file's picture.
std::vector<DrawingRecord> drawingsOnTheDevice(const services::AppPaths& paths) {
    QDir().mkpath(paths.blueprintsDirectory());
    const QByteArray sheet = sheetBytes();
    const std::atomic<bool> notCancelled{false};
    std::vector<DrawingRecord> drawings;
    for (int i = 1; i <= kDrawings; ++i) {
        DrawingRecord r = companyDrawing(i, 7);
        const QString file =
            paths.blueprintsDirectory() + QStringLiteral("/drawing_%1_1718000000.png").arg(i);
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(sheet) != sheet.size()) return {};
        out.close();
        if (!services::blueprintThumbnail(file, paths.thumbnailsDirectory(), notCancelled)) {
            return {};
        }
        r.localFilePath = file.toStdString();
        r.syncState = StorageSyncState::downloaded;
        r.updatedAt = state::serverTimeText(1718000000 + 3600 * i);
        drawings.push_back(std::move(r));
    }
    return drawings;
}

// Cards the list has built (those in view and a few beyond), and how many show their picture.
std::pair<int, int> cardsAndPictures(const AppWindow& app) {
    int cards = 0;
    int pictures = 0;
    while (QQuickItem* card = app.shown("drawingCard_" + QString::number(cards))) {
        ++cards;
        pictures += AppWindow::findShown(card, QStringLiteral("cardPicture")) != nullptr;
    }
    return {cards, pictures};
}

void BM_DrawingListWithPicturesToFirstFrame(benchmark::State& state) {
    ensureScreensBenchApp();
    QTemporaryDir folder;
    const services::AppPaths paths = services::AppPaths::under(folder.path());
    auto client = screensBenchClient(paths);
    const std::vector<DrawingRecord> drawings = drawingsOnTheDevice(paths);
    if (drawings.size() != kDrawings) {
        state.SkipWithError("the blueprints and their pictures could not be written");
        return;
    }
    client->defaults().saveLocalDrawingsManifest(drawings);

    double picturesMs = 0;
    int cardsBuilt = 0;
    for (auto _ : state) {
        AppWindow app(*client);
        if (!app.window()) {
            state.SkipWithError("Main.qml did not load");
            break;
        }
        // The sign-in screen on screen, and nothing else under way.
        app.untilFrame([&] { return app.shown(QStringLiteral("loginView")) != nullptr; });
        QCoro::waitFor(app.viewModel().idle());

        QElapsedTimer clock;
        clock.start();
        qint64 firstFrameNs = 0;
        bool picturesShown = false;
        app.viewModel().enterOfflineMode();
        app.untilFrame([&] {
            if (firstFrameNs == 0) {
                if (!app.shown(QStringLiteral("drawingCard_0"))) return false;
                firstFrameNs = clock.nsecsElapsed();
            }
            const auto [cards, pictures] = cardsAndPictures(app);
            if (pictures < cards) return false;
            picturesMs += static_cast<double>(clock.nsecsElapsed() - firstFrameNs) / 1e6;
            cardsBuilt = cards;
            picturesShown = true;
            return true;
        });
        if (!picturesShown) {
            state.SkipWithError("the list or its pictures did not show");
            break;
        }
        state.SetIterationTime(static_cast<double>(firstFrameNs) / 1e9);
    }
    state.counters["pictures_ms"] = picturesMs / static_cast<double>(state.iterations());
    state.counters["cards_built"] = cardsBuilt;
    QCoro::waitFor(client->storesReady());
}
BENCHMARK(BM_DrawingListWithPicturesToFirstFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
}  // namespace kestrin::bench
