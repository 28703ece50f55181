// The development server killed (SIGKILL) while a phone's sync, blueprint download or cloud
// save is in flight: the status line says what failed, the drawing list, the manifest (read
// back by a fresh session) and the drawing's markups are what they were, and once the server
// is back on the same data the same step succeeds.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "../devserver/DevServerProcess.h"
#include "FaultProxy.h"
#include "FaultSupport.h"
#include "SessionPhone.h"
#include "TestFiles.h"
#include "model/AnnotationsEnvelope.h"

namespace kestrin::testing {
namespace {

namespace fs = std::filesystem;

// Against a hung session or server, not a speed expectation.
constexpr int kPatienceMs = 120'000;

class ServerFaults : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server_.started()) << server_.startError().toStdString(); }

    Steps signIn() const { return demoSignIn(proxy_.baseUrl().toStdString()); }

    // The status lines of a sync of the demo company's five drawings and of a cloud save,
    // which name the server the phone signed in to: the proxy.
    std::string syncedStatus() const {
        return "Synced 5 blueprints with " + hostAndPortOf(proxy_.baseUrl().toStdString());
    }
    std::string savedAndSyncedStatus() const {
        return "Saved & Synced to " + hostAndPortOf(proxy_.baseUrl().toStdString()) + " Cloud!";
    }

    // Runs `steps` on the phone and kills the server once it has answered the `nth` request
    // whose request line holds `marker`, of which the phone has received `passBytes` bytes.
    SessionRun runAndKillServer(const Steps& steps, const QByteArray& marker, int nth,
                                qint64 passBytes) {
        proxy_.holdAnswer(marker, nth, passBytes);
        const std::unique_ptr<QProcess> session = phone_.process(steps);
        session->start();
        const QDeadlineTimer deadline(kPatienceMs);
        while (!proxy_.holding() && session->state() != QProcess::NotRunning &&
               !deadline.hasExpired()) {
            session->waitForFinished(10);
        }
        EXPECT_TRUE(proxy_.holding()) << "the session never reached " << marker.toStdString();
        EXPECT_TRUE(server_.kill());
        if (!session->waitForFinished(kPatienceMs)) {
            session->kill();
            session->waitForFinished();
        }
        return SessionPhone::collect(*session, steps);
    }

    // The server started again on its data folder, behind the address the phone knows.
    void restartServer() {
        restarted_ = std::make_unique<DevServerProcess>(server_.dataDir(), QStringList{});
        ASSERT_TRUE(restarted_->started()) << restarted_->startError().toStdString();
        proxy_.setServerPort(restarted_->port());
    }

    fs::path serverFile(const std::string& name) const {
        return fs::path(server_.dataDir().toStdString()) / name;
    }

    ScratchDir platformHome_;
    DevServerProcess server_{{"--seed", "demo"}};
    FaultProxy proxy_{server_.port()};
    SessionPhone phone_{platformHome_.path(), SessionPhone::DataDirVia::option};
    std::unique_ptr<DevServerProcess> restarted_;
};

TEST_F(ServerFaults, ServerKilledDuringASyncLeavesTheListAndTheMarkupsSavedOnThePhone) {
    // Markups saved on the phone only: the seeded ones and three sockets.
    const Json opened =
        sessionStates(phone_, join({signIn(), {"open", kLevel1Plan, "state"}})).at(0);
    PageMap marked = AnnotationsEnvelope::parse(listedDrawing(opened, kLevel1Plan).annotationsData);
    // Named: a range-for over a member of a temporary map reads the map after it is gone.
    const PageMap sockets = manyPins(3, "Socket");
    for (const PinAnnotation& pin : sockets.at(1).pins) marked[1].pins.push_back(pin);
    const Json before = sessionStates(phone_, {"open", kLevel1Plan, "save-phone",
                                               phone_.document("marked.json", marked), "state"})
                            .at(0);

    // The sign-in syncs once; the sync step's request for the project data is the second.
    const SessionRun cut =
        runAndKillServer(join({signIn(), {"sync", "state"}}), "action=get_project_data", 2, 200);
    ASSERT_TRUE(cut.ok()) << cut.describe();
    const Json& after = cut.states[0];
    EXPECT_THAT(statusLineOf(after), ::testing::StartsWith("Offline / Sync note: "));
    EXPECT_EQ(after.at("isLoading"), false);
    EXPECT_EQ(drawingListOf(after), drawingListOf(before));

    const Json relaunched = sessionStates(phone_, {"state"}).at(0);
    EXPECT_EQ(drawingListOf(relaunched), drawingListOf(before));

    // Back up, the sign-in's sync uploads what waited on the phone.
    restartServer();
    const Json synced = sessionStates(phone_, join({signIn(), {"state"}})).at(0);
    EXPECT_EQ(statusLineOf(synced), syncedStatus() + "; uploaded offline edits of 1 drawing");
    const DrawingRecord kept = listedDrawing(synced, kLevel1Plan);
    EXPECT_EQ(kept.syncState, StorageSyncState::downloaded);
    EXPECT_EQ(canonicalMarkups(kept.annotationsData), canonicalMarkups(marked));
    EXPECT_EQ(kept.baseServerAnnotationsData, kept.annotationsData);
}

TEST_F(ServerFaults, ServerKilledHalfWayThroughADownloadLeavesNoFileAndTheDrawingInTheCloud) {
    const std::string blueprint = readFileBytes(serverFile(kLevel1PlanFile));
    ASSERT_GT(blueprint.size(), 4096u);
    const Json before = sessionStates(phone_, join({signIn(), {"state"}})).at(0);

    // Half the file passes: the phone has begun writing it when the server dies.
    const SessionRun cut = runAndKillServer(join({signIn(), {"open", kLevel1Plan, "state"}}),
                                            "GET /files/", 1, qint64(blueprint.size() / 2));
    ASSERT_TRUE(cut.ok()) << cut.describe();
    const Json& after = cut.states[0];
    EXPECT_THAT(statusLineOf(after), ::testing::StartsWith("Download of “Level 1 plan” failed: "));
    EXPECT_EQ(after.at("isLoading"), false);
    EXPECT_EQ(after.at("activeDrawing"), nullptr);
    EXPECT_EQ(drawingListOf(after), drawingListOf(before));
    EXPECT_EQ(listedDrawing(after, kLevel1Plan).syncState, StorageSyncState::cloudOnly);
    EXPECT_TRUE(blueprintFiles(phone_).empty());

    EXPECT_EQ(drawingListOf(sessionStates(phone_, {"state"}).at(0)), drawingListOf(before));

    restartServer();
    const Json opened =
        sessionStates(phone_, join({signIn(), {"open", kLevel1Plan, "state"}})).at(0);
    EXPECT_EQ(statusLineOf(opened), "<none>");
    const DrawingRecord downloaded = listedDrawing(opened, kLevel1Plan);
    EXPECT_EQ(downloaded.syncState, StorageSyncState::downloaded);
    ASSERT_TRUE(downloaded.localFilePath);
    EXPECT_EQ(readFileBytes(*downloaded.localFilePath), blueprint);
    EXPECT_EQ(blueprintFiles(phone_).size(), 1u);
}

// Which answer of the cloud save the server dies in: the server's current markups (fetched
// before the merge), or the acknowledgement of the push, which the server has already stored.
struct CloudSaveCut {
    const char* name;
    const char* marker;
};

void PrintTo(const CloudSaveCut& cut, std::ostream* out) {
    *out << cut.name;
}

class ServerFaultsInCloudSave : public ServerFaults,
                                public ::testing::WithParamInterface<CloudSaveCut> {};

TEST_P(ServerFaultsInCloudSave, KeepsThePhoneCopyAndALaterSaveSendsItOnce) {
    const Json before =
        sessionStates(phone_, join({signIn(), {"open", kLevel1Plan, "state"}})).at(0);
    const DrawingRecord downloaded = listedDrawing(before, kLevel1Plan);
    PageMap edited = AnnotationsEnvelope::parse(downloaded.annotationsData);
    const PageMap added = manyPins(2, "Detector");
    for (const PinAnnotation& pin : added.at(1).pins) edited[1].pins.push_back(pin);
    const std::string document = phone_.document("edited.json", edited);

    const SessionRun cut =
        runAndKillServer(join({signIn(), {"open", kLevel1Plan, "save-cloud", document, "state"}}),
                         GetParam().marker, 1, 0);
    ASSERT_TRUE(cut.ok()) << cut.describe();
    const Json& after = cut.states[0];
    EXPECT_THAT(statusLineOf(after),
                ::testing::StartsWith("Saved on this computer. Cloud sync deferred: "));
    EXPECT_EQ(after.at("isLoading"), false);
    const DrawingRecord phoneCopy = listedDrawing(after, kLevel1Plan);
    EXPECT_EQ(phoneCopy.syncState, StorageSyncState::modifiedOffline);
    EXPECT_EQ(canonicalMarkups(phoneCopy.annotationsData), canonicalMarkups(edited));
    EXPECT_EQ(phoneCopy.baseServerAnnotationsData, downloaded.baseServerAnnotationsData);
    std::vector<DrawingRecord> expected = drawingListOf(before);
    for (DrawingRecord& drawing : expected) {
        if (drawing.localId == kLevel1Plan) drawing = phoneCopy;
    }
    EXPECT_EQ(drawingListOf(after), expected);
    EXPECT_EQ(drawingListOf(sessionStates(phone_, {"state"}).at(0)), expected);

    // Whether or not the first push reached the server, the retry leaves one copy of each
    // markup there and on the phone.
    restartServer();
    const std::vector<Json> retried = sessionStates(
        phone_,
        join({signIn(), {"open", kLevel1Plan, "save-cloud", document, "state", "sync", "state"}}));
    EXPECT_EQ(statusLineOf(retried[0]), savedAndSyncedStatus());
    const DrawingRecord sent = listedDrawing(retried[0], kLevel1Plan);
    EXPECT_EQ(sent.syncState, StorageSyncState::downloaded);
    EXPECT_EQ(canonicalMarkups(sent.annotationsData), canonicalMarkups(edited));
    const DrawingRecord onServer = listedDrawing(retried[1], kLevel1Plan);
    EXPECT_EQ(canonicalMarkups(onServer.annotationsData), canonicalMarkups(edited));
}

INSTANTIATE_TEST_SUITE_P(Answers, ServerFaultsInCloudSave,
                         ::testing::Values(CloudSaveCut{"Fetch", "action=get_drawing_annotation"},
                                           CloudSaveCut{"Push", "action=save_annotation"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestrin::testing
