// Blueprint downloads from the development server as the list starts them: a failure names the
// drawing and offers Retry, and a running download stops when the engineer cancels it. The
// server's answers pass through a proxy that can hold one back, so a download is known to be
// under way (part of its file has arrived, the rest cannot) when the test acts.
#include <QDir>
#include <QFile>

#include "DevServerProcess.h"
#include "FaultProxy.h"
#include "ViewModelFixture.h"

namespace kestrin::app::testing {
namespace {

using kestrin::testing::DevServerProcess;
using kestrin::testing::FaultProxy;

const QString alexEmail = QStringLiteral("alex@demo.kestrin.example");
const QString alexPassword = QStringLiteral("demo-alex-2026");
// The demo seed's drawings: its first, a PDF, and its plant room, a PNG.
const std::string levelOne = "srv_1";
const std::string plantRoom = "srv_4";

class Downloads : public ViewModelFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(devServer.started()) << devServer.startError().toStdString();
        proxy = std::make_unique<FaultProxy>(devServer.port());
        start();
        settle();
        run(vm->login(proxy->baseUrl(), alexEmail, alexPassword));
        ASSERT_TRUE(vm->currentUser());
    }

    DrawingRecord listed(const std::string& localId) {
        for (const DrawingRecord& d : vm->drawings()) {
            if (d.localId == localId) return d;
        }
        ADD_FAILURE() << localId << " is not listed";
        return {};
    }

    QStringList blueprintFiles() { return QDir(blueprintsFolder()).entryList(QDir::Files); }

    DevServerProcess devServer;
    std::unique_ptr<FaultProxy> proxy;
};

TEST_F(Downloads, AFailureNamesTheDrawingAndRetryOpensItOnceTheFileIsBack) {
    const QString file = devServer.dataDir() + "/files/plant-room.png";
    ASSERT_TRUE(QFile::rename(file, file + ".away"));
    const std::vector<DrawingRecord> before = vm->drawings();

    run(vm->downloadAndOpenDrawing(listed(plantRoom)));
    const std::string failed = "Download of \u201cPlant room services\u201d failed: ";
    ASSERT_TRUE(vm->statusBannerMessage());
    EXPECT_EQ(vm->statusBannerMessage()->substr(0, failed.size()), failed)
        << *vm->statusBannerMessage();
    EXPECT_TRUE(vm->statusBannerIsError());
    EXPECT_TRUE(vm->canRetryDownload());
    EXPECT_EQ(vm->activeDrawing(), std::nullopt);
    EXPECT_EQ(vm->drawings(), before);

    // Tried again while the file is still missing: the same failure, offered again.
    run(vm->retryDownload());
    EXPECT_EQ(vm->statusBannerMessage()->substr(0, failed.size()), failed);
    EXPECT_TRUE(vm->canRetryDownload());

    ASSERT_TRUE(QFile::rename(file + ".away", file));
    run(vm->retryDownload());
    ASSERT_TRUE(vm->activeDrawing());
    EXPECT_EQ(vm->activeDrawing()->localId, plantRoom);
    EXPECT_EQ(vm->activeDrawing()->syncState, StorageSyncState::downloaded);
    EXPECT_EQ(vm->statusBannerMessage(), std::nullopt);
    EXPECT_FALSE(vm->canRetryDownload());

    // The offer goes with the failure's text: another outcome (here the engineer's ✕) ends it.
    vm->closeDrawing();
    ASSERT_TRUE(QFile::rename(file, file + ".away"));
    DrawingRecord again = listed(plantRoom);
    again.localFilePath.reset();
    run(vm->downloadAndOpenDrawing(again));
    ASSERT_TRUE(vm->canRetryDownload());
    vm->setStatusBannerMessage(std::nullopt);
    EXPECT_FALSE(vm->canRetryDownload());
}

TEST_F(Downloads, CancelStopsARunningDownloadAndLeavesNoTrace) {
    const DrawingRecord plan = listed(levelOne);
    const std::vector<DrawingRecord> before = vm->drawings();
    proxy->holdAnswer("GET /files/", 1, 2048);
    QCoro::Task<> opening = vm->downloadAndOpenDrawing(plan);
    ASSERT_TRUE(spinUntil([&] { return proxy->holding(); }));
    EXPECT_TRUE(vm->isDownloading(levelOne));
    EXPECT_TRUE(vm->isLoading());

    // Tapped again meanwhile: no second download, the one under way opens it.
    QCoro::waitFor(vm->downloadAndOpenDrawing(plan));
    EXPECT_TRUE(vm->isDownloading(levelOne));

    vm->cancelDownload(levelOne);
    QCoro::waitFor(std::move(opening));
    settle();
    EXPECT_EQ(vm->statusBannerMessage(), "Download of \u201cLevel 1 plan\u201d cancelled.");
    EXPECT_FALSE(vm->statusBannerIsError());
    EXPECT_FALSE(vm->canRetryDownload());
    EXPECT_FALSE(vm->isDownloading(levelOne));
    EXPECT_FALSE(vm->isLoading());
    EXPECT_EQ(vm->activeDrawing(), std::nullopt);
    EXPECT_EQ(vm->drawings(), before);
    EXPECT_EQ(storage().loadLocalDrawingsManifest(), before);
    EXPECT_TRUE(blueprintFiles().isEmpty()) << blueprintFiles().join(", ").toStdString();

    // Nothing held now: the next tap downloads and opens it.
    proxy->holdAnswer("no request has this", 1, 0);
    run(vm->downloadAndOpenDrawing(plan));
    ASSERT_TRUE(vm->activeDrawing());
    EXPECT_EQ(vm->activeDrawing()->localId, levelOne);
    EXPECT_EQ(blueprintFiles().size(), 1);
}

}  // namespace
}  // namespace kestrin::app::testing
