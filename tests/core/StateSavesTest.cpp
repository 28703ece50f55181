// The records the phone save and the cloud save write, who may push to the server, and the
// cloud save's merge keeping colleagues' markups with the count the status line reports.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "StateTestRecords.h"
#include "model/User.h"
#include "state/DrawingList.h"
#include "state/SaveRecords.h"
#include "state/StatusTexts.h"

namespace kestrin::state {
namespace {

using namespace sample;
using State = StorageSyncState;

// Fills the record with recognisable values, so that comparing whole records reveals a field that
// a save changed by accident.
DrawingRecord openedDrawing(State syncState) {
    // A localOnly drawing gets id 0, as the server does not know it; the other states get id 12.
    DrawingRecord r = drawing(syncState == State::localOnly ? 0 : 12, "key", syncState,
                              "/blueprints/drawing_12_1718000000.pdf");
    r.projectId = 3;
    r.projectName = "Tower B";
    r.originalPath = "uploads/tower.pdf";
    r.annotatedPath = "exports/tower_annotated.pdf";
    r.scaleRatio = 20.0;
    r.annotationsData = pageOneDocument(page({pin(1, 1)}));
    // An empty page against one pin in the markups: base and markups differ, so mixing them up
    // would show.
    r.baseServerAnnotationsData = pageOneDocument({});
    r.updatedBy = 4;
    r.updatedByName = "Dana";
    r.updatedAt = "2024-06-10 09:00:00";
    return r;
}

TEST(PhoneSave, ChangesOnlyMarkupsScaleAndState) {
    // Page 2 is absent, so the pages need not be consecutive. The new pages replace the old
    // document as a whole, including the pin openedDrawing put there.
    const PageMap pages = {{1, page({pin(5, 5)})}, {3, page({}, {text(9, 9, "Duct")})}};
    struct Case {
        State before;
        State after;
    };
    // Saving turns a server drawing into modifiedOffline, whichever state it had. An import stays
    // localOnly, since there is no server copy its edits could differ from.
    for (const Case c : {Case{State::cloudOnly, State::modifiedOffline},
                         Case{State::downloaded, State::modifiedOffline},
                         Case{State::modifiedOffline, State::modifiedOffline},
                         Case{State::localOnly, State::localOnly}}) {
        SCOPED_TRACE(textValue(c.before));
        const DrawingRecord before = openedDrawing(c.before);
        // The base is among the fields expected to stay. A later merge needs it to tell the
        // engineer's changes from the colleagues'.
        DrawingRecord expected = before;
        expected.annotationsData = AnnotationsEnvelope::serialize(pages);
        expected.scaleRatio = 55.5;
        expected.syncState = c.after;
        EXPECT_EQ(phoneSavedRecord(before, pages, 55.5), expected);
    }
}

TEST(PhoneSave, AMissingRatioKeepsTheDrawingsOwn) {
    const DrawingRecord withRatio = openedDrawing(State::downloaded);
    // No ratio from the editor means "unchanged", not "cleared", so 20.0 survives.
    // cloudSyncedRecord treats a missing ratio the other way.
    EXPECT_EQ(phoneSavedRecord(withRatio, {}, std::nullopt).scaleRatio, 20.0);
    DrawingRecord withoutRatio = withRatio;
    withoutRatio.scaleRatio.reset();
    EXPECT_EQ(phoneSavedRecord(withoutRatio, {}, std::nullopt).scaleRatio, std::nullopt);
}

TEST(PhoneSave, ADownloadedDrawingCountsAsSavedOnThePhone) {
    // The two empty braces stand for no pages and no ratio, so the state is what this test looks
    // at.
    const DrawingRecord saved = phoneSavedRecord(openedDrawing(State::downloaded), {}, {});
    EXPECT_EQ(saved.syncState, State::modifiedOffline);
    EXPECT_TRUE(saved.isSavedOnPhone());
}

TEST(CloudSave, OnlyARealUserPushesADrawingTheServerKnows) {
    User real;
    real.id = 5;
    User placeholder;
    placeholder.id = 0;
    User negative;
    negative.id = -1;
    struct Case {
        std::optional<User> user;
        std::int64_t drawingId;
        bool allowed;
    };
    // Both ids must be positive. A real user cannot push an import with id 0, and neither an
    // absent user nor one with id 0 or -1 can push drawing 12.
    const std::vector<Case> cases = {
        {real, 12, true},         {real, 0, false},      {real, -4, false},
        {placeholder, 12, false}, {negative, 12, false}, {std::nullopt, 12, false},
    };
    for (const auto& c : cases) {
        DrawingRecord d = openedDrawing(State::downloaded);
        d.id = c.drawingId;
        EXPECT_EQ(cloudSaveAllowed(c.user, d), c.allowed)
            << "user " << (c.user ? std::to_string(c.user->id) : "none") << ", drawing "
            << c.drawingId;
    }
}

// A colleague placed three pins on the server since this phone downloaded the drawing, while
// the engineer moved one base pin slightly and added a text.
class CloudSaveWithColleagues : public ::testing::Test {
protected:
    const PinAnnotation a = pin(100, 100);
    // None of these pins is in the base, which is what makes them the colleagues' additions in the
    // merge.
    const std::vector<PinAnnotation> team = {pin(300, 200, "Switch"), pin(320, 240, "Camera"),
                                             pin(50, 400, "Detector", "#007AFF")};
    const TextAnnotation label = text(60, 60, "Panel room");

    DrawingRecord drawingWithBase() const {
        DrawingRecord d = openedDrawing(State::downloaded);
        d.baseServerAnnotationsData = pageOneDocument(page({a}));
        return d;
    }
    // The server's side keeps the base pin where it was, so the engineer's move is known to the
    // phone alone.
    std::string serverDocument() const {
        return pageOneDocument(page({a, team[0], team[1], team[2]}));
    }
    // The pin at (101, 101) is the base pin moved from (100, 100). The merge has to recognise it
    // as the same one, or the server's copy would be added back beside it.
    PageMap localPages() const { return {{1, page({pin(101, 101)}, {label})}}; }
};

TEST_F(CloudSaveWithColleagues, KeepsTheirPinsAndCountsThem) {
    const CloudMerge merge = mergeForCloudSave(drawingWithBase(), serverDocument(), localPages());
    // The server lists four pins. The first is the base pin, which the phone still has in its
    // moved form, so three remain to be added and counted.
    EXPECT_EQ(merge.preservedTeamItems, 3);
    // The phone's own pins come first and the colleagues' follow in the server's order. The order
    // matters because the serialized texts are compared.
    const PageMap expected = {{1, page({pin(101, 101), team[0], team[1], team[2]}, {label})}};
    EXPECT_EQ(merge.mergedDocument, AnnotationsEnvelope::serialize(expected));
    EXPECT_EQ(status::cloudSaveSucceeded(merge.preservedTeamItems, "drawings.example.com"),
              "Synced to Cloud (+preserved 3 team markup items).");
}

TEST_F(CloudSaveWithColleagues, TheSyncedRecordIsTheNewBaseAndASecondSaveKeepsNothingMore) {
    const DrawingRecord before = drawingWithBase();
    const CloudMerge first = mergeForCloudSave(before, serverDocument(), localPages());
    // The ratio 33.0 differs from the drawing's 20.0, so it is plain which of the two the record
    // takes.
    const DrawingRecord synced = cloudSyncedRecord(before, first.mergedDocument, 33.0);

    DrawingRecord expected = before;
    expected.annotationsData = first.mergedDocument;
    // The merged text is what the server holds after the push, so it serves as markups and base
    // alike, and the record counts as downloaded with nothing left to send.
    expected.baseServerAnnotationsData = first.mergedDocument;
    expected.syncState = State::downloaded;
    expected.scaleRatio = 33.0;
    EXPECT_EQ(synced, expected);

    // The server now holds what was sent; the editor's pages are the merged ones.
    const CloudMerge second = mergeForCloudSave(synced, first.mergedDocument,
                                                AnnotationsEnvelope::parse(first.mergedDocument));
    // Base, server and editor now agree, so the colleagues' pins are no longer additions. With the
    // old base left in place they would not be told apart from new ones.
    EXPECT_EQ(second, (CloudMerge{first.mergedDocument, 0}));
    EXPECT_EQ(status::cloudSaveSucceeded(second.preservedTeamItems, "drawings.example.com"),
              "Saved & Synced to drawings.example.com Cloud!");
}

TEST_F(CloudSaveWithColleagues, AColleaguesDeletionIsSentAndCounted) {
    // The colleague deleted the base pin and placed their three; the engineer left it alone.
    const CloudMerge merge = mergeForCloudSave(drawingWithBase(), pageOneDocument(page(team)),
                                               {{1, page({a}, {label})}});
    // The base pin is missing on the server and unchanged on the phone, so the deletion wins and
    // it goes. The three new pins and the engineer's label stay.
    EXPECT_EQ(merge.mergedDocument, AnnotationsEnvelope::serialize({{1, page(team, {label})}}));
    EXPECT_EQ(merge.preservedTeamItems, 3);
    // Removals have a count of their own and do not lower the three preserved items; the status
    // line reports both.
    EXPECT_EQ(merge.removedByColleagues, 1);
    EXPECT_EQ(status::cloudSaveSucceeded(merge.preservedTeamItems, "drawings.example.com",
                                         merge.removedByColleagues),
              "Synced to Cloud (+preserved 3 team markup items); 1 markup removed by colleagues");
}

TEST_F(CloudSaveWithColleagues, WithoutAServerDocumentTheLocalPagesGoAsTheyAre) {
    // nullopt means there is no server document to merge with, so nothing is added, removed or
    // counted, and the base plays no part.
    const CloudMerge merge = mergeForCloudSave(drawingWithBase(), std::nullopt, localPages());
    EXPECT_EQ(merge, (CloudMerge{AnnotationsEnvelope::serialize(localPages()), 0}));
}

TEST(CloudSave, TheSyncedRatioIsTheOneSentNotTheDrawingsOwn) {
    const DrawingRecord d = openedDrawing(State::modifiedOffline);
    // The record states what was sent: a missing ratio clears the drawing's 20.0, and 0.0 is
    // stored as it is. phoneSavedRecord would have kept the old value.
    EXPECT_EQ(cloudSyncedRecord(d, "{}", std::nullopt).scaleRatio, std::nullopt);
    EXPECT_EQ(cloudSyncedRecord(d, "{}", 0.0).scaleRatio, 0.0);
}

TEST_F(CloudSaveWithColleagues, APhoneSaveMadeDuringThePushKeepsItsMarkupsAndTakesTheTeams) {
    // The record as it was when the push began. Its markups are passed along later, so that
    // recordAfterCloudSave can tell whether the phone saved again in the meantime.
    const DrawingRecord sent =
        phoneSavedRecord(drawingWithBase(), localPages(), std::optional<double>(20.0));
    const CloudMerge merge = mergeForCloudSave(sent, serverDocument(), localPages());

    // Nothing saved since: the merged document is both markups and base.
    EXPECT_EQ(recordAfterCloudSave(sent, *sent.annotationsData, merge.mergedDocument, 20.0),
              cloudSyncedRecord(sent, merge.mergedDocument, 20.0));

    // The engineer added a line, and the editor saved it on the phone, while the push ran.
    PageMap newer = localPages();
    // Indexing creates page 2, which neither the sent nor the merged document has, so the line is
    // clearly newer than the push.
    newer[2].shapes.push_back(testing::line(1, 1, 50, 50));
    // The ratio changes to 24.0 as well, to show that a newer save's ratio outlives the 20.0 that
    // was sent.
    const DrawingRecord current = phoneSavedRecord(sent, newer, 24.0);
    const DrawingRecord after =
        recordAfterCloudSave(current, *sent.annotationsData, merge.mergedDocument, 20.0);
    // The newer save gains the three colleagues' pins on page 1 and keeps its line on page 2.
    PageMap expected = newer;
    expected[1].pins = {pin(101, 101), team[0], team[1], team[2]};
    EXPECT_EQ(AnnotationsEnvelope::parse(after.annotationsData), expected);
    // The base is the merged document, not the newer markups, because that is what the server
    // holds. The line therefore still counts as an edit to upload.
    EXPECT_EQ(after.baseServerAnnotationsData, merge.mergedDocument);
    EXPECT_EQ(after.syncState, State::modifiedOffline);  // the line is not on the server yet
    EXPECT_EQ(after.scaleRatio, 24.0);

    // What the push's merge took out as a colleague deleted it stays out of the newer save.
    const DrawingRecord kept = phoneSavedRecord(drawingWithBase(), {{1, page({a})}}, 20.0);
    const CloudMerge emptied = mergeForCloudSave(kept, pageOneDocument(page({})), {{1, page({a})}});
    // The remaining checks mean something only if the push really took the pin out, so the test
    // stops here otherwise.
    ASSERT_EQ(emptied.removedByColleagues, 1);
    // The newer save was made from the editor's pages and so still shows the pin the push had
    // removed.
    PageMap newerThanKept{{1, page({a}, {label})}};
    // The sent markups act as the base here: the pin is in them but not in the merged document, so
    // it counts as deleted, while the label is in neither and stays. Measured against the merged
    // document alone, the pin would look newly placed and come back.
    const DrawingRecord afterEmptied =
        recordAfterCloudSave(phoneSavedRecord(kept, newerThanKept, 20.0), *kept.annotationsData,
                             emptied.mergedDocument, 20.0);
    EXPECT_EQ(AnnotationsEnvelope::parse(afterEmptied.annotationsData),
              (PageMap{{1, page({}, {label})}}));
}

TEST(SyncUploads, OnlyOfflineEditsTheServerListsGoUp) {
    const std::vector<DrawingRecord> list = {
        drawing(1, "srv_1", State::modifiedOffline, "/b/1.pdf"),
        drawing(2, "srv_2", State::downloaded, "/b/2.pdf"),
        drawing(3, "srv_3", State::modifiedOffline, "/b/3.pdf"),  // the server dropped it
        drawing(0, "local_9", State::localOnly, "/b/9.pdf"),
        drawing(4, "srv_4", State::modifiedOffline, std::nullopt),
    };
    // The server's order differs from the list's. The uploads come out as srv_1, srv_4, so the
    // list sets the order.
    const std::vector<DrawingRecord> server = {drawing(4, "srv_4", State::cloudOnly, std::nullopt),
                                               drawing(1, "srv_1", State::cloudOnly, std::nullopt),
                                               drawing(2, "srv_2", State::cloudOnly, std::nullopt)};
    const std::vector<DrawingRecord> uploads = offlineEditsToUpload(list, server);
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_EQ(uploads[0].localId, "srv_1");
    // Drawing 4 has no file on the phone and still goes up: what is sent is its markups.
    EXPECT_EQ(uploads[1].localId, "srv_4");
    // Counts the three modifiedOffline records, including srv_3, which the server no longer lists
    // and which therefore cannot go up. The import local_9 is not counted.
    EXPECT_EQ(unsyncedDrawingCount(list), 3u);
}

TEST(SyncUploads, TheStatusLineCountsWhatWentUpAndWhatDidNot) {
    struct Case {
        status::SyncUploads uploads;
        std::string text;
    };
    const std::string synced = "Synced 7 blueprints with drawings.example.com";
    // The braces give drawings uploaded, drawings that failed, the reason and the markups removed.
    // The parts appear in a fixed order, with failures and their reason last, and a part whose
    // count is 0 is left out, so empty uploads give the plain text.
    const std::vector<Case> cases = {
        {{}, synced},
        {{1, 0, {}}, synced + "; uploaded offline edits of 1 drawing"},
        {{1, 1, "Connection refused", 2},
         synced + "; uploaded offline edits of 1 drawing; 2 markups removed by colleagues; 1 "
                  "could not be uploaded: Connection refused"},
        {{2, 1, "Failed to save annotations to server"},
         synced + "; uploaded offline edits of 2 drawings; 1 could not be uploaded: Failed to "
                  "save annotations to server"},
        {{0, 2, "Connection refused"}, synced + "; 2 could not be uploaded: Connection refused"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(status::syncSucceeded(7, "drawings.example.com", c.uploads), c.text);
    }
    // The list's merge of offline edits counts with the uploads' merges.
    EXPECT_EQ(status::syncSucceeded(7, "drawings.example.com", {}, 1),
              synced + "; 1 markup removed by colleagues");
    // One removal from the uploads and two from the list's merge add up to the 3 in the text.
    EXPECT_EQ(status::syncSucceeded(7, "drawings.example.com", {1, 0, {}, 1}, 2),
              synced + "; uploaded offline edits of 1 drawing; 3 markups removed by colleagues");
    // The verb changes with the noun: "1 drawing has" but "2 drawings have".
    EXPECT_EQ(status::unsyncedChangesQuestion(1),
              "1 drawing has changes that are not on the server yet");
    EXPECT_EQ(status::unsyncedChangesQuestion(2),
              "2 drawings have changes that are not on the server yet");
}

}  // namespace
}  // namespace kestrin::state
