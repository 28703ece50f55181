// The drawing list's update rule and the sync's merge of the server's list with the phone's:
// which entry a change replaces, what state and markups every kind of phone record leaves a
// sync with, and that imports and offline work survive it.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "StateTestRecords.h"
#include "state/DrawingList.h"
#include "state/StatusTexts.h"
#include "state/SyncMerge.h"

namespace kestrin::state {
namespace {

using namespace sample;
using State = StorageSyncState;

// Reduces a list to its names, so a single comparison checks length, order and which entry gave
// way.
std::vector<std::string> namesOf(const std::vector<DrawingRecord>& list) {
    std::vector<std::string> names;
    for (const auto& r : list) names.push_back(r.name);
    return names;
}

// The same for local ids, for merge results whose records are told apart by id and not by name.
std::vector<std::string> localIdsOf(const std::vector<DrawingRecord>& list) {
    std::vector<std::string> ids;
    for (const auto& r : list) ids.push_back(r.localId);
    return ids;
}

// Works on a by-value copy, so a sample record can be labelled inside an initialiser. The label
// shows where a record ended up even when its ids equal those of another entry.
DrawingRecord named(DrawingRecord r, std::string name) {
    r.name = std::move(name);
    return r;
}

TEST(UpdateDrawingInList, MatchesByServerIdOrLocalIdAndOtherwiseInsertsInFront) {
    // The entries set up the ways to match or miss: A alone has a positive id, B and D share a
    // local id, C has one to itself, and E has a negative id that must not count as a key.
    const std::vector<DrawingRecord> list = {
        named(drawing(7, "srv_7", State::downloaded), "A"),
        named(drawing(0, "local_100", State::localOnly), "B"),
        named(drawing(0, "local_200", State::localOnly), "C"),
        named(drawing(0, "local_100", State::localOnly), "D"),  // same second as B
        named(drawing(-3, "odd", State::cloudOnly), "E"),
    };
    struct Case {
        const char* what;
        // Carries the ids and state under test. The loop renames it to "new" before the call,
        // which is how the expected names show its position.
        DrawingRecord changed;
        std::vector<std::string> names;
    };
    // An entry matches by a positive server id or by local id, and the first match in list order
    // gives way. For id 42 with local_200, no entry has id 42 but C at index 2 has the local id,
    // so the result is A, B, new, D, E. For id -3 with local id "other", E's equal id is ignored,
    // nothing matches and the list grows to six.
    const std::vector<Case> cases = {
        {"unknown import goes in front",
         drawing(0, "local_999", State::localOnly),
         {"new", "A", "B", "C", "D", "E"}},
        {"import replaces its own entry only",
         drawing(0, "local_200", State::localOnly),
         {"A", "B", "new", "D", "E"}},
        {"server id wins over another local id",
         drawing(7, "something_else", State::cloudOnly),
         {"new", "B", "C", "D", "E"}},
        {"same local id twice: the first is replaced",
         drawing(0, "local_100", State::localOnly),
         {"A", "new", "C", "D", "E"}},
        {"id 0 never matches by id",
         drawing(0, "local_555", State::localOnly),
         {"new", "A", "B", "C", "D", "E"}},
        {"a negative id never matches by id",
         drawing(-3, "other", State::cloudOnly),
         {"new", "A", "B", "C", "D", "E"}},
        {"the first entry matching either way",
         drawing(42, "local_200", State::modifiedOffline),
         {"A", "B", "new", "D", "E"}},
        {"local id of a server drawing",
         drawing(99, "srv_7", State::downloaded),
         {"new", "B", "C", "D", "E"}},
    };
    for (const auto& c : cases) {
        const auto updated = updateDrawingInList(list, named(c.changed, "new"));
        EXPECT_EQ(namesOf(updated), c.names) << c.what;
        // The position a caller updates in place must be the one the rule replaces.
        const auto position = positionInList(list, c.changed);
        if (position) {
            // A replacement keeps the length at five, and the new record must sit at the index
            // positionInList gave for the old list. Otherwise a caller updating in place would
            // write over a different entry.
            EXPECT_EQ(updated.size(), list.size()) << c.what;
            EXPECT_EQ(updated.at(*position).name, "new") << c.what;
        } else {
            // No position means an insertion in front, so five entries become six.
            EXPECT_EQ(updated.size(), list.size() + 1) << c.what;
        }
    }
    // An empty list has nothing to match, so the record becomes its sole entry.
    EXPECT_EQ(namesOf(updateDrawingInList({}, named(drawing(1, "srv_1", State::cloudOnly), "new"))),
              std::vector<std::string>{"new"});
}

TEST(UpdateDrawingInList, ReplacesTheWholeRecord) {
    // Shares id 7 with the listed entry but differs in state and markups, so a field carried over
    // from the old entry would break the equality below.
    DrawingRecord saved = drawing(7, "srv_7", State::modifiedOffline, "/files/drawing_7_1.pdf");
    saved.annotationsData = "{\"pages\":{}}";
    const auto updated = updateDrawingInList({drawing(7, "srv_7", State::downloaded)}, saved);
    ASSERT_EQ(updated.size(), 1u);
    EXPECT_EQ(updated[0], saved);
}

TEST(ImportedDrawing, GoesInFrontWithALocalIdOfItsOwn) {
    std::vector<DrawingRecord> list = {named(drawing(0, "local_5", State::localOnly), "old")};
    // Imports within one second start out with the same local id. withImportedDrawing finds
    // local_5 taken and numbers the newcomer local_5_2; the next one finds both taken and becomes
    // local_5_3.
    list = withImportedDrawing(list, named(drawing(0, "local_5", State::localOnly), "new"));
    list = withImportedDrawing(list, named(drawing(0, "local_5", State::localOnly), "newer"));
    EXPECT_EQ(namesOf(list), (std::vector<std::string>{"newer", "new", "old"}));
    EXPECT_EQ(list[0].localId, "local_5_3");
    EXPECT_EQ(list[1].localId, "local_5_2");
    EXPECT_EQ(list[2].localId, "local_5");

    // Saving the second import replaces its own entry only.
    DrawingRecord saved = list[1];
    saved.annotationsData = "{\"pages\":{}}";
    // With id 0 the local id is the only key. local_5_2 leads to index 1; had all three entries
    // kept local_5, the first match would be index 0 and the save would overwrite the newest
    // import.
    const auto updated = updateDrawingInList(list, saved);
    EXPECT_EQ(namesOf(updated), (std::vector<std::string>{"newer", "new", "old"}));
    EXPECT_EQ(updated[1], saved);
    EXPECT_NE(updated[2].annotationsData, saved.annotationsData);
}

// A matched drawing: the engineer's phone record, the server's copy and what the sync makes
// of them, for each kind of phone record and each form of its file path.
class SyncOfAMatchedDrawing : public ::testing::Test {
protected:
    const PinAnnotation a = pin(100, 100);
    const PinAnnotation b = pin(300, 200, "Switch");  // a colleague's
    const TextAnnotation t = text(40, 40, "Riser");   // the engineer's offline addition
    // These documents are the three sides of a merge: the base holds A, the server added B to it
    // and the phone added T. What a side has beyond the base is its addition, and what it lacks
    // from the base is its deletion.
    const std::string baseDoc = pageOneDocument(page({a}));
    const std::string serverDoc = pageOneDocument(page({a, b}));
    const std::string phoneDoc = pageOneDocument(page({a}, {t}));

    // Name, local id and scale get values of the phone's own, so a comparison shows whose were
    // kept. As the local id is not the server's, the record can be matched through id 7 alone.
    DrawingRecord phoneRecord(State syncState, std::optional<std::string> file) const {
        DrawingRecord r = drawing(7, "phone_key", syncState, std::move(file));
        r.name = "Old name";
        r.scaleRatio = 40.0;
        // Only a modifiedOffline record holds work of the engineer's. In the other states the
        // markups still equal the base, so replacing them with the server's loses nothing.
        r.annotationsData = syncState == State::modifiedOffline ? phoneDoc : baseDoc;
        r.baseServerAnnotationsData = baseDoc;
        return r;
    }
};

TEST_F(SyncOfAMatchedDrawing, StateAndMarkupsFollowThePhoneRecord) {
    // A is on both sides and appears once, B comes from the server and T from the phone.
    const std::string mergedDoc = pageOneDocument(page({a, b}, {t}));
    struct Case {
        State before;
        std::optional<std::string> file;
        State after;
        std::string annotations;
    };
    const std::string path = "/blueprints/drawing_7_1718000000.pdf";
    // Without offline edits the state follows from whether a path is set, not from its text:
    // nullopt gives cloudOnly, while a path or even "" gives downloaded, whatever the state was
    // before. A modifiedOffline record keeps its state in all three forms, since T still has to
    // reach the server.
    const std::vector<Case> cases = {
        {State::modifiedOffline, path, State::modifiedOffline, mergedDoc},
        {State::modifiedOffline, std::nullopt, State::modifiedOffline, mergedDoc},
        {State::modifiedOffline, "", State::modifiedOffline, mergedDoc},
        {State::downloaded, path, State::downloaded, serverDoc},
        {State::downloaded, std::nullopt, State::cloudOnly, serverDoc},
        {State::downloaded, "", State::downloaded, serverDoc},
        {State::cloudOnly, path, State::downloaded, serverDoc},
        {State::cloudOnly, std::nullopt, State::cloudOnly, serverDoc},
        {State::cloudOnly, "", State::downloaded, serverDoc},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(textValue(c.before)) + " file " +
                     (c.file ? "[" + *c.file + "]" : "absent"));
        const DrawingRecord server = serverDrawing(7, serverDoc);
        const auto merged = mergeServerDrawings({server}, {phoneRecord(c.before, c.file)});
        ASSERT_EQ(merged.size(), 1u);
        // Starting from the server's record means that a field not overwritten below is expected
        // to be the server's.
        DrawingRecord expected = server;
        expected.localFilePath = c.file;
        expected.syncState = c.after;
        expected.annotationsData = c.annotations;
        // The base moves to the server's document in all nine cases, merged ones included. If the
        // old base stayed and the engineer then deleted B, the next merge would take B for a new
        // addition and bring it back.
        expected.baseServerAnnotationsData = serverDoc;
        EXPECT_EQ(merged[0], expected);  // name, local id and scale come from the server
    }
}

TEST_F(SyncOfAMatchedDrawing, OfflineWorkKeepsDeletionsAndColleaguesAdditions) {
    // Offline, the engineer deleted A and placed C; meanwhile colleagues placed B and D.
    const PinAnnotation c = pin(500, 500, "Detector");
    const PinAnnotation d = pin(600, 100, "Camera", "#34C759");
    DrawingRecord phone = phoneRecord(State::modifiedOffline, "/f.pdf");
    // The base set by phoneRecord still holds A. That is how the merge can tell a pin deleted on
    // the phone from one the phone never had.
    phone.annotationsData = pageOneDocument(page({c}));
    const DrawingRecord server = serverDrawing(7, pageOneDocument(page({a, b, d})));

    const auto merged = mergeServerDrawings({server}, {phone});
    ASSERT_EQ(merged.size(), 1u);
    // Measured against the base {A}: A is gone from the phone, so it stays out although the server
    // still lists it, while B and D are in neither base nor phone, so they are added. The phone's
    // own C comes first and the server's additions follow in their order.
    EXPECT_EQ(AnnotationsEnvelope::parse(merged[0].annotationsData),
              (PageMap{{1, page({c, b, d})}}));
    EXPECT_EQ(merged[0].baseServerAnnotationsData, server.annotationsData);
    // The deletion of A and the new C are still unknown to the server, so the record must go on
    // counting as edited.
    EXPECT_EQ(merged[0].syncState, State::modifiedOffline);
}

TEST_F(SyncOfAMatchedDrawing, OfflineWorkTakesAColleaguesDeletionAndCountsIt) {
    // A colleague deleted A, which the engineer left alone offline beside a new text.
    const SyncedList synced = syncedList({serverDrawing(7, pageOneDocument(page({b})))},
                                         {phoneRecord(State::modifiedOffline, "/f.pdf")});
    ASSERT_EQ(synced.drawings.size(), 1u);
    EXPECT_EQ(AnnotationsEnvelope::parse(synced.drawings[0].annotationsData),
              (PageMap{{1, page({b}, {t})}}));
    // A is in the base, untouched on the phone and missing on the server, so it drops out and
    // counts once. B is an addition and does not affect this number.
    EXPECT_EQ(synced.removedByColleagues, 1);
    // Drawings not edited offline take the server's markups without a merge to count.
    EXPECT_EQ(syncedList({serverDrawing(7, pageOneDocument(page({b})))},
                         {phoneRecord(State::downloaded, "/f.pdf")})
                  .removedByColleagues,
              0);
}

TEST_F(SyncOfAMatchedDrawing, OfflineWorkSurvivesAServerWithoutMarkups) {
    const auto merged =
        mergeServerDrawings({serverDrawing(7)}, {phoneRecord(State::modifiedOffline, "/f.pdf")});
    ASSERT_EQ(merged.size(), 1u);
    // A stays although the base has it and the server sends no markups: an absent document is not
    // read as a page that colleagues emptied.
    EXPECT_EQ(merged[0].annotationsData, phoneDoc);
    // The base follows the server here too, so it is cleared and not left at the old document.
    EXPECT_EQ(merged[0].baseServerAnnotationsData, std::nullopt);
}

TEST(SyncMerge, DrawingsNewToThePhoneComeAsTheServerSentThemWithTheirMarkupsAsBase) {
    DrawingRecord fresh = serverDrawing(3, pageOneDocument(page({pin(1, 2)})));
    const auto merged = mergeServerDrawings({fresh, serverDrawing(4)}, {});
    ASSERT_EQ(merged.size(), 2u);
    // Setting the base is the one change made to a new drawing. Later offline edits are measured
    // against it.
    fresh.baseServerAnnotationsData = fresh.annotationsData;
    EXPECT_EQ(merged[0], fresh);
    EXPECT_EQ(merged[1].baseServerAnnotationsData, std::nullopt);
    EXPECT_EQ(merged[1].syncState, State::cloudOnly);
}

// A server record carrying fields only the phone owns: a file of the user's, a state that
// makes it the phone's own import, a chosen merge base. None of them may stick.
TEST(SyncMerge, AServerNeverSetsThePhonesOwnFields) {
    // cloudOnly is left out because it is the state expected afterwards, so claiming it would show
    // nothing.
    for (const State claimed : {State::localOnly, State::modifiedOffline, State::downloaded}) {
        SCOPED_TRACE(textValue(claimed));
        DrawingRecord hostile = serverDrawing(3, pageOneDocument(page({pin(1, 2)})));
        hostile.localFilePath = "/home/engineer/.ssh/id_rsa";
        hostile.syncState = claimed;
        hostile.baseServerAnnotationsData = "{}";
        // Drawing 4 is on the phone and drawing 3 is not, so each round runs both the merge with a
        // phone record and the path for a new drawing.
        const DrawingRecord onPhone = drawing(4, "srv_4", State::downloaded, "/b/4.pdf");
        DrawingRecord hostileMatch = serverDrawing(4);
        hostileMatch.localFilePath = "/etc/passwd";
        hostileMatch.syncState = claimed;

        const auto merged = mergeServerDrawings({hostile, hostileMatch}, {onPhone});
        ASSERT_EQ(merged.size(), 2u) << "no record is planted twice";
        EXPECT_EQ(merged[0].localFilePath, std::nullopt);
        // The state is derived from the absent path. This matters for the following sync: a record
        // left as localOnly would be taken from the manifest as an import and appended beside the
        // server's copy.
        EXPECT_EQ(merged[0].syncState, State::cloudOnly);
        // The "{}" that was sent gives way to the record's own markups, so its pin does not later
        // look like something placed after the base.
        EXPECT_EQ(merged[0].baseServerAnnotationsData, merged[0].annotationsData);
        EXPECT_EQ(merged[1].localFilePath, "/b/4.pdf");
        EXPECT_EQ(merged[1].syncState, State::downloaded);
        // The next sync, with the phone's list as the manifest, plants nothing either.
        EXPECT_EQ(mergeServerDrawings({hostile, hostileMatch}, merged).size(), 2u);
    }
}

TEST(SyncMerge, ServerDrawingsWithoutAPositiveIdNeverMatch) {
    const DrawingRecord phone = drawing(0, "srv_0", State::downloaded, "/f.png");
    const DrawingRecord negativePhone = drawing(-2, "srv_-2", State::downloaded, "/g.png");
    const auto merged =
        mergeServerDrawings({serverDrawing(0), serverDrawing(-2)}, {phone, negativePhone});
    // The phone records share the ids 0 and -2 but find no partner. Being merely downloaded, they
    // then leave like drawings the server dropped, and just the two server records remain.
    ASSERT_EQ(merged.size(), 2u);
    for (const auto& r : merged) {
        // A match would have carried the phone's path over, so its absence proves there was none.
        EXPECT_EQ(r.localFilePath, std::nullopt);
        EXPECT_EQ(r.syncState, State::cloudOnly);
    }
}

TEST(SyncMerge, ImportsComeLastInManifestOrderAndCountInTheStatusLine) {
    // The ids are out of order on purpose: a merge that sorted its result would put srv_1 first.
    const std::vector<DrawingRecord> server = {serverDrawing(5), serverDrawing(1), serverDrawing(4),
                                               serverDrawing(2), serverDrawing(3)};
    const std::vector<DrawingRecord> manifest = {
        drawing(0, "local_2", State::localOnly, "/b/local_2_x.pdf"),
        drawing(1, "srv_1", State::downloaded, "/b/drawing_1_9.pdf"),
        drawing(0, "local_1", State::localOnly, "/b/local_1_y.png"),
    };
    const auto merged = mergeServerDrawings(server, manifest);
    EXPECT_EQ(localIdsOf(merged), (std::vector<std::string>{"srv_5", "srv_1", "srv_4", "srv_2",
                                                            "srv_3", "local_2", "local_1"}));
    // Index 5 is the first place after the five server drawings. The imports pass through
    // unchanged, while manifest[1] was merged into srv_1.
    EXPECT_EQ(merged[5], manifest[0]);
    EXPECT_EQ(merged[6], manifest[2]);
    // Five server drawings and two imports make 7: the caller passes the size of the merged list,
    // not of the server's.
    EXPECT_EQ(status::syncSucceeded(merged.size(), "drawings.example.com"),
              "Synced 7 blueprints with drawings.example.com");
}

TEST(SyncMerge, TheServersLocalIdWinsAndTheFirstManifestRecordOfAnIdIsUsed) {
    // Both records have id 7, and the second even has the server's local id. Getting /first.pdf
    // shows that manifest order decides, not the closer local id.
    const std::vector<DrawingRecord> manifest = {
        drawing(7, "custom_key", State::downloaded, "/first.pdf"),
        drawing(7, "srv_7", State::downloaded, "/second.pdf"),
    };
    const auto merged = mergeServerDrawings({serverDrawing(7)}, manifest);
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(merged[0].localId, "srv_7");
    EXPECT_EQ(merged[0].localFilePath, "/first.pdf");
}

TEST(SyncMerge, DrawingsTheServerDroppedLeaveUnlessTheyHoldUnsyncedWork) {
    DrawingRecord unsynced = drawing(8, "srv_8", State::modifiedOffline, "/b/drawing_8_1.pdf");
    unsynced.annotationsData = pageOneDocument(page({pin(10, 10)}));
    const std::vector<DrawingRecord> manifest = {
        drawing(0, "local_1", State::localOnly, "/b/local_1_a.pdf"),
        drawing(6, "srv_6", State::downloaded, "/b/drawing_6_1.pdf"),
        unsynced,
        drawing(9, "srv_9", State::cloudOnly),
    };
    const auto merged = mergeServerDrawings({serverDrawing(2)}, manifest);
    // srv_6 and srv_9 hold no offline edits and leave with the server's copy. srv_8 stays and
    // comes before local_1, although the manifest lists the import first: server drawings, then
    // unsynced work, then imports.
    EXPECT_EQ(localIdsOf(merged), (std::vector<std::string>{"srv_2", "srv_8", "local_1"}));
    // With no server copy to merge, the unsynced record passes through field by field, its state
    // and base included.
    EXPECT_EQ(merged[1], unsynced);
}

TEST(SyncMerge, AnEmptyServerListKeepsOnlyImportsAndUnsyncedWork) {
    const std::vector<DrawingRecord> manifest = {
        drawing(3, "srv_3", State::downloaded, "/b/drawing_3_1.pdf"),
        drawing(0, "local_1", State::localOnly, "/b/local_1_a.pdf"),
    };
    // An empty list is taken at its word: srv_3 leaves although its file is on the phone. A caller
    // therefore must not pass an empty list in place of a failed request.
    EXPECT_EQ(localIdsOf(mergeServerDrawings({}, manifest)), std::vector<std::string>{"local_1"});
    EXPECT_TRUE(mergeServerDrawings({}, {}).empty());
}

}  // namespace
}  // namespace kestrin::state
