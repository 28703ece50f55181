// A sync that sees a new blueprint revision: the superseded local file is no longer the
// drawing's, the next open downloads the new one, the old one is kept for the comparison, and
// the card says so.
#include <gtest/gtest.h>

#include <algorithm>

#include "state/DashboardCards.h"
#include "state/DrawingActions.h"
#include "state/OpeningRules.h"
#include "state/RevisionSync.h"
#include "state/RevisionTexts.h"
#include "state/SyncMerge.h"

namespace kestrin::state {
namespace {

// The ids are fixed, so every record made here is the same drawing; only the file path and the
// revision label tell two revisions apart.
DrawingRecord serverDrawing(const std::string& path, const std::string& label) {
    DrawingRecord d;
    d.id = 5;
    d.localId = "srv_5";
    d.name = "Level 1";
    d.originalPath = path;
    d.blueprintRevision = label;
    d.blueprintRevisionIssuedAt = "2027-01-03T05:22:00Z";
    d.annotationsData = R"({"pages":{}})";
    return d;
}

// Takes the record by value, so the server's record that it is made from stays as it was.
DrawingRecord onPhone(DrawingRecord d, const std::string& file, StorageSyncState state) {
    d.localFilePath = file;
    d.syncState = state;
    return d;
}

TEST(RevisionSync, ANewRevisionSupersedesTheLocalFileAndKeepsItAsThePrevious) {
    const DrawingRecord a = serverDrawing("files/a.pdf", "A");
    const DrawingRecord b = serverDrawing("files/b.pdf", "B");
    // A missing localFile means that the superseded file no longer counts as the drawing's, and
    // the last check of the loop then expects a download.
    struct Case {
        const char* what;
        DrawingRecord phone;
        DrawingRecord server;
        std::optional<std::string> localFile;
        StorageSyncState state;
        std::optional<std::string> previousFile;
        std::optional<std::string> previousLabel;
        bool toCompare;
    };
    // The phone has synced B but never opened it: there is no local file, and the file of A still
    // waits for the comparison.
    DrawingRecord seenUnopened = b;
    seenUnopened.previousFilePath = "/dl/a.pdf";
    seenUnopened.previousBlueprintRevision = "A";
    seenUnopened.revisionToCompare = true;
    // B was opened and compared: the file of A is still remembered, but revisionToCompare is off,
    // and another sync must not turn it on again.
    DrawingRecord compared = onPhone(b, "/dl/b.pdf", StorageSyncState::downloaded);
    compared.previousFilePath = "/dl/a.pdf";
    compared.previousBlueprintRevision = "A";
    // The record has a file but no revision label. The merge must still name the previous revision
    // "A", so it cannot simply copy the label from the phone.
    DrawingRecord beforeRevisions = onPhone(a, "/dl/a.pdf", StorageSyncState::downloaded);
    beforeRevisions.blueprintRevision.reset();
    // The file path decides whether there is a new revision. Offline edits keep their
    // modifiedOffline state even though the local file is dropped. A drawing that was never
    // downloaded has no file to compare with, so nothing is kept. When C arrives before B was
    // opened, the previous file remains that of A, the last one the phone really has.
    const std::vector<Case> cases = {
        {"same file", onPhone(a, "/dl/a.pdf", StorageSyncState::downloaded), a, "/dl/a.pdf",
         StorageSyncState::downloaded, std::nullopt, std::nullopt, false},
        {"new revision", onPhone(a, "/dl/a.pdf", StorageSyncState::downloaded), b, std::nullopt,
         StorageSyncState::cloudOnly, "/dl/a.pdf", "A", true},
        {"edited offline", onPhone(a, "/dl/a.pdf", StorageSyncState::modifiedOffline), b,
         std::nullopt, StorageSyncState::modifiedOffline, "/dl/a.pdf", "A", true},
        {"a phone record without a label", beforeRevisions, b, std::nullopt,
         StorageSyncState::cloudOnly, "/dl/a.pdf", "A", true},
        {"never downloaded", a, b, std::nullopt, StorageSyncState::cloudOnly, std::nullopt,
         std::nullopt, false},
        {"C before B was opened", seenUnopened, serverDrawing("files/c.pdf", "C"), std::nullopt,
         StorageSyncState::cloudOnly, "/dl/a.pdf", "A", true},
        {"compared, synced again", compared, b, "/dl/b.pdf", StorageSyncState::downloaded,
         "/dl/a.pdf", "A", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<DrawingRecord> merged = mergeServerDrawings({c.server}, {c.phone});
        // Must stop the test on failure, because the first element is read next; it also shows
        // that the two records became one.
        ASSERT_EQ(merged.size(), 1u);
        const DrawingRecord& d = merged[0];
        EXPECT_EQ(d.localFilePath, c.localFile);
        EXPECT_EQ(d.syncState, c.state);
        EXPECT_EQ(d.previousFilePath, c.previousFile);
        EXPECT_EQ(d.previousBlueprintRevision, c.previousLabel);
        EXPECT_EQ(d.revisionToCompare, c.toCompare);
        EXPECT_EQ(d.originalPath, c.server.originalPath);
        // The callback says yes to every path, so the answer depends only on whether the record
        // still has a local file.
        EXPECT_EQ(openingNeedsDownload(d, [](const std::string&) { return true; }), !c.localFile);
    }
}

// Names are built from the drawing's id and a time in seconds, so two downloads within one second
// would collide. The new file would then overwrite the one kept for the comparison.
TEST(RevisionSync, ARevisionDownloadedInTheSameSecondKeepsThePreviousFile) {
    DrawingRecord b = serverDrawing("files/b.png", "B");
    EXPECT_EQ(downloadFileNameFor(b, 1700000000), "drawing_5_1700000000.png");
    b.previousFilePath = "/dl/KestrinBlueprints/drawing_5_1700000000.png";
    // Only a clash with the previous file adds the suffix; one second later the plain name is free
    // again.
    EXPECT_EQ(downloadFileNameFor(b, 1700000000), "drawing_5_1700000000_2.png");
    EXPECT_EQ(downloadFileNameFor(b, 1700000001), "drawing_5_1700000001.png");
    // The whole file name is compared: this path ends with the same text but names another file,
    // so no suffix is needed.
    b.previousFilePath = "/dl/KestrinBlueprints/xdrawing_5_1700000000.png";
    EXPECT_EQ(downloadFileNameFor(b, 1700000000), "drawing_5_1700000000.png");
}

// These three fields describe files and state on the phone itself, so values for them in a
// server's answer are dropped, while the revision label, which is the server's to set, stays.
TEST(RevisionSync, NoServerPointsThePhoneAtAPreviousFile) {
    DrawingRecord fromServer = serverDrawing("files/b.pdf", "B");
    fromServer.previousFilePath = "/etc/passwd";
    fromServer.previousBlueprintRevision = "A";
    fromServer.revisionToCompare = true;
    const DrawingRecord cleared = withoutPhoneFields(fromServer);
    EXPECT_FALSE(cleared.previousFilePath);
    EXPECT_FALSE(cleared.previousBlueprintRevision);
    EXPECT_FALSE(cleared.revisionToCompare);
    EXPECT_EQ(cleared.blueprintRevision, "B");
    // The manifest keeps them.
    const auto read = DrawingRecord::fromJson(fromServer.toJson());
    ASSERT_TRUE(read);
    // Compares whole records, so losing any field set above on the way through the JSON text fails
    // here.
    EXPECT_EQ(*read, fromServer);
}

TEST(RevisionSync, OnlyAManagerOrAdminSignedInIssuesRevisionsOfServerDrawings) {
    const DrawingRecord server = serverDrawing("files/a.pdf", "A");
    // An import has no server id and exists only on the phone, so there is no server drawing that
    // a new revision could belong to.
    DrawingRecord import = server;
    import.id = 0;
    import.localFilePath = "/dl/plan.pdf";
    import.syncState = StorageSyncState::localOnly;
    // Reduces the list of offered actions to the one in question. The third argument of
    // drawingActions stays true throughout, so the results vary only with the drawing, the user
    // and the busy flag.
    const auto offers = [](const DrawingRecord& d, const std::optional<User>& user,
                           bool busy = false) {
        const auto actions = drawingActions(d, user, true, busy);
        return std::find(actions.begin(), actions.end(), DrawingAction::issueRevision) !=
               actions.end();
    };
    User manager;
    manager.id = 3;
    manager.role = "manager";
    User admin = manager;
    admin.role = "admin";
    User engineer = manager;
    engineer.role = "engineer";
    // Has the right role but an id of 0, which counts as not signed in; the role alone is not
    // enough.
    User offline = manager;
    offline.id = 0;
    EXPECT_TRUE(offers(server, manager));
    EXPECT_TRUE(offers(server, admin));
    EXPECT_FALSE(offers(server, engineer));
    EXPECT_FALSE(offers(server, offline));
    EXPECT_FALSE(offers(server, std::nullopt));
    EXPECT_FALSE(offers(import, manager));
    EXPECT_FALSE(offers(server, manager, true)) << "not while its file goes up or down";
    // The action must also be found again from its key, not only be offered in the list.
    EXPECT_EQ(actionFromKey("issueRevision"), DrawingAction::issueRevision);
    EXPECT_EQ(actionTitle(DrawingAction::issueRevision), "Issue new revision\u2026");
}

TEST(RevisionTexts, TheCardTheEditorAndTheirCounts) {
    DrawingRecord b = serverDrawing("files/b.pdf", "B");
    // A revision label alone gives no badge; it appears only while the revision still waits to be
    // compared.
    EXPECT_EQ(dashboard::cardFor(b, false).revisionBadge, "");
    b.revisionToCompare = true;
    const dashboard::DrawingCard card = dashboard::cardFor(b, false);
    EXPECT_EQ(card.revisionBadge, "Rev B \u2014 new");
    EXPECT_EQ(card.revisionIssued, "Issued 3 Jan 2027");
    // A date that cannot be read gives an empty text, so the raw value never reaches the card.
    b.blueprintRevisionIssuedAt = "yesterday";
    EXPECT_EQ(revisionIssuedText(b), "");
    // The shift is rounded to whole millimetres, 11.6 to 12.
    EXPECT_EQ(markupsMovedText("B", 11.6), "Markups moved to follow revision B (shifted 12 mm)");
    EXPECT_EQ(notAlignedText("B", "A"),
              "Revision B could not be aligned with revision A: markups stay where they were");
    // The verb changes with the count as well as the noun, and a count of zero gives no header at
    // all.
    EXPECT_EQ(changedAreasHeader(3), "3 markups sit in changed areas");
    EXPECT_EQ(changedAreasHeader(1), "1 markup sits in changed areas");
    EXPECT_EQ(changedAreasHeader(0), "");
    EXPECT_EQ(changesLayerName("A"), "Changes since rev A");
    EXPECT_EQ(showPreviousRevisionLabel("A"), "Show rev A");
    EXPECT_EQ(changedAreasFilterLabel(), "In changed areas");
}

}  // namespace
}  // namespace kestrin::state
