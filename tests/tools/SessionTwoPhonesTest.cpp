// Two engineers of the demo company, Alex and Sam, each on a phone of their own, working on the
// same drawings through `kestrin session` against the real development server: downloads,
// saves on the phone and in the cloud, syncs, offline work, and what the status line says.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QProcess>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "../devserver/DevServerProcess.h"
#include "SessionPhone.h"
#include "TestFiles.h"
#include "model/AnnotationsEnvelope.h"
#include "model/DrawingRecord.h"
#include "model/User.h"

namespace kestrin::testing {
namespace {

namespace fs = std::filesystem;

// Credentials for one login step. The accounts must exist in the demo seed that the fixture's
// server is started with.
struct Account {
    std::string email;
    std::string password;
};

// The two passwords have to differ: the refused sign-in test pairs Sam's email with Alex's
// password and expects the server to turn it down.
const Account kAlex{"alex@demo.kestrin.example", "demo-alex-2026"};
const Account kSam{"sam@demo.kestrin.example", "demo-sam-2026"};

// The demo seed adds its drawings in a fixed order, so their server ids are known.
const std::string kLevel1Plan = "srv_1";
// Must stay the drawing whose image is files/plant-room.png in the server's data folder, because
// the failed-download test removes that file and then opens this id.
const std::string kPlantRoom = "srv_4";
// The number a sync reports for a phone without imports. An imported drawing counts on top of it,
// so the status then says 6.
constexpr std::size_t kCompanyDrawings = 5;
constexpr char kPublishedVersion[] = "9.9.9";  // what the server offers as the newest app

// Reads the signed-in user from a state line. A JSON null means signed out and gives nullopt,
// while a missing key makes at() throw, so a renamed field can't pass for a signed-out phone.
std::optional<User> currentUser(const Json& state) {
    const Json& value = state.at("currentUser");
    if (value.is_null()) return std::nullopt;
    return User::fromJson(value);
}

// Reads the drawing open in the editor, or nullopt when the value is null. It is a separate copy
// from the one in the drawing list, which is why tests compare it with listedDrawing().
std::optional<DrawingRecord> activeDrawing(const Json& state) {
    const Json& value = state.at("activeDrawing");
    if (value.is_null()) return std::nullopt;
    return DrawingRecord::fromJson(value);
}

// True when the path is set, lies below the folder and names an existing regular file. The added
// "/" keeps a sibling from matching: /tmp/a2/x starts with /tmp/a but not with /tmp/a/. The
// comparison is textual, so both paths must be spelled the same way.
bool isFileUnder(const std::optional<std::string>& file, const fs::path& folder) {
    return file && file->starts_with(folder.string() + "/") && fs::is_regular_file(*file);
}

// The caption goes into `type` and the kind of device into `baseType`: pin(300, 200, "AP 7",
// "Wi-Fi Access Point") has type "AP 7". Fields not set here keep their defaults.
PinAnnotation pin(double x, double y, const std::string& caption, const std::string& baseType) {
    PinAnnotation out;
    out.x = x;
    out.y = y;
    out.type = caption;
    out.baseType = baseType;
    out.color = "#34c759";
    return out;
}

// A text markup at (x, y); the remaining fields keep their defaults.
TextAnnotation note(double x, double y, const std::string& text) {
    TextAnnotation out;
    out.x = x;
    out.y = y;
    out.text = text;
    return out;
}

// A shape from (x, y) to (x2, y2); the remaining fields keep their defaults.
ShapeAnnotation line(double x, double y, double x2, double y2) {
    ShapeAnnotation out;
    out.x = x;
    out.y = y;
    out.x2 = x2;
    out.y2 = y2;
    return out;
}

// Gives each test a newly seeded server and two empty phones, since GoogleTest builds a new
// fixture object per test. A session is a process of its own, so what one hands to the next has to
// pass through the phone's data folder or the server.
class SessionTwoPhones : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no session runs against a
    // server that did not start.
    void SetUp() override { ASSERT_TRUE(server_.started()) << server_.startError().toStdString(); }

    // The login step with its three arguments, meant to be joined in front of the steps that need
    // a signed-in user. Signing in also syncs, so the drawing list is filled when the next step
    // runs.
    Steps signIn(const Account& account) const {
        return {"login", server_.baseUrl().toStdString(), account.email, account.password};
    }

    // The status lines of a sync and a cloud save, which name the server signed in to.
    std::string syncedStatus(std::size_t drawings = kCompanyDrawings) const {
        return "Synced " + std::to_string(drawings) + " blueprints with " +
               hostAndPortOf(server_.baseUrl().toStdString());
    }
    std::string savedAndSyncedStatus() const {
        return "Saved & Synced to " + hostAndPortOf(server_.baseUrl().toStdString()) + " Cloud!";
    }

    // Declared before the phones because members are built in declaration order and both phones
    // take its path. They share it on purpose: data written there instead of in a phone's own
    // folder would show up on the other phone.
    ScratchDir platformHome_;
    DevServerProcess server_{{"--seed", "demo", "--check-version", kPublishedVersion}};
    // One phone gets its data folder by option and the other by environment, so the tests that use
    // both phones cover both ways.
    SessionPhone alex_{platformHome_.path(), SessionPhone::DataDirVia::option};
    SessionPhone sam_{platformHome_.path(), SessionPhone::DataDirVia::environment};
};

// Follows one drawing through six sessions that build on each other, so their order matters. The
// expected documents are built up alongside: alexFirst and samOffline both start from `original`,
// samMerged joins them, samFinal adds a call point, and `everything` is what both phones must hold
// at the end.
TEST_F(SessionTwoPhones, EveryMarkupOfBothEngineersReachesTheServerAndBothPhones) {
    // Sam downloads the drawing; what came with it is the common starting point.
    const Json samOpened =
        sessionStates(sam_, join({signIn(kSam), {"open", kLevel1Plan, "state"}}))[0];
    EXPECT_EQ(currentUser(samOpened)->email, kSam.email);
    // The sign-in's sync message is gone by now: opening a drawing clears the status line.
    EXPECT_EQ(statusLineOf(samOpened), "<none>");
    EXPECT_EQ(samOpened.at("isLoading"), false);
    const DrawingRecord seeded = *activeDrawing(samOpened);
    ASSERT_EQ(seeded.name, "Level 1 plan");
    EXPECT_EQ(seeded.syncState, StorageSyncState::downloaded);
    EXPECT_TRUE(isFileUnder(seeded.localFilePath, sam_.dataDir()));
    // The base is the server document the phone last agreed on. Equal to the current markups, it
    // means there is nothing unsent, and later merges compare both sides with it.
    EXPECT_EQ(seeded.baseServerAnnotationsData, seeded.annotationsData);
    EXPECT_EQ(listedDrawing(samOpened, kLevel1Plan), seeded);
    const PageMap original = AnnotationsEnvelope::parse(seeded.annotationsData);
    // Later steps depend on this seed content: Alex deletes the single note on page 1, and Sam
    // adds to page 3. Stopping here is clearer than a failed merge comparison further down.
    ASSERT_EQ(original.at(1).texts.size(), 1u);
    ASSERT_EQ(original.count(3), 1u);

    // Alex downloads it too and saves a pin and a line to the cloud straight away.
    const PinAnnotation alexPin = pin(300, 200, "AP 7", "Wi-Fi Access Point");
    const ShapeAnnotation alexLine = line(100, 100, 400, 100);
    // Starts from the downloaded document because save-cloud is given the whole document, not just
    // the additions.
    PageMap alexFirst = original;
    alexFirst[1].pins.push_back(alexPin);
    alexFirst[2].shapes.push_back(alexLine);
    const Json alexSaved =
        sessionStates(alex_, join({signIn(kAlex),
                                   {"open", kLevel1Plan, "save-cloud",
                                    alex_.document("alex-1.json", alexFirst), "state"}}))[0];
    EXPECT_EQ(statusLineOf(alexSaved), savedAndSyncedStatus());
    const DrawingRecord alexCopy = *activeDrawing(alexSaved);
    EXPECT_TRUE(isFileUnder(alexCopy.localFilePath, alex_.dataDir()));
    EXPECT_EQ(alexCopy.syncState, StorageSyncState::downloaded);
    EXPECT_EQ(canonicalMarkups(alexCopy.annotationsData), canonicalMarkups(alexFirst));
    // A successful cloud save moves the base forward to what was sent, so the next merge does not
    // take these two markups for unsent edits.
    EXPECT_EQ(alexCopy.baseServerAnnotationsData, alexCopy.annotationsData);
    EXPECT_EQ(listedDrawing(alexSaved, kLevel1Plan), alexCopy);

    // Sam works offline: two sockets, saved on the phone only.
    const PinAnnotation samSocket1 = pin(400, 300, "Socket S1", "Power Socket");
    const PinAnnotation samSocket2 = pin(440, 300, "Socket S2", "Power Socket");
    // Built from `original` and not from alexFirst: Sam's phone has not synced since Alex saved,
    // so it can't know of the pin and the line.
    PageMap samOffline = original;
    samOffline[1].pins.push_back(samSocket1);
    samOffline[1].pins.push_back(samSocket2);
    // No login step here. The offline step takes up the user cached by Sam's earlier session, and
    // 42.5 is the scale ratio to save with the markups.
    const Json samSavedOffline =
        sessionStates(sam_, {"offline", "open", kLevel1Plan, "save-phone",
                             sam_.document("sam-offline.json", samOffline), "42.5", "state"})[0];
    EXPECT_EQ(statusLineOf(samSavedOffline), "Saved on this computer (Offline-ready).");
    EXPECT_EQ(currentUser(samSavedOffline)->email, kSam.email);
    const DrawingRecord samPhoneCopy = *activeDrawing(samSavedOffline);
    EXPECT_EQ(samPhoneCopy.syncState, StorageSyncState::modifiedOffline);
    EXPECT_EQ(samPhoneCopy.scaleRatio, 42.5);
    EXPECT_EQ(canonicalMarkups(samPhoneCopy.annotationsData), canonicalMarkups(samOffline));
    // A save on the phone must leave the base alone. The old base is what lets the next sync see
    // the sockets as Sam's additions and the pin and line as Alex's; moved forward, it would hide
    // the sockets as already sent.
    EXPECT_EQ(samPhoneCopy.baseServerAnnotationsData, seeded.annotationsData);
    EXPECT_EQ(listedDrawing(samSavedOffline, kLevel1Plan), samPhoneCopy);

    // Back online, Sam's sync merges Alex's additions into the offline work and uploads it.
    PageMap samMerged = samOffline;
    samMerged[1].pins.push_back(alexPin);
    samMerged[2].shapes.push_back(alexLine);
    // The drawing is not opened in this session, so the merge and the upload are the work of the
    // sign-in's sync alone.
    const Json samSynced = sessionStates(sam_, join({signIn(kSam), {"state"}}))[0];
    EXPECT_EQ(statusLineOf(samSynced), syncedStatus() + "; uploaded offline edits of 1 drawing");
    EXPECT_EQ(drawingListOf(samSynced).size(), kCompanyDrawings);
    const DrawingRecord samAfterSync = listedDrawing(samSynced, kLevel1Plan);
    EXPECT_EQ(samAfterSync.syncState, StorageSyncState::downloaded);
    EXPECT_EQ(canonicalMarkups(samAfterSync.annotationsData), canonicalMarkups(samMerged));
    EXPECT_EQ(samAfterSync.baseServerAnnotationsData, samAfterSync.annotationsData);
    // Taking in new markups must not move or replace the blueprint file that was downloaded at the
    // start.
    EXPECT_EQ(samAfterSync.localFilePath, seeded.localFilePath);

    // Sam adds a call point on page 3 and saves to the cloud: the server already has
    // everything Sam's phone merged, so nothing is preserved.
    const PinAnnotation samCallPoint = pin(500, 500, "MCP 2", "Break Glass Call Point");
    // Grows from samMerged, so page 1 already holds both sockets and Alex's pin, and the sole
    // difference from the server's document is the call point on page 3.
    PageMap samFinal = samMerged;
    samFinal[3].pins.push_back(samCallPoint);
    const Json samCloud =
        sessionStates(sam_, join({signIn(kSam),
                                  {"open", kLevel1Plan, "save-cloud",
                                   sam_.document("sam-2.json", samFinal), "57.25", "state"}}))[0];
    EXPECT_EQ(statusLineOf(samCloud), savedAndSyncedStatus());
    const DrawingRecord samSent = *activeDrawing(samCloud);
    EXPECT_EQ(samSent.syncState, StorageSyncState::downloaded);
    EXPECT_EQ(canonicalMarkups(samSent.annotationsData), canonicalMarkups(samFinal));
    EXPECT_EQ(samSent.baseServerAnnotationsData, samSent.annotationsData);
    // The ratio given with this save replaces the 42.5 from the offline one. Both numbers are
    // exact in binary, so comparing them with == is sound.
    EXPECT_EQ(samSent.scaleRatio, 57.25);

    // Alex had the drawing open from the phone when the sign-in synced in the background, and
    // saves to the cloud from that editor: a new note, and the seeded note deleted. The sync's
    // newer record came into the editor, so Sam's three items are there when Alex saves; the
    // deleted note was in Alex's base and stays gone.
    PageMap alexEdited = alexFirst;
    // Assigning the list, instead of appending to it, is what deletes the seeded note while adding
    // the new one.
    alexEdited[1].texts = {note(120, 900, "Cable tray above ceiling")};
    // The expected merge: Alex's edited document plus Sam's two sockets on page 1 and the call
    // point on page 3. The seeded note is left out, so a merge that brings it back fails the
    // comparison.
    PageMap everything = alexEdited;
    everything[1].pins.push_back(samSocket1);
    everything[1].pins.push_back(samSocket2);
    everything[3].pins.push_back(samCallPoint);
    // The order of steps is the point: the drawing is opened offline first, then the login syncs
    // underneath the open editor. The first state shows the result of that sync, the second the
    // result of the save.
    const std::vector<Json> alexStates = sessionStates(
        alex_, join({{"offline", "open", kLevel1Plan},
                     signIn(kAlex),
                     {"state", "save-cloud", alex_.document("alex-2.json", alexEdited), "state"}}));
    const DrawingRecord alexListedAfterSignIn = listedDrawing(alexStates[0], kLevel1Plan);
    EXPECT_EQ(alexListedAfterSignIn.syncState, StorageSyncState::downloaded);
    EXPECT_EQ(canonicalMarkups(alexListedAfterSignIn.annotationsData), canonicalMarkups(samFinal));
    // The list and the open editor must show the same record; an editor left on the old one would
    // save against an outdated base.
    EXPECT_EQ(*activeDrawing(alexStates[0]), alexListedAfterSignIn);
    const Json& alexFinal = alexStates[1];
    EXPECT_EQ(statusLineOf(alexFinal), savedAndSyncedStatus());
    EXPECT_EQ(alexFinal.at("isLoading"), false);
    const DrawingRecord alexSent = *activeDrawing(alexFinal);
    EXPECT_EQ(alexSent.syncState, StorageSyncState::downloaded);
    EXPECT_EQ(canonicalMarkups(alexSent.annotationsData), canonicalMarkups(everything));
    EXPECT_EQ(alexSent.baseServerAnnotationsData, alexSent.annotationsData);
    EXPECT_EQ(listedDrawing(alexFinal, kLevel1Plan), alexSent);

    // Sam's phone takes the server's document on the next sign-in and opens it.
    const Json samLast =
        sessionStates(sam_, join({signIn(kSam), {"open", kLevel1Plan, "state"}}))[0];
    const DrawingRecord samCopy = *activeDrawing(samLast);
    EXPECT_EQ(samCopy.syncState, StorageSyncState::downloaded);
    EXPECT_EQ(canonicalMarkups(samCopy.annotationsData), canonicalMarkups(everything));
    EXPECT_EQ(samCopy.baseServerAnnotationsData, samCopy.annotationsData);
    EXPECT_EQ(samCopy.localFilePath, seeded.localFilePath);
    EXPECT_EQ(samCopy.scaleRatio, 57.25);  // Alex's save sent no ratio; the server kept Sam's
}

// Sam deletes the seeded note and moves a pin across the room, and saves to the cloud, while
// Alex holds an unrelated offline edit made from the same download. Alex's sync takes Sam's
// deletion and move into the offline work and uploads it, so nothing Sam removed comes back
// and the pin is in one place, and Sam's next sync brings Alex's edit.
TEST_F(SessionTwoPhones, AColleaguesDeletionAndMoveStickWhenOfflineWorkSyncs) {
    const DrawingRecord seeded = *activeDrawing(
        sessionStates(sam_, join({signIn(kSam), {"open", kLevel1Plan, "state"}}))[0]);
    sessionStates(alex_, join({signIn(kAlex), {"open", kLevel1Plan}}));
    const PageMap original = AnnotationsEnvelope::parse(seeded.annotationsData);
    ASSERT_EQ(original.at(1).texts.size(), 1u);
    ASSERT_EQ(original.at(1).pins.size(), 2u);

    const PinAnnotation alexSocket = pin(400, 300, "Socket S7", "Power Socket");
    PageMap alexOffline = original;
    alexOffline[2].pins.push_back(alexSocket);
    const Json alexSaved =
        sessionStates(alex_, {"offline", "open", kLevel1Plan, "save-phone",
                              alex_.document("alex-offline.json", alexOffline), "state"})[0];
    ASSERT_EQ(activeDrawing(alexSaved)->syncState, StorageSyncState::modifiedOffline);

    PageMap samEdited = original;
    samEdited[1].texts.clear();
    PinAnnotation moved = samEdited[1].pins[0];
    moved.x += 60;
    moved.y += 25;
    samEdited[1].pins[0] = moved;
    const Json samSaved =
        sessionStates(sam_, join({signIn(kSam),
                                  {"open", kLevel1Plan, "save-cloud",
                                   sam_.document("sam-edit.json", samEdited), "state"}}))[0];
    EXPECT_EQ(statusLineOf(samSaved), savedAndSyncedStatus());

    // On Alex's phone the note and the pin's old place give way; the pin comes at its new
    // place after the markups Alex kept.
    PageMap everything = alexOffline;
    everything[1].texts.clear();
    everything[1].pins = {original.at(1).pins[1], moved};
    const Json alexSynced = sessionStates(alex_, join({signIn(kAlex), {"state"}}))[0];
    EXPECT_EQ(statusLineOf(alexSynced), syncedStatus() +
                                            "; uploaded offline edits of 1 drawing; 2 markups "
                                            "removed by colleagues");
    const DrawingRecord alexCopy = listedDrawing(alexSynced, kLevel1Plan);
    EXPECT_EQ(alexCopy.syncState, StorageSyncState::downloaded);
    EXPECT_EQ(canonicalMarkups(alexCopy.annotationsData), canonicalMarkups(everything));
    EXPECT_EQ(alexCopy.baseServerAnnotationsData, alexCopy.annotationsData);

    // Sam's phone takes the server's document as it now stands.
    const Json samSynced = sessionStates(sam_, join({signIn(kSam), {"state"}}))[0];
    EXPECT_EQ(statusLineOf(samSynced), syncedStatus());
    const DrawingRecord samCopy = listedDrawing(samSynced, kLevel1Plan);
    EXPECT_EQ(samCopy.syncState, StorageSyncState::downloaded);
    EXPECT_EQ(canonicalMarkups(samCopy.annotationsData), canonicalMarkups(everything));
}

// The converse: Alex, offline, changed the colour of the note that Sam then deleted. The edit
// wins over the deletion, on the server and on both phones.
TEST_F(SessionTwoPhones, AnEditOfflineOutlivesAColleaguesDeletionOfTheSameNote) {
    const DrawingRecord seeded = *activeDrawing(
        sessionStates(sam_, join({signIn(kSam), {"open", kLevel1Plan, "state"}}))[0]);
    sessionStates(alex_, join({signIn(kAlex), {"open", kLevel1Plan}}));
    const PageMap original = AnnotationsEnvelope::parse(seeded.annotationsData);
    ASSERT_EQ(original.at(1).texts.size(), 1u);

    PageMap alexOffline = original;
    alexOffline[1].texts[0].color = "#af52de";
    alexOffline[1].texts[0].borderColor = "#af52de";
    sessionStates(alex_, {"offline", "open", kLevel1Plan, "save-phone",
                          alex_.document("alex-offline.json", alexOffline)});

    PageMap samEdited = original;
    samEdited[1].texts.clear();
    const Json samSaved =
        sessionStates(sam_, join({signIn(kSam),
                                  {"open", kLevel1Plan, "save-cloud",
                                   sam_.document("sam-edit.json", samEdited), "state"}}))[0];
    EXPECT_EQ(statusLineOf(samSaved), savedAndSyncedStatus());

    const Json alexSynced = sessionStates(alex_, join({signIn(kAlex), {"state"}}))[0];
    EXPECT_EQ(statusLineOf(alexSynced), syncedStatus() + "; uploaded offline edits of 1 drawing");
    const DrawingRecord alexCopy = listedDrawing(alexSynced, kLevel1Plan);
    EXPECT_EQ(alexCopy.syncState, StorageSyncState::downloaded);
    EXPECT_EQ(canonicalMarkups(alexCopy.annotationsData), canonicalMarkups(alexOffline));

    const Json samSynced = sessionStates(sam_, join({signIn(kSam), {"state"}}))[0];
    EXPECT_EQ(canonicalMarkups(listedDrawing(samSynced, kLevel1Plan).annotationsData),
              canonicalMarkups(alexOffline));
}

// One engineer's part in saveAtTheSameMoment: the phone, its account, the server it signs in
// at, and the height on the page where its pins go.
struct Saver {
    // Not owned: the phone must outlive the call.
    const SessionPhone* phone;
    Account account;
    QString server;
    // Must differ between savers. In a given round their pins share x, caption and type, so y is
    // all that tells them apart.
    double y;
};

// Two engineers cloud-save the same drawing at the same moment, round after round, each adding
// a pin of their own: the save that lands second was merged with a document the first one has
// already replaced, so the server refuses it as based on an old revision and the phone merges
// again and resends. The pins placed, in order.
std::vector<PinAnnotation> saveAtTheSameMoment(int rounds, const std::vector<Saver>& savers) {
    const auto signInAt = [](const Saver& saver) {
        return Steps{"login", saver.server.toStdString(), saver.account.email,
                     saver.account.password};
    };
    // One session per phone before the rounds, so the drawing has already been opened there when
    // the simultaneous saves begin.
    for (const Saver& saver : savers) {
        sessionStates(*saver.phone, join({signInAt(saver), {"open", kLevel1Plan}}));
    }
    std::vector<PinAnnotation> placed;
    for (int round = 0; round < rounds; ++round) {
        // Processes and their step lists are kept under the same index, because collect() needs
        // the steps that its process was given.
        std::vector<std::unique_ptr<QProcess>> phones;
        std::vector<Steps> steps;
        for (const Saver& saver : savers) {
            PageMap added;
            // x moves by 25 per round, from 40 in round 0 to 765 in round 29, so no pin of one
            // saver equals another of the same saver. The document holds this round's pin and
            // nothing else.
            added[1].pins.push_back(pin(40.0 + 25.0 * round, saver.y,
                                        "Round " + std::to_string(round), "Power Socket"));
            // Noted before the save is tried, so the list tells what should arrive, not what did.
            placed.push_back(added[1].pins.back());
            steps.push_back(
                join({signInAt(saver),
                      {"open", kLevel1Plan, "save-cloud-adding",
                       saver.phone->document("round-" + std::to_string(round) + ".json", added),
                       "state"}}));
            phones.push_back(saver.phone->process(steps.back()));
        }
        // All processes are started before any is waited for. Starting and waiting in one loop
        // would run the saves one after the other and remove the conflict under test.
        for (auto& process : phones) process->start();
        for (std::size_t i = 0; i < phones.size(); ++i) {
            // The limit is in milliseconds, three minutes per phone, leaving room for refused
            // saves that are merged and sent again.
            EXPECT_TRUE(phones[i]->waitForFinished(180'000));
            const SessionRun run = SessionPhone::collect(*phones[i], steps[i]);
            EXPECT_TRUE(run.ok()) << run.describe();
            // The check above has already failed the test, and states[0] may not exist. Returning
            // ends the rounds; a process still running is killed when its QProcess is destroyed.
            if (!run.ok()) return placed;
            // The statuses these tests expect for a save that stayed on the phone share this
            // opening, so one prefix covers offline, local and deferred saves. The exact success
            // text is not required here.
            EXPECT_THAT(statusLineOf(run.states[0]),
                        ::testing::Not(::testing::StartsWith("Saved on this computer")))
                << "round " << round;
        }
    }
    return placed;
}

// The pins of `placed` that page 1 of `document` lacks, for failure messages.
std::vector<std::string> missingPins(const std::optional<std::string>& document,
                                     const std::vector<PinAnnotation>& placed) {
    // Parses the document and looks up each placed pin by full equality, so a pin that arrived
    // with a changed position or caption counts as missing too. A document without page 1 reports
    // all of them.
    const PageMap pages = AnnotationsEnvelope::parse(document);
    // A named empty list lets both branches below yield an existing vector, so the reference binds
    // without a copy or a dangling temporary.
    const std::vector<PinAnnotation> none;
    const auto& pins = pages.count(1) ? pages.at(1).pins : none;
    std::vector<std::string> missing;
    for (const PinAnnotation& expected : placed) {
        if (std::find(pins.begin(), pins.end(), expected) == pins.end()) {
            // The caption gives the round and y the phone: "Round 3 at 120.000000" is Sam's pin
            // from the fourth round.
            missing.push_back(expected.type + " at " + std::to_string(expected.y));
        }
    }
    return missing;
}

// Thirty rounds with two savers place 60 pins. A save that overwrote the other's document instead
// of merging would lose at least one of them.
TEST_F(SessionTwoPhones, CloudSavesAtTheSameMomentBothReachTheServer) {
    const QString server = server_.baseUrl();
    const std::vector<PinAnnotation> placed =
        saveAtTheSameMoment(30, {{&alex_, kAlex, server, 60.0}, {&sam_, kSam, server, 120.0}});
    ASSERT_EQ(placed.size(), 60u);

    // A fresh sign-in brings the server's document onto Alex's phone. The `downloaded` state
    // checked below is what lets that copy stand for the server's.
    const Json last = sessionStates(alex_, join({signIn(kAlex), {"state"}}))[0];
    const DrawingRecord onServer = listedDrawing(last, kLevel1Plan);
    ASSERT_EQ(onServer.syncState, StorageSyncState::downloaded);
    EXPECT_EQ(missingPins(onServer.annotationsData, placed), std::vector<std::string>{});
}

// The same with each phone at a server of its own, both servers on one database (a company
// running several behind a balancer): the revision check holds across processes, and after a
// last sync both phones hold every pin of both.
class SessionTwoServers : public SessionTwoPhones {
protected:
    // The override replaces the base's SetUp, so the base has to be called explicitly to check the
    // first server.
    void SetUp() override {
        SessionTwoPhones::SetUp();
        ASSERT_TRUE(second_.started()) << second_.startError().toStdString();
    }

    // Base members are built first, so server_.dataDir() is available here, and this server is
    // destroyed before the one whose folder it shares. It gets no seed argument: the demo data is
    // already in that folder.
    DevServerProcess second_{server_.dataDir(), {}};
};

// The phones save through different server processes, so a lock or a revision number kept in one
// server's memory would not be enough to keep all 60 pins.
TEST_F(SessionTwoServers, CloudSavesAtTheSameMomentThroughTwoServersAllReachBothPhones) {
    const QString first = server_.baseUrl();
    const QString second = second_.baseUrl();
    const std::vector<PinAnnotation> placed =
        saveAtTheSameMoment(30, {{&alex_, kAlex, first, 60.0}, {&sam_, kSam, second, 120.0}});
    ASSERT_EQ(placed.size(), 60u);

    // Each phone syncs through the server it saved at, so both servers must hand out the complete
    // document.
    for (const auto& [phone, account, server] :
         {std::tuple{&alex_, kAlex, first}, std::tuple{&sam_, kSam, second}}) {
        SCOPED_TRACE(account.email);
        const Json synced = sessionStates(
            *phone, {"login", server.toStdString(), account.email, account.password, "state"})[0];
        const DrawingRecord copy = listedDrawing(synced, kLevel1Plan);
        EXPECT_EQ(copy.syncState, StorageSyncState::downloaded);
        // Equal to its base, the copy has no edits left to send, so the pins found below are the
        // server's and not leftovers on this phone.
        EXPECT_EQ(copy.annotationsData, copy.baseServerAnnotationsData);
        EXPECT_EQ(missingPins(copy.annotationsData, placed), std::vector<std::string>{});
    }
}

// Shows what survives a restart without a connection: the user and the drawing list come from the
// phone, while the update notice is gone because it belonged to the earlier process.
TEST_F(SessionTwoPhones, LaunchWithACachedUserAndNoServerKeepsTheListAndNotesTheSync) {
    const Json signedIn = sessionStates(alex_, join({signIn(kAlex), {"check-update", "state"}}))[0];
    EXPECT_EQ(statusLineOf(signedIn), syncedStatus());
    EXPECT_EQ(signedIn.at("availableUpdateVersion"), kPublishedVersion);
    // Stopped after the first session has ended, so the sync that filled the phone was complete.
    ASSERT_TRUE(server_.stop());

    // A lone state step is a plain launch: with a cached user, the app tries to sync without being
    // told to.
    const Json launched = sessionStates(alex_, {"state"})[0];
    EXPECT_EQ(currentUser(launched), currentUser(signedIn));
    EXPECT_EQ(drawingListOf(launched), drawingListOf(signedIn));
    // Just the prefix is compared, because the rest is the text of the connection error.
    EXPECT_THAT(statusLineOf(launched), ::testing::StartsWith("Offline / Sync note: "));
    EXPECT_EQ(launched.at("isLoading"), false);
    EXPECT_EQ(launched.at("availableUpdateVersion"), nullptr);
    EXPECT_EQ(launched.at("availableUpdateUrl"), nullptr);
}

// Tries a known email with a wrong password, then an unknown email with a valid password, in one
// session. Both must give the same message and leave the list empty.
TEST_F(SessionTwoPhones, RefusedSignInStaysSignedOutWithTheServersMessage) {
    const std::vector<Json> states =
        sessionStates(sam_, {"login", server_.baseUrl().toStdString(), kSam.email, "demo-alex-2026",
                             "state", "login", server_.baseUrl().toStdString(),
                             "nobody@demo.kestrin.example", kSam.password, "state"});
    for (const Json& state : states) {
        EXPECT_EQ(state.at("currentUser"), nullptr);
        EXPECT_EQ(statusLineOf(state), "Invalid email or password");
        EXPECT_EQ(state.at("isLoading"), false);
        EXPECT_EQ(state.at("drawings"), Json::array());
    }
    // A new process checks that the refused attempts left no cached user behind for the next
    // launch.
    EXPECT_EQ(sessionStates(sam_, {"state"})[0].at("currentUser"), nullptr);
}

TEST_F(SessionTwoPhones, DownloadOfAMissingBlueprintFailsAndLeavesTheDrawingInTheCloud) {
    ASSERT_TRUE(fs::remove(fs::path(server_.dataDir().toStdString()) / "files/plant-room.png"));

    const Json state = sessionStates(sam_, join({signIn(kSam), {"open", kPlantRoom, "state"}}))[0];
    EXPECT_THAT(statusLineOf(state),
                ::testing::StartsWith("Download of “Plant room services” failed: "));
    EXPECT_EQ(state.at("activeDrawing"), nullptr);
    EXPECT_EQ(state.at("isLoading"), false);
    const DrawingRecord plantRoom = listedDrawing(state, kPlantRoom);
    EXPECT_EQ(plantRoom.name, "Plant room services");
    EXPECT_EQ(plantRoom.syncState, StorageSyncState::cloudOnly);
    EXPECT_FALSE(plantRoom.localFilePath);
    const fs::path blueprints = sam_.dataDir() / "Documents/KestrinBlueprints";
    EXPECT_TRUE(!fs::exists(blueprints) || fs::is_empty(blueprints));
}

TEST_F(SessionTwoPhones, CloudSaveOfAnImportStaysOnThePhone) {
    const ScratchDir picked;
    const fs::path sketch = picked.write(
        "site-sketch.png",
        readFileBytes(fs::path(server_.dataDir().toStdString()) / "files/plant-room.png"));
    const Steps importSketch{"import", sketch.string(), "1", "Riverside Office Fit-out"};

    const std::vector<Json> imported = sessionStates(
        alex_,
        join({signIn(kAlex),
              {"import", (picked.path() / "missing.png").string(), "1", "Riverside", "state"},
              importSketch,
              {"state"}}));
    EXPECT_THAT(statusLineOf(imported[0]),
                ::testing::StartsWith("Import of “missing.png” failed: "));
    EXPECT_EQ(drawingListOf(imported[0]).size(), kCompanyDrawings);
    EXPECT_EQ(statusLineOf(imported[1]), "Imported \"site-sketch\" onto this computer.");
    const std::vector<DrawingRecord> list = drawingListOf(imported[1]);
    ASSERT_EQ(list.size(), kCompanyDrawings + 1);
    const DrawingRecord& sketchRecord = list.front();
    EXPECT_EQ(sketchRecord.id, 0);
    EXPECT_EQ(sketchRecord.name, "site-sketch");
    EXPECT_EQ(sketchRecord.projectId, 1);
    EXPECT_EQ(sketchRecord.projectName, "Riverside Office Fit-out");
    EXPECT_EQ(sketchRecord.syncState, StorageSyncState::localOnly);
    EXPECT_THAT(sketchRecord.localId, ::testing::StartsWith("local_"));
    EXPECT_TRUE(isFileUnder(sketchRecord.localFilePath, alex_.dataDir()));
    EXPECT_EQ(sketchRecord.originalPath, sketchRecord.localFilePath);

    PageMap marked;
    marked[1].pins.push_back(pin(80, 60, "Leak W1", "Water Leak"));
    const std::vector<Json> saved = sessionStates(
        alex_, join({signIn(kAlex),
                     {"state", "open", sketchRecord.localId, "save-cloud",
                      alex_.document("sketch.json", marked), "state", "close", "state"}}));
    EXPECT_EQ(statusLineOf(saved[0]), syncedStatus(kCompanyDrawings + 1));
    EXPECT_EQ(drawingListOf(saved[0]).back(), sketchRecord);
    EXPECT_EQ(statusLineOf(saved[1]), "Saved on this computer (Offline / Local blueprint).");
    const DrawingRecord kept = *activeDrawing(saved[1]);
    EXPECT_EQ(kept.syncState, StorageSyncState::localOnly);
    EXPECT_EQ(canonicalMarkups(kept.annotationsData), canonicalMarkups(marked));
    EXPECT_EQ(listedDrawing(saved[1], sketchRecord.localId), kept);
    // Leaving the editor keeps what was saved.
    EXPECT_EQ(saved[2].at("activeDrawing"), nullptr);
    EXPECT_EQ(listedDrawing(saved[2], sketchRecord.localId), kept);
}

// Logout closes the editor and clears the user and the status line, but keeps the downloaded
// drawings. Signing in again in the same session must not reopen the drawing.
TEST_F(SessionTwoPhones, LogoutWhileADrawingIsOpenSignsOutAndKeepsEverythingElse) {
    const std::vector<Json> states =
        sessionStates(alex_, join({signIn(kAlex),
                                   {"check-update", "open", kLevel1Plan, "logout", "state"},
                                   signIn(kAlex),
                                   {"state"}}));
    const Json& signedOut = states[0];
    EXPECT_EQ(signedOut.at("currentUser"), nullptr);
    EXPECT_EQ(signedOut.at("activeDrawing"), nullptr);
    EXPECT_EQ(drawingListOf(signedOut).size(), kCompanyDrawings);
    EXPECT_EQ(listedDrawing(signedOut, kLevel1Plan).syncState, StorageSyncState::downloaded);
    EXPECT_EQ(statusLineOf(signedOut), "<none>");
    // The update found before the logout belongs to the app and not to the user, so it stays for
    // the rest of the process.
    EXPECT_EQ(signedOut.at("availableUpdateVersion"), kPublishedVersion);
    EXPECT_EQ(signedOut.at("availableUpdateUrl"),
              server_.baseUrl().toStdString() + "/KestrinDrawings.ipa?v=" + kPublishedVersion);

    const Json& signedInAgain = states[1];
    EXPECT_EQ(currentUser(signedInAgain)->email, kAlex.email);
    EXPECT_EQ(signedInAgain.at("activeDrawing"), nullptr);
    EXPECT_EQ(statusLineOf(signedInAgain), syncedStatus());
}

TEST_F(SessionTwoPhones, OfflineModeWithAndWithoutACachedUser) {
    PageMap marked;
    marked[1].pins.push_back(pin(700, 90, "Detector D9", "Smoke Detector"));

    // Without a cached user: the placeholder engineer, who never talks to the server.
    sessionStates(alex_, join({signIn(kAlex), {"open", kLevel1Plan, "logout"}}));
    const std::vector<Json> placeholder =
        sessionStates(alex_, {"offline", "state", "sync", "state", "open", kLevel1Plan,
                              "save-cloud", alex_.document("offline.json", marked), "state"});
    const Json& offline = placeholder[0];
    const User engineer = *currentUser(offline);
    EXPECT_EQ(engineer.id, 0);
    EXPECT_EQ(engineer.name, "Offline Engineer");
    EXPECT_EQ(engineer.email, kOfflineUserEmail);
    EXPECT_EQ(engineer.role, "engineer");
    EXPECT_EQ(engineer.companyId, 0);
    EXPECT_EQ(statusLineOf(offline), "Working in Offline Mode (Computer Storage).");
    EXPECT_EQ(drawingListOf(offline).size(), kCompanyDrawings);
    EXPECT_EQ(statusLineOf(placeholder[1]), "Working in Offline Mode (Computer Storage).");
    EXPECT_EQ(placeholder[1].at("isLoading"), false);
    EXPECT_EQ(statusLineOf(placeholder[2]), "Saved on this computer (Offline / Local blueprint).");
    const DrawingRecord keptOffline = *activeDrawing(placeholder[2]);
    EXPECT_EQ(keptOffline.syncState, StorageSyncState::modifiedOffline);
    EXPECT_EQ(canonicalMarkups(keptOffline.annotationsData), canonicalMarkups(marked));

    const Json relaunched = sessionStates(alex_, {"state"})[0];
    EXPECT_EQ(relaunched.at("currentUser"), nullptr);
    EXPECT_EQ(listedDrawing(relaunched, kLevel1Plan), keptOffline);

    // With a cached user: this process never signed in (no keychain keeps a token to renew
    // the session), so its launch sync learns that the session ended. The engineer works
    // offline as the cached user; a cloud save is refused the same way and asks to sign in
    // again, and the markups wait on the phone.
    sessionStates(sam_, join({signIn(kSam), {"open", kLevel1Plan}}));
    const std::vector<Json> cached =
        sessionStates(sam_, {"state", "offline", "state", "open", kLevel1Plan, "save-cloud",
                             sam_.document("offline.json", marked), "state"});
    EXPECT_EQ(cached[0].at("currentUser"), nullptr);
    EXPECT_EQ(statusLineOf(cached[0]), "Your session has ended: sign in again");
    EXPECT_EQ(currentUser(cached[1])->email, kSam.email);
    EXPECT_GT(currentUser(cached[1])->id, 0);
    EXPECT_EQ(statusLineOf(cached[1]), "Working in Offline Mode (Computer Storage).");
    EXPECT_EQ(drawingListOf(cached[1]).size(), kCompanyDrawings);
    EXPECT_EQ(statusLineOf(cached[2]), "Your session has ended: sign in again");
    EXPECT_EQ(cached[2].at("isLoading"), false);
    EXPECT_EQ(cached[2].at("currentUser"), nullptr);
    const DrawingRecord deferred = listedDrawing(cached[2], kLevel1Plan);
    EXPECT_EQ(deferred.syncState, StorageSyncState::modifiedOffline);
    EXPECT_EQ(canonicalMarkups(deferred.annotationsData), canonicalMarkups(marked));
}

// Runs without a server. The session must report a step it can't carry out by exit code 2 and a
// single line on stderr.
TEST(SessionSteps, AFreshPhoneStartsEmptyAndAStepThatCannotRunExitsTwoWithOneLine) {
    const ScratchDir home;
    const SessionPhone phone(home.path(), SessionPhone::DataDirVia::option);
    const std::string document = phone.document("doc.json", {});
    // A fresh phone first: the session runs, and everything starts empty.
    const SessionRun fresh = phone.run({"state"});
    ASSERT_TRUE(fresh.ok()) << fresh.describe();
    const Json& state = fresh.states[0];
    for (const char* key : {"currentUser", "activeDrawing", "statusBannerMessage",
                            "availableUpdateVersion", "availableUpdateUrl"}) {
        EXPECT_EQ(state.at(key), nullptr) << key;
    }
    for (const char* key : {"projects", "drawings", "teamUsers"}) {
        EXPECT_EQ(state.at(key), Json::array()) << key;
    }
    EXPECT_EQ(state.at("isLoading"), false);
    EXPECT_TRUE(state.at("installedVersionName").is_string());

    // The cases are an unknown step, alone and after a valid one; a drawing this phone does not
    // have; steps lacking an argument; and saves with no drawing open.
    const std::vector<Steps> cases = {
        {"frobnicate"},
        {"state", "frobnicate"},
        {"open", kLevel1Plan},
        {"open"},
        {"save-phone", document},
        {"save-cloud", document, "1.5"},
        {"login", "http://127.0.0.1:9", "alex@demo.kestrin.example"},
    };
    for (const Steps& steps : cases) {
        std::string shown;
        for (const std::string& step : steps) shown += step + " ";
        SCOPED_TRACE(shown);
        const SessionRun run = phone.run(steps);
        EXPECT_EQ(run.exitCode, 2);
        // Needed before the next check: for empty output find() gives npos and size() - 1 wraps
        // round to the same value, so the comparison would pass.
        ASSERT_FALSE(run.err.empty());
        // The first newline must be the last character, which means exactly one line, properly
        // ended.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    }
}

}  // namespace
}  // namespace kestrin::testing
