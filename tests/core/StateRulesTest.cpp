// The small decisions of the application state: status-line texts, version comparison and the
// update fields, the root screen, the offline user, blueprint file names and when opening a
// drawing downloads it.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "StateTestRecords.h"
#include "model/BlueprintPath.h"
#include "state/BlueprintFileNames.h"
#include "state/OpeningRules.h"
#include "state/ServerTime.h"
#include "state/SessionRules.h"
#include "state/StatusTexts.h"
#include "state/UpdateCheck.h"

namespace kestrin::state {
namespace {

using namespace sample;
using State = StorageSyncState;

// The texts that name the device are in DeviceWordsTest, once per platform.
TEST(StatusTexts, AreExactlyTheTextsTheEngineerSees) {
    const std::string host = "drawings.example.com";
    // A preserved count of zero or less selects the "Saved & Synced" text, which is why 0 and -2
    // read the same. The preserved part says "items" even for 1, while the part about removals
    // switches between "1 markup" and "2 markups" and is left out when no count is given.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {status::syncSucceeded(0, host), "Synced 0 blueprints with drawings.example.com"},
        {status::syncSucceeded(1234567, host),
         "Synced 1234567 blueprints with drawings.example.com"},
        {status::syncFailed("The request timed out."),
         "Offline / Sync note: The request timed out."},
        {status::downloadStarted("Level 2 – Fire alarm"), "Downloading Level 2 – Fire alarm..."},
        {status::downloadFailed("Level 1", "The request timed out."),
         "Download of “Level 1” failed: The request timed out."},
        {status::downloadCancelled("Level 1"), "Download of “Level 1” cancelled."},
        {status::importStarted("Level 2.pdf"), "Importing Level 2.pdf..."},
        {status::importFailed("plan.pdf", "No space left on device"),
         "Import of “plan.pdf” failed: No space left on device"},
        {status::importFailed("plan.pdf",
                              status::importRefusalText(status::ImportRefusal::noPages)),
         "Import of “plan.pdf” failed: The PDF has no pages."},
        {status::cloudSaveSucceeded(0, host), "Saved & Synced to drawings.example.com Cloud!"},
        {status::cloudSaveSucceeded(-2, host), "Saved & Synced to drawings.example.com Cloud!"},
        {status::cloudSaveSucceeded(1, host), "Synced to Cloud (+preserved 1 team markup items)."},
        {status::cloudSaveSucceeded(12000, host),
         "Synced to Cloud (+preserved 12000 team markup items)."},
        {status::cloudSaveSucceeded(0, host, 1),
         "Saved & Synced to drawings.example.com Cloud; 1 markup removed by colleagues"},
        {status::cloudSaveSucceeded(3, host, 2),
         "Synced to Cloud (+preserved 3 team markup items); 2 markups removed by colleagues"},
    };
    // Exact comparison covers the punctuation too, such as the curly quotes round a name and the
    // three plain dots after a started action.
    for (const auto& [actual, expected] : cases) EXPECT_EQ(actual, expected);
}

// Versions are compared number by number: 1.2.10 beats 1.2.9 because 10 is more than 9, where
// comparing text would stop at "1" before "9". Missing numbers count as 0, so 1.2 and 1.2.0 are
// equal and neither is newer.
TEST(IsSemanticVersionNewer, FollowsTheVersionTable) {
    struct Case {
        const char* remote;
        const char* local;
        bool newer;
    };
    // Outer blanks and lowercase v prefixes are dropped, empty parts are skipped, and a part that
    // is not wholly a number counts as 0. So "1..3." reads as 1.3 and beats 1.2.9, "V2.0" reads as
    // 0.0 and loses to 1.0, and "1.x" equals 1.0. A sign is part of the number, so -1 is older
    // than 0.
    const std::vector<Case> cases = {
        {"1.2.10", "1.2.9", true},
        {"v1.3", "1.2.9", true},
        {"1.2", "1.2.0", false},
        {"1.2.0.1", "1.2", true},
        {"2.0-beta", "1.9", true},
        {"1.2.0-beta", "1.2.1", false},
        {"V2.0", "1.0", false},
        {"1.0.0", "1.0.0", false},
        {"", "1.0.0", false},
        // The other direction and the reading rules around the table.
        {"1.2.9", "1.2.10", false},
        {"1.0.0", "", true},
        {" \t1.3\n", "1.2", true},
        {"1..3.", "1.2.9", true},
        {"vv1.v4", "1.3", true},
        {"+2", "1", true},
        {"-1", "0", false},
        {"0", "-1", true},
        {"1.x", "1.0", false},
        {"1.2 .3", "1.2.3", false},            // "2 " is no number
        {"99999999999999999999", "1", false},  // beyond 64 bits counts as 0
        {"9223372036854775807", "9223372036854775806", true},
        {"1,5", "1.4", false},  // a comma is no separator: "1,5" counts as 0
    };
    for (const auto& c : cases) {
        // The brackets make blanks and empty versions visible in a failure message.
        EXPECT_EQ(isSemanticVersionNewer(c.remote, c.local), c.newer)
            << "remote [" << c.remote << "] local [" << c.local << "]";
    }
}

TEST(UpdateCheck, NoAnswerKeepsTheFieldsNewerSetsThemOtherwiseBothClear) {
    const UpdateFields shown{"1.4.0", "https://s.example/KestrinDrawings.ipa?v=1.4.0"};
    const PublishedVersion newer{"1.5.0", "https://s.example/app.ipa"};
    const PublishedVersion same{"1.2.0", "https://s.example/app.ipa"};
    // nullopt stands for a check without an answer. The fields stay, so one failed check does not
    // hide an update already announced.
    EXPECT_EQ(updateFieldsAfterCheck(shown, std::nullopt, "1.2.0"), shown);
    EXPECT_EQ(updateFieldsAfterCheck({}, newer, "1.2.0"),
              (UpdateFields{"1.5.0", "https://s.example/app.ipa"}));
    // An answer no newer than the installed 1.2.0 clears both fields although 1.4.0 was shown: the
    // latest answer counts, not the highest version seen so far.
    EXPECT_EQ(updateFieldsAfterCheck(shown, same, "1.2.0"), UpdateFields{});
    // A missing version name is read as 1.0.0, which keeps the comparison working with a proper
    // number.
    EXPECT_EQ(installedVersionName(std::nullopt), "1.0.0");
    EXPECT_EQ(installedVersionName("2.3.1"), "2.3.1");
}

TEST(RootScreen, FollowsUserAndActiveDrawing) {
    const User user;
    const DrawingRecord active = drawing(1, "srv_1", State::downloaded);
    EXPECT_EQ(chooseRootScreen(std::nullopt, std::nullopt), RootScreen::login);
    // The user is checked before the drawing: an active drawing without a user leads to the login
    // and not to the editor.
    EXPECT_EQ(chooseRootScreen(std::nullopt, active), RootScreen::login);
    EXPECT_EQ(chooseRootScreen(user, std::nullopt), RootScreen::dashboard);
    EXPECT_EQ(chooseRootScreen(user, active), RootScreen::editor);
}

TEST(OfflineMode, UsesTheCachedUserElseAPlaceholderThatNeverReachesTheServer) {
    User cached;
    cached.id = 31;
    cached.name = "Ana";
    // A cached user comes back unchanged; the e-mail passed in is used for the placeholder alone.
    EXPECT_EQ(offlineModeUser(cached, "offline@kestrin.invalid"), cached);

    const User placeholder = offlineModeUser(std::nullopt, "offline@kestrin.invalid");
    // The whole user is compared, so fields not set here must keep their defaults in the
    // placeholder.
    User expected;
    expected.id = 0;
    expected.name = "Offline Engineer";
    expected.email = "offline@kestrin.invalid";
    expected.role = "engineer";
    EXPECT_EQ(placeholder, expected);
    // Id 0 sets the placeholder apart, although its role reads like a real engineer's.
    // cloudSaveAllowed turns such a user away as well.
    EXPECT_FALSE(isServerUser(placeholder));
    // Working offline does not change what a cached user is: id 31 still names an account on the
    // server.
    EXPECT_TRUE(isServerUser(cached));
    EXPECT_FALSE(isServerUser(std::nullopt));
}

// Reading is strict about shape and range. A month without its leading zero, February 29 in a
// common year, hour 24, minute 60, a "T" or decimal point with nothing after it, a one-digit zone
// and trailing text each give nullopt and not a nearby time.
TEST(ServerTime, IsoTimesInAnyZoneReadAsTheInstantTheyName) {
    constexpr std::int64_t at = 1718000001000;  // 2024-06-10T06:13:21Z
    struct Case {
        const char* text;
        // Absence marks unreadable text. A number could not do so, because 0 and -1000 are valid
        // results at and before the start of 1970.
        std::optional<std::int64_t> ms;
    };
    // The zone offset is subtracted: 08:13:21 at +02:00 is 06:13:21 UTC, and 01:13:21 at -05 is
    // the same instant. Without seconds the time falls back to the full minute, 21000 ms earlier.
    // Fractions are read to the millisecond and cut there, so .123456 adds 123 and ",25" adds 250.
    // A date alone means midnight UTC.
    const std::vector<Case> cases = {
        {"2024-06-10T06:13:21Z", at},
        {"2024-06-10t06:13:21z", at},
        {"2024-06-10 06:13:21", at},  // no zone: UTC
        {"2024-06-10T08:13:21+02:00", at},
        {"2024-06-10T08:13:21+0200", at},
        {"2024-06-10T01:13:21-05", at},
        {"2024-06-10T06:13Z", at - 21000},
        {"2024-06-10T06:13:21.5Z", at + 500},
        {"2024-06-10T06:13:21.123456Z", at + 123},
        {"2024-06-10T06:13:21,25Z", at + 250},
        {"2024-06-10", 1717977600000},
        {"2024-02-29", 1709164800000},
        {"1970-01-01T00:00:00Z", 0},
        {"1969-12-31T23:59:59Z", -1000},
        {"", std::nullopt},
        {"yesterday", std::nullopt},
        {"2024-6-10", std::nullopt},
        {"2023-02-29", std::nullopt},
        {"2024-13-01", std::nullopt},
        {"2024-06-10T", std::nullopt},
        {"2024-06-10T24:00", std::nullopt},
        {"2024-06-10T06:60", std::nullopt},
        {"2024-06-10T06:13:21.Z", std::nullopt},
        {"2024-06-10T06:13:21Q", std::nullopt},
        {"2024-06-10T06:13:21+2", std::nullopt},
        {"2024-06-10T06:13:21+24:00", std::nullopt},
        {"2024-06-10T06:13:21Z and more", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(serverTimeMilliseconds(c.text), c.ms) << c.text;
    }
}

// The two functions use different units: serverTimeText takes seconds and serverTimeMilliseconds
// returns milliseconds, hence the factor 1000 in the round trip.
TEST(ServerTime, WrittenInTheServersOwnForm) {
    EXPECT_EQ(serverTimeText(1718000001), "2024-06-10T06:13:21Z");
    EXPECT_EQ(serverTimeText(0), "1970-01-01T00:00:00Z");
    // These are the edges of the calendar arithmetic: the last second before 1970, the start of
    // 2000-02-29 (a leap day in a century year) and the last second of 2099.
    for (const std::int64_t seconds :
         {std::int64_t{-1}, std::int64_t{951782400}, std::int64_t{4102444799}}) {
        EXPECT_EQ(serverTimeMilliseconds(serverTimeText(seconds)), seconds * 1000) << seconds;
    }
}

// A picture's name changes with the blueprint's size and time, and starts the same for every
// version of one path.
TEST(BlueprintFileNames, PicturesAreNamedAfterThePathAndTheFilesVersion) {
    const std::string name = thumbnailFileName("/b/plan.pdf", 5120, 1718000001000);
    // After the prefix come the file's size in bytes and its time in milliseconds, the two values
    // that tell versions of one path apart.
    EXPECT_EQ(name, thumbnailNamePrefix("/b/plan.pdf") + "5120_1718000001000.png");
    // Together with the next check this gives 16 lowercase hex digits and one character that is
    // not a hex digit, which ends the prefix.
    EXPECT_EQ(thumbnailNamePrefix("/b/plan.pdf").size(), 17u);
    EXPECT_EQ(thumbnailNamePrefix("/b/plan.pdf").find_first_not_of("0123456789abcdef"), 16u);
    // Both files are called plan.pdf, so the prefix has to depend on the directory too. Otherwise
    // their pictures could be mixed up.
    EXPECT_NE(thumbnailNamePrefix("/b/plan.pdf"), thumbnailNamePrefix("/c/plan.pdf"));
    // One more byte, or one more millisecond below, is enough for a new name, so the picture of a
    // replaced file is not taken for the current one.
    EXPECT_NE(name, thumbnailFileName("/b/plan.pdf", 5121, 1718000001000));
    EXPECT_NE(name, thumbnailFileName("/b/plan.pdf", 5120, 1718000001001));
}

TEST(BlueprintFileNames, DownloadsAreNamedAfterIdTimeAndThePdfSuffix) {
    struct Case {
        std::int64_t id;
        const char* originalPath;
        const char* name;
    };
    // The end of the original path decides the extension, whatever its letter case, and the name
    // gets it in lowercase. What does not end in ".pdf" becomes ".png", including a path with a
    // query after the suffix and the bare word "pdf", which lacks the dot.
    const std::vector<Case> cases = {
        {42, "uploads/plan.pdf", "drawing_42_1718000000.pdf"},
        {42, "uploads/PLAN.PDF", "drawing_42_1718000000.pdf"},
        {42, "https://cdn.example/plan.Pdf", "drawing_42_1718000000.pdf"},
        {42, "uploads/plan.png", "drawing_42_1718000000.png"},
        {42, "data:application/pdf;base64,JVBERi0x", "drawing_42_1718000000.png"},
        {42, "uploads/plan.pdf?v=2", "drawing_42_1718000000.png"},
        {42, "", "drawing_42_1718000000.png"},
        {0, "pdf", "drawing_0_1718000000.png"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(downloadFileName(c.id, c.originalPath, 1718000000), c.name) << c.originalPath;
    }
}

TEST(BlueprintFileNames, ImportsKeepOnlyThePickedFilesOwnNameNamedByTheirContent) {
    struct Case {
        std::string picked;
        std::string content;  // what the file holds: "pdf" or an image format
        std::string fileName;
        std::string drawingName;
    };
    // Directories are cut at both kinds of slash, and trailing slashes are ignored. An extension
    // that fits the content stays as typed, one that contradicts it is replaced, and a missing one
    // is appended. A leading dot does not begin an extension: ".pdf" holding a png becomes
    // ".pdf.png". For ".." the last dot counts as an empty extension, so the stem is "." and the
    // file name ends in "..pdf".
    const std::vector<Case> cases = {
        {"Level 2.pdf", "pdf", "local_1718000000_Level 2.pdf", "Level 2"},
        {"Level 2.PDF", "pdf", "local_1718000000_Level 2.PDF", "Level 2"},
        {"site.plan.v3.png", "png", "local_1718000000_site.plan.v3.png", "site.plan.v3"},
        {"photo.JPG", "jpeg", "local_1718000000_photo.JPG", "photo"},
        // The name says what the renderer reads the file as, whatever the picked name said.
        {"plan.pdf", "png", "local_1718000000_plan.png", "plan"},
        {"plan.Pdf", "jpeg", "local_1718000000_plan.jpeg", "plan"},
        {"plan.png", "pdf", "local_1718000000_plan.pdf", "plan"},
        {"README", "pdf", "local_1718000000_README.pdf", "README"},
        {"scan", "png", "local_1718000000_scan.png", "scan"},
        {".pdf", "pdf", "local_1718000000_.pdf", ".pdf"},
        {".pdf", "png", "local_1718000000_.pdf.png", ".pdf"},
        {"../../etc/passwd", "pdf", "local_1718000000_passwd.pdf", "passwd"},
        {"/abs/dir/Plan.pdf", "pdf", "local_1718000000_Plan.pdf", "Plan"},
        {"..\\..\\Plan.pdf", "pdf", "local_1718000000_Plan.pdf", "Plan"},
        {"folder/Plan.pdf/", "pdf", "local_1718000000_Plan.pdf", "Plan"},
        {"..", "pdf", "local_1718000000_..pdf", "."},
        {"a/..", "png", "local_1718000000_..png", "."},
        {"", "pdf", "local_1718000000_.pdf", ""},
        {std::string("Plan\0x.pdf", 10), "pdf", "local_1718000000_Plan_x.pdf", "Plan_x"},
    };
    for (const auto& c : cases) {
        const std::string fileName = importFileName("local_1718000000", c.picked, c.content);
        EXPECT_EQ(fileName, c.fileName) << c.picked << " holding " << c.content;
        // The explicit length 3 keeps the NUL in the search set, since a plain literal would end
        // in front of it. The "Plan\0x.pdf" row gives its length of 10 for the same reason, and
        // its NUL turns into an underscore.
        EXPECT_EQ(fileName.find_first_of(std::string("/\\\0", 3)), std::string::npos);
        // isPdfPath goes by the name, so the name has to agree with the content for the file to be
        // opened as what it is.
        EXPECT_EQ(isPdfPath(fileName), c.content == "pdf") << fileName;
        // The drawing's name comes from the picked name alone: plan.pdf becomes "plan" whether it
        // holds a pdf or a png.
        EXPECT_EQ(importedDrawingName(c.picked), c.drawingName) << c.picked;
    }
    // The second argument numbers the attempts within one second. The first gets no suffix and the
    // third gets "_3", the form withImportedDrawing gives a repeated local id.
    EXPECT_EQ(importLocalId(1718000000, 1), "local_1718000000");
    EXPECT_EQ(importLocalId(1718000000, 3), "local_1718000000_3");
    // The file name begins with the local id, so two imports of plan.pdf in the same second get
    // separate files.
    EXPECT_EQ(importFileName(importLocalId(1718000000, 2), "plan.pdf", "pdf"),
              "local_1718000000_2_plan.pdf");
}

TEST(Opening, DownloadsUnlessTheFileIsOnThePhone) {
    const std::set<std::string> existing = {"/b/drawing_1_5.pdf"};
    // The file lookup is handed to the rule as a function, so the test needs no disk: a path
    // exists if it is in the set.
    const auto exists = [&](const std::string& path) { return existing.count(path) > 0; };
    struct Case {
        std::optional<std::string> file;
        State syncState;
        bool download;
    };
    // The lookup decides and the state does not: a cloudOnly record whose file is there opens
    // without a download, and a downloaded one whose file is gone needs it. An empty path and an
    // absent one both count as no file.
    const std::vector<Case> cases = {
        {"/b/drawing_1_5.pdf", State::downloaded, false},
        {"/b/drawing_1_5.pdf", State::cloudOnly, false},
        {"/b/drawing_1_5.pdf", State::modifiedOffline, false},
        {"/b/deleted.pdf", State::downloaded, true},
        {"/b/deleted.pdf", State::modifiedOffline, true},
        {"", State::downloaded, true},
        {std::nullopt, State::cloudOnly, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(openingNeedsDownload(drawing(1, "srv_1", c.syncState, c.file), exists),
                  c.download)
            << (c.file ? *c.file : "no path") << " " << textValue(c.syncState);
    }
}

TEST(Opening, ADownloadMakesTheMarkupsThatCameWithItTheBaseUnlessTheyHoldOfflineEdits) {
    for (const State state : {State::cloudOnly, State::downloaded, State::modifiedOffline}) {
        DrawingRecord before = drawing(42, "srv_42", state, "/b/gone.pdf");
        before.annotationsData = pageOneDocument(page({pin(3, 4)}));
        // Unlike the markups, so the comparison shows whether the base was moved or left alone.
        before.baseServerAnnotationsData = "{}";
        DrawingRecord expected = before;
        expected.localFilePath = "/b/drawing_42_1718000000.pdf";
        // In the other two states the markups are the server's, so they become the base. For
        // modifiedOffline the path alone changes.
        if (state != State::modifiedOffline) {
            // Offline edits stay edits: taking them as the base would keep them off the server.
            expected.syncState = State::downloaded;
            expected.baseServerAnnotationsData = before.annotationsData;
        }
        EXPECT_EQ(downloadedRecord(before, "/b/drawing_42_1718000000.pdf"), expected)
            << textValue(state);
    }
}

TEST(Opening, AnImportIsAPhoneOnlyDrawingOfTheChosenProject) {
    // The number in the file name is one lower than the one in the local id, which shows that the
    // record takes its local id from the argument and not from the path.
    const std::string path = "/docs/KestrinBlueprints/local_1718000000_Level 2.pdf";
    DrawingRecord expected;
    // Id 0 means the server does not know the drawing; the list then finds it by its local id.
    expected.id = 0;
    expected.localId = "local_1718000001";
    expected.projectId = 9;
    expected.projectName = "Depot";
    expected.name = "Level 2";
    // Both paths name the same file on the phone, as an import has no original on a server.
    expected.originalPath = path;
    expected.localFilePath = path;
    expected.syncState = State::localOnly;
    // The import's time, 1718000001 seconds, in the form serverTimeText writes.
    expected.updatedAt = "2024-06-10T06:13:21Z";
    EXPECT_EQ(importedRecord("local_1718000001", path, "Level 2.pdf", 1718000001, 9, "Depot"),
              expected);
}

}  // namespace
}  // namespace kestrin::state
