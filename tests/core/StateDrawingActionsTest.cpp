// What the list offers to do with one drawing, the records those actions leave, the card's
// line about the last change, and how the app reads an upload's answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/AnnotationsEnvelope.h"
#include "protocol/DrawingUpload.h"
#include "state/CardChange.h"
#include "state/DashboardCards.h"
#include "state/DrawingActions.h"
#include "state/ServerTime.h"

namespace kestrin {
namespace {

using state::DrawingAction;

// `emplace` returns a reference to the string it has just stored, so the one path ends up in both
// `localFilePath` and `originalPath`. The server id is left unset; the record is known by its
// `local_` id alone.
DrawingRecord importOnDevice() {
    DrawingRecord r;
    r.localId = "local_1800000000";
    r.name = "plan";
    r.originalPath = r.localFilePath.emplace("/data/KestrinBlueprints/local_1800000000_plan.pdf");
    r.syncState = StorageSyncState::localOnly;
    return r;
}

// A drawing known to the server, told from an import by its id and its `srv_` local id.
DrawingRecord serverDrawing(StorageSyncState state) {
    DrawingRecord r;
    r.id = 7;
    r.localId = "srv_7";
    r.name = "Level 1";
    r.originalPath = "files/level-1.pdf";
    r.syncState = state;
    // Only states that mean a copy on the device get a path, so the record does not contradict its
    // own state.
    if (state != StorageSyncState::cloudOnly) r.localFilePath = "/data/drawing_7_1.pdf";
    return r;
}

// The default id stands for a signed-in user; a test passes 0 for a user who is known but not
// signed in.
User userWithRole(const std::string& role, std::int64_t id = 3) {
    User user;
    user.id = id;
    user.name = "Alex";
    user.role = role;
    return user;
}

// The lists are compared as vectors, so the order in which the actions are offered is tested along
// with the choice of them.
TEST(DrawingActions, EachDrawingOffersWhatItsKindAndTheUsersRoleAllow) {
    using Actions = std::vector<DrawingAction>;
    const Actions importActions{DrawingAction::rename, DrawingAction::deleteImport};
    const Actions managersImport{DrawingAction::addToProject, DrawingAction::rename,
                                 DrawingAction::deleteImport};
    const Actions removable{DrawingAction::removeFromDevice};
    // A manager or an admin also issues new revisions of the server's drawings.
    const Actions managersRemovable{DrawingAction::removeFromDevice, DrawingAction::issueRevision};
    struct Case {
        const char* what;
        DrawingRecord drawing;
        std::optional<User> user;
        bool hasProjects;
        bool busy;
        Actions expected;
    };
    // Adding an import to a project needs all of these at once: the role spelled exactly "manager"
    // or "admin", a user id other than 0, and at least one project. A busy drawing offers nothing,
    // whatever the role. A cloud-only drawing has nothing to remove from the device, so a manager
    // is left with issuing a revision.
    const Case cases[] = {
        {"a manager's import", importOnDevice(), userWithRole("manager"), true, false,
         managersImport},
        {"an admin's import", importOnDevice(), userWithRole("admin"), true, false, managersImport},
        {"an engineer's import", importOnDevice(), userWithRole("engineer"), true, false,
         importActions},
        {"an unknown role", importOnDevice(), userWithRole("Manager"), true, false, importActions},
        {"offline, not signed in", importOnDevice(), userWithRole("manager", 0), true, false,
         importActions},
        {"no user", importOnDevice(), std::nullopt, true, false, importActions},
        {"a company without projects", importOnDevice(), userWithRole("manager"), false, false,
         importActions},
        {"an import going up", importOnDevice(), userWithRole("manager"), true, true, {}},
        {"downloaded", serverDrawing(StorageSyncState::downloaded), userWithRole("manager"), true,
         false, managersRemovable},
        {"changed offline", serverDrawing(StorageSyncState::modifiedOffline),
         userWithRole("engineer"), true, false, removable},
        {"downloading",
         serverDrawing(StorageSyncState::downloaded),
         userWithRole("engineer"),
         true,
         true,
         {}},
        {"only in the cloud",
         serverDrawing(StorageSyncState::cloudOnly),
         userWithRole("manager"),
         true,
         false,
         {DrawingAction::issueRevision}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(state::drawingActions(c.drawing, c.user, c.hasProjects, c.busy), c.expected)
            << c.what;
    }
    // Takes the manager's list because it holds all three actions an import can have.
    for (const DrawingAction action : managersImport) {
        EXPECT_EQ(state::actionFromKey(state::actionKey(action)), action);
    }
    EXPECT_EQ(state::actionFromKey("upload"), std::nullopt);
    // The wording depends on the platform passed in, not on the one the test runs on.
    EXPECT_EQ(state::actionTitle(DrawingAction::removeFromDevice, Platform::desktop),
              "Remove from this computer");
    EXPECT_EQ(state::actionTitle(DrawingAction::removeFromDevice, Platform::android),
              "Remove from this phone");
}

// Identity, project and updater come from the server's record; the file, the markups and the scale
// come from the import.
TEST(DrawingActions, TheAddedDrawingIsTheServersWithTheImportsFileMarkupsAndScale) {
    DrawingRecord import = importOnDevice();
    // One text on page 1 is enough to make the import carry markups that the server does not have.
    PageMap pages;
    pages[1].texts.push_back(TextAnnotation{});
    import.annotationsData = AnnotationsEnvelope::serialize(pages);
    import.scaleRatio = 40;
    // The ids are set apart from the helper's 7, so the checks show that they were taken from this
    // record.
    DrawingRecord server = serverDrawing(StorageSyncState::cloudOnly);
    server.id = 12;
    server.localId = "srv_12";
    server.projectId = 3;
    server.projectName = "Harbour Tower";
    server.updatedByName = "Alex Morgan";

    const DrawingRecord added = state::addedToProjectRecord(import, server);
    EXPECT_EQ(added.id, 12);
    EXPECT_EQ(added.localId, "srv_12");
    EXPECT_EQ(added.projectName, "Harbour Tower");
    EXPECT_EQ(added.originalPath, server.originalPath);
    EXPECT_EQ(added.updatedByName, "Alex Morgan");
    EXPECT_EQ(added.localFilePath, import.localFilePath);
    EXPECT_EQ(added.annotationsData, import.annotationsData);
    // The server's record brings no markups, so there is no base to compare the import's against.
    EXPECT_EQ(added.baseServerAnnotationsData, std::nullopt);
    EXPECT_EQ(added.scaleRatio, 40);
    EXPECT_EQ(added.syncState, StorageSyncState::modifiedOffline)
        << "its markups still have to go up";

    // Nothing to send: it is as the server has it.
    const DrawingRecord bare = state::addedToProjectRecord(importOnDevice(), server);
    EXPECT_EQ(bare.syncState, StorageSyncState::downloaded);
    // The file still counts as saved on the phone, though the record is now the server's.
    EXPECT_TRUE(bare.isSavedOnPhone());
}

// Removing gives up the local edits: the last known server markups replace them, and the path and
// the base are cleared.
TEST(DrawingActions, RemovingFromTheDeviceKeepsWhatTheServerHas) {
    DrawingRecord changed = serverDrawing(StorageSyncState::modifiedOffline);
    // One pin on page 1 against a base without pages: the difference that removal would lose.
    changed.annotationsData = "{\"pages\":{\"1\":{\"pins\":[{}]}}}";
    changed.baseServerAnnotationsData = "{\"pages\":{}}";
    EXPECT_TRUE(state::removingDropsChanges(changed));
    const DrawingRecord removed = state::removedFromDeviceRecord(changed);
    EXPECT_EQ(removed.syncState, StorageSyncState::cloudOnly);
    EXPECT_EQ(removed.localFilePath, std::nullopt);
    // The base has become the record's own markups, so the cloud-only drawing still shows what the
    // server has.
    EXPECT_EQ(removed.annotationsData, "{\"pages\":{}}");
    EXPECT_EQ(removed.baseServerAnnotationsData, std::nullopt);

    DrawingRecord unchanged = serverDrawing(StorageSyncState::downloaded);
    // Both documents are the same text, so nothing is lost and there is no need to warn.
    unchanged.annotationsData = unchanged.baseServerAnnotationsData = "{\"pages\":{}}";
    EXPECT_FALSE(state::removingDropsChanges(unchanged));
    EXPECT_EQ(state::removedFromDeviceRecord(unchanged).annotationsData, "{\"pages\":{}}");

    // Spaces, tabs and line ends are cut from both ends while the space inside the name stays. A
    // blank entry gives no name at all, so it cannot rename a drawing to nothing.
    EXPECT_EQ(state::drawingNameFromPrompt("  Level 3\t\n"), "Level 3");
    EXPECT_EQ(state::drawingNameFromPrompt(" \t "), std::nullopt);
}

TEST(CardChange, SaysWhoChangedTheDrawingAndHowLongAgo) {
    // A fixed "now" keeps the results independent of the clock. The value is read without a check,
    // so the time strings in this test must be ones that can be parsed.
    const std::int64_t now = *state::serverTimeMilliseconds("2026-03-04T12:00:00Z");
    struct Case {
        const char* then;
        const char* expected;
    };
    // Units are whole and rounded down. 59 seconds is still "just now" and 60 is a minute;
    // 14:00+04:00 is 10:00 UTC, so two hours; 25 hours is one day. One second short of 30 days
    // gives "29 days ago", and exactly 30 days gives the date. The 1969 case lies before the
    // epoch, where the milliseconds are negative.
    const Case cases[] = {
        {"2026-03-04T12:00:30Z", "just now"},  // ahead of the clock
        {"2026-03-04T11:59:01Z", "just now"},         {"2026-03-04T11:59:00Z", "1 minute ago"},
        {"2026-03-04T11:15:00Z", "45 minutes ago"},   {"2026-03-04T11:00:00Z", "1 hour ago"},
        {"2026-03-04T14:00:00+04:00", "2 hours ago"}, {"2026-03-03T11:00:00Z", "1 day ago"},
        {"2026-02-02T12:00:01Z", "29 days ago"},      {"2026-02-02T12:00:00Z", "on 2 Feb 2026"},
        {"1969-12-31T23:00:00Z", "on 31 Dec 1969"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(state::dashboard::timeAgo(*state::serverTimeMilliseconds(c.then), now),
                  c.expected)
            << c.then;
    }

    // The record has an updater id but no name, so the label must look the name up among the
    // colleagues passed in.
    DrawingRecord drawing = serverDrawing(StorageSyncState::cloudOnly);
    drawing.updatedBy = 2;
    drawing.updatedAt = "2026-03-04T10:00:00Z";
    User sam;
    sam.id = 2;
    sam.name = "Sam Carter";
    using state::dashboard::changeLabel;
    EXPECT_EQ(changeLabel(drawing, {sam}, now), "Changed by Sam Carter · 2 hours ago")
        << "the colleague of the record's updater id";
    drawing.updatedByName = "Sam C.";
    EXPECT_EQ(changeLabel(drawing, {sam}, now), "Changed by Sam C. · 2 hours ago")
        << "the record's own name first";
    // A time that cannot be read drops out of the label, and the name stays.
    drawing.updatedAt = "yesterday";
    EXPECT_EQ(changeLabel(drawing, {}, now), "Changed by Sam C.");
    // Now neither part is left: no name, no colleague for id 2 and no readable time. The label is
    // empty rather than a bare "Changed".
    drawing.updatedByName.reset();
    EXPECT_EQ(changeLabel(drawing, {}, now), "") << "an id nobody is known by";
    // With a readable time the label works without a name, though the id is still unknown.
    drawing.updatedAt = "2026-03-04T11:30:00Z";
    EXPECT_EQ(changeLabel(drawing, {}, now), "Changed 30 minutes ago");

    EXPECT_EQ(state::dashboard::pageCountLabel(1), "1 page");
    EXPECT_EQ(state::dashboard::pageCountLabel(12), "12 pages");
    // Zero pages gives an empty label, not "0 pages".
    EXPECT_EQ(state::dashboard::pageCountLabel(0), "");
}

TEST(CardChange, AnUploadingCardShowsItsShareAndItsActionStopsIt) {
    // Starts from the ordinary card of an import, on which the upload's label, share and action
    // are then laid.
    const auto card = [](std::int64_t sent, std::int64_t total) {
        return state::dashboard::uploadingCard(state::dashboard::cardFor(importOnDevice()), sent,
                                               total);
    };
    // With a total of 0 there is no share to work out, so the label has no percentage; 0 of 1000
    // is a known share and shows 0 %.
    EXPECT_EQ(card(0, 0).storageLabel, "⬆️ Uploading…");
    EXPECT_EQ(card(0, 1000).storageLabel, "⬆️ Uploading 0 %");
    // 42.9 % is cut to 42, not rounded up, so 100 % appears only when every byte has been sent.
    EXPECT_EQ(card(429, 1000).storageLabel, "⬆️ Uploading 42 %");
    EXPECT_EQ(card(1000, 1000).storageLabel, "⬆️ Uploading 100 %");
    // The share is a fraction from 0 to 1, while the label shows it as a percentage.
    EXPECT_DOUBLE_EQ(card(250, 1000).uploadShare, 0.25);
    EXPECT_EQ(card(250, 1000).actionLabel, "CANCEL");
    EXPECT_TRUE(card(250, 1000).uploading);
    EXPECT_FALSE(state::dashboard::cardFor(importOnDevice()).uploading);
}

TEST(DrawingUpload, TheUrlAndEveryKindOfAnswer) {
    // The name must be percent-encoded in full: a bare `&` would begin a new query parameter. The
    // ü becomes its two UTF-8 bytes, %C3%BC.
    EXPECT_EQ(
        protocol::uploadDrawingUrl("https://h.test", 3, "Level 3 / Ost & Süd"),
        "https://h.test/"
        "api.php?action=upload_drawing&project_id=3&name=Level%203%20%2F%20Ost%20%26%20S%C3%BCd");

    // The raw strings join into one JSON text. Its last two fields, `localFilePath` and
    // `syncState`, describe the device's side, and the reader must not take them from the server.
    const auto added = protocol::readUploadDrawingAnswer(
        200, R"({"success":true,"drawing":{"id":12,"project_id":3,"name":"Level 3",)"
             R"("original_path":"files/l3.pdf","revision":0,"localFilePath":"/etc/passwd",)"
             R"("syncState":"LOCAL_ONLY"}})");
    // Stops here if the answer was read as an error, as `std::get` would throw on the wrong
    // alternative.
    ASSERT_TRUE(std::holds_alternative<DrawingRecord>(added));
    const DrawingRecord& record = std::get<DrawingRecord>(added);
    EXPECT_EQ(record.id, 12);
    // The local id is built from the server's id: 12 gives "srv_12".
    EXPECT_EQ(record.localId, "srv_12");
    EXPECT_EQ(record.localFilePath, std::nullopt) << "the server names no file of the device";
    EXPECT_EQ(record.syncState, StorageSyncState::cloudOnly);

    struct Refusal {
        int status;
        const char* body;
        protocol::ClientError expected;
    };
    // The body can outweigh the status: "Unknown action" in any case means uploads are not
    // accepted and "Not signed in" ends the session, even with status 200. 404 and 501 mean not
    // accepted whatever the body holds. Otherwise the server's own error text is passed on, or the
    // HTTP status when the body is not JSON. A success without a drawing, or with id 0, is refused
    // as well.
    const Refusal refusals[] = {
        {400, R"({"success":false,"error":"Unknown action"})", protocol::uploadNotAccepted()},
        {200, R"({"success":false,"error":"unknown ACTION"})", protocol::uploadNotAccepted()},
        {404, "<html>Not Found</html>", protocol::uploadNotAccepted()},
        {501, "", protocol::uploadNotAccepted()},
        {403, R"({"success":false,"error":"Your account may not add drawings to this project."})",
         protocol::uploadRefused("Your account may not add drawings to this project.")},
        {401, R"({"success":false,"error":"Not signed in"})",
         protocol::ClientError::sessionEnded()},
        {200, R"({"success":false,"error":"Not signed in"})",
         protocol::ClientError::sessionEnded()},
        {415, R"({"success":false,"error":"The file is not a PDF, PNG or JPEG file"})",
         protocol::uploadRefused("The file is not a PDF, PNG or JPEG file")},
        {502, "<html>Bad Gateway</html>",
         protocol::uploadRefused("The server did not add the drawing (HTTP 502).")},
        {200, R"({"success":true,"drawing":{"id":0}})",
         protocol::uploadRefused("The server's answer names no drawing.")},
        {200, R"({"success":true})",
         protocol::uploadRefused("The server's answer names no drawing.")},
    };
    for (const Refusal& r : refusals) {
        const auto read = protocol::readUploadDrawingAnswer(r.status, r.body);
        // Checked before the error is taken out; the body is printed to tell which row failed, as
        // several share a status.
        ASSERT_TRUE(std::holds_alternative<protocol::ClientError>(read)) << r.body;
        EXPECT_EQ(std::get<protocol::ClientError>(read), r.expected) << r.status << " " << r.body;
    }
    // The rows above compare against this same function, so its wording needs a check of its own.
    EXPECT_EQ(protocol::uploadNotAccepted().message,
              "This server does not accept drawings from the app.");
}

}  // namespace
}  // namespace kestrin
