// A sync of changes only: the phone's list with what the server changed and removed applied,
// and the mark that says what the next sync asks from.
#include <gtest/gtest.h>

#include "StateTestRecords.h"
#include "state/SyncChanges.h"

namespace kestrin::state {
namespace {

using namespace sample;

// Checks how a sync of changes is folded into the phone's list, which documents it has to fetch,
// and which revision the next one starts from. The tests hand plain records and marks to the
// functions and compare the values that come back. Local ids stand in for whole records where the
// order of the list is what matters. Each test builds its own input, so none depends on another
// having run.
std::vector<std::string> localIds(const std::vector<DrawingRecord>& list) {
    std::vector<std::string> ids;
    for (const DrawingRecord& d : list) ids.push_back(d.localId);
    return ids;
}

TEST(SyncChanges, ChangedRecordsMergeRemovedOnesGoUnlessEditedOfflineTheRestStay) {
    const std::string base = pageOneDocument(page({pin(10, 10, "A")}));
    DrawingRecord edited = drawing(2, "srv_2", StorageSyncState::modifiedOffline, "/p/2.pdf");
    edited.baseServerAnnotationsData = base;
    edited.annotationsData = pageOneDocument(page({pin(10, 10, "A"), pin(50, 50, "mine")}));
    DrawingRecord removedButEdited = drawing(4, "srv_4", StorageSyncState::modifiedOffline);
    // Drawing 1 is untouched by the sync, 2 is edited on both sides, 3 is removed without edits,
    // and 4 is removed but edited offline. Drawing 5 is in neither list from the server and must
    // stay, because a sync of changes says nothing about it.
    const std::vector<DrawingRecord> phone{
        drawing(0, "local_1", StorageSyncState::localOnly, "/p/sketch.png"),
        drawing(1, "srv_1", StorageSyncState::downloaded, "/p/1.pdf"),
        edited,
        drawing(3, "srv_3", StorageSyncState::cloudOnly),
        removedButEdited,
        drawing(5, "srv_5", StorageSyncState::cloudOnly),
    };
    // Drawing 2 got a colleague's pin, drawing 7 is new; 3 and 4 were removed.
    const std::vector<DrawingRecord> changed{
        serverDrawing(2, pageOneDocument(page({pin(10, 10, "A"), pin(90, 90, "theirs")}))),
        serverDrawing(7)};
    const SyncedList synced = syncedChanges(changed, {3, 4}, phone);

    // Server drawings come out in id order with the new 7 among them, and the phone's own sketch
    // moves from first to last.
    EXPECT_EQ(localIds(synced.drawings),
              (std::vector<std::string>{"srv_1", "srv_2", "srv_4", "srv_5", "srv_7", "local_1"}));
    EXPECT_EQ(synced.drawings[0], phone[1]);
    const DrawingRecord& merged = synced.drawings[1];
    EXPECT_EQ(merged.syncState, StorageSyncState::modifiedOffline);
    EXPECT_EQ(merged.localFilePath, "/p/2.pdf");
    // The base moves up to the server's new document although the offline edit is still pending,
    // so a later merge compares with what the server now holds.
    EXPECT_EQ(merged.baseServerAnnotationsData, changed[0].annotationsData);
    // Pin A is in the base and on both sides and counts once, then "mine" and "theirs" are added:
    // 1 + 1 + 1 = 3. Two would mean a lost edit, four a doubled A.
    EXPECT_EQ(AnnotationsEnvelope::parse(merged.annotationsData).at(1).pins.size(), 3u);
    EXPECT_EQ(synced.drawings[2], removedButEdited);
    EXPECT_EQ(synced.drawings[4].syncState, StorageSyncState::cloudOnly);
}

TEST(SyncChanges, DocumentsAreFetchedOnlyForDrawingsThePhoneKeeps) {
    const std::vector<DrawingRecord> phone{
        drawing(1, "srv_1", StorageSyncState::downloaded, "/p/1.pdf"),
        drawing(2, "srv_2", StorageSyncState::modifiedOffline),
        drawing(3, "srv_3", StorageSyncState::cloudOnly),
    };
    // The ids follow the order of the changes, 2 before 1, not that of the phone's list. Drawing 3
    // is cloudOnly on the phone and 9 is not there, so neither is fetched.
    EXPECT_EQ(documentsToFetch(
                  {serverDrawing(3), serverDrawing(2), serverDrawing(1), serverDrawing(9)}, phone),
              (std::vector<std::int64_t>{2, 1}));
    EXPECT_TRUE(documentLeftOnServer(serverDrawing(3)));
    // An empty document is still a document: "{}" counts as received, unlike the missing value
    // above.
    EXPECT_FALSE(documentLeftOnServer(serverDrawing(3, "{}")));
    EXPECT_FALSE(documentLeftOnServer(phone[0]));
}

TEST(SyncChanges, TheMarkIsAskedFromOnlyByItsAccountOnItsServer) {
    Project project;
    project.id = 4;
    project.name = "Annex";
    User user;
    user.id = 5;
    user.name = "Robin";
    const SyncMark mark{"https://drawings.example", 5, 12, {project}, {user}};
    const auto read = SyncMark::fromJson(mark.toJson());
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, mark);
    EXPECT_EQ(SyncMark::fromJson(Json{{"server", "https://drawings.example"}}), std::nullopt);

    EXPECT_EQ(sinceRevision(mark, "https://drawings.example", 5), 12);
    // Revision 12 holds only for the same server and user together. A mismatch in either, or no
    // mark, gives 0 instead of carrying 12 over.
    EXPECT_EQ(sinceRevision(mark, "https://drawings.example", 6), 0);
    EXPECT_EQ(sinceRevision(mark, "https://other.example", 5), 0);
    EXPECT_EQ(sinceRevision(std::nullopt, "https://drawings.example", 5), 0);
}

TEST(SyncChanges, ProjectsAndUsersTakeTheirChangesById) {
    Project a{1, "A", 1}, b{2, "B", 1}, renamed{1, "A, phase 2", 1}, c{3, "C", 1};
    // Project 1 takes its new name, 2 goes by its id and 3 is added.
    EXPECT_EQ(withChanges<Project>({a, b}, {renamed, c}, {2}), (std::vector<Project>{renamed, c}));
}

}  // namespace
}  // namespace kestrin::state
