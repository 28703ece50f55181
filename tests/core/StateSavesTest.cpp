// The records the phone save and the cloud save write, who may push to the server, and the
// cloud save's merge keeping colleagues' markups with the count the status line reports.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "StateTestRecords.h"
#include "model/User.h"
#include "state/SaveRecords.h"
#include "state/StatusTexts.h"

namespace kestrin::state {
namespace {

using namespace sample;
using State = StorageSyncState;

DrawingRecord openedDrawing(State syncState) {
    DrawingRecord r = drawing(syncState == State::localOnly ? 0 : 12, "key", syncState,
                              "/blueprints/drawing_12_1718000000.pdf");
    r.projectId = 3;
    r.projectName = "Tower B";
    r.originalPath = "uploads/tower.pdf";
    r.annotatedPath = "exports/tower_annotated.pdf";
    r.scaleRatio = 20.0;
    r.annotationsData = pageOneDocument(page({pin(1, 1)}));
    r.baseServerAnnotationsData = pageOneDocument({});
    r.updatedBy = 4;
    r.updatedByName = "Dana";
    r.updatedAt = "2024-06-10 09:00:00";
    return r;
}

TEST(PhoneSave, ChangesOnlyMarkupsScaleAndState) {
    const PageMap pages = {{1, page({pin(5, 5)})}, {3, page({}, {text(9, 9, "Duct")})}};
    struct Case {
        State before;
        State after;
    };
    for (const Case c : {Case{State::cloudOnly, State::modifiedOffline},
                         Case{State::downloaded, State::modifiedOffline},
                         Case{State::modifiedOffline, State::modifiedOffline},
                         Case{State::localOnly, State::localOnly}}) {
        SCOPED_TRACE(textValue(c.before));
        const DrawingRecord before = openedDrawing(c.before);
        DrawingRecord expected = before;
        expected.annotationsData = AnnotationsEnvelope::serialize(pages);
        expected.scaleRatio = 55.5;
        expected.syncState = c.after;
        EXPECT_EQ(phoneSavedRecord(before, pages, 55.5), expected);
    }
}

TEST(PhoneSave, AMissingRatioKeepsTheDrawingsOwn) {
    const DrawingRecord withRatio = openedDrawing(State::downloaded);
    EXPECT_EQ(phoneSavedRecord(withRatio, {}, std::nullopt).scaleRatio, 20.0);
    DrawingRecord withoutRatio = withRatio;
    withoutRatio.scaleRatio.reset();
    EXPECT_EQ(phoneSavedRecord(withoutRatio, {}, std::nullopt).scaleRatio, std::nullopt);
}

TEST(PhoneSave, ADownloadedDrawingCountsAsSavedOnThePhone) {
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
    const std::vector<PinAnnotation> team = {pin(300, 200, "Switch"), pin(320, 240, "Camera"),
                                             pin(50, 400, "Detector", "#007AFF")};
    const TextAnnotation label = text(60, 60, "Panel room");

    DrawingRecord drawingWithBase() const {
        DrawingRecord d = openedDrawing(State::downloaded);
        d.baseServerAnnotationsData = pageOneDocument(page({a}));
        return d;
    }
    std::string serverDocument() const {
        return pageOneDocument(page({a, team[0], team[1], team[2]}));
    }
    PageMap localPages() const { return {{1, page({pin(101, 101)}, {label})}}; }
};

TEST_F(CloudSaveWithColleagues, KeepsTheirPinsAndCountsThem) {
    const CloudMerge merge = mergeForCloudSave(drawingWithBase(), serverDocument(), localPages());
    EXPECT_EQ(merge.preservedTeamItems, 3);
    const PageMap expected = {{1, page({pin(101, 101), team[0], team[1], team[2]}, {label})}};
    EXPECT_EQ(merge.mergedDocument, AnnotationsEnvelope::serialize(expected));
    EXPECT_EQ(status::cloudSaveSucceeded(merge.preservedTeamItems, "drawings.example.com"),
              "Synced to Cloud (+preserved 3 team markup items).");
}

TEST_F(CloudSaveWithColleagues, TheSyncedRecordIsTheNewBaseAndASecondSaveKeepsNothingMore) {
    const DrawingRecord before = drawingWithBase();
    const CloudMerge first = mergeForCloudSave(before, serverDocument(), localPages());
    const DrawingRecord synced = cloudSyncedRecord(before, first.mergedDocument, 33.0);

    DrawingRecord expected = before;
    expected.annotationsData = first.mergedDocument;
    expected.baseServerAnnotationsData = first.mergedDocument;
    expected.syncState = State::downloaded;
    expected.scaleRatio = 33.0;
    EXPECT_EQ(synced, expected);

    // The server now holds what was sent; the editor's pages are the merged ones.
    const CloudMerge second = mergeForCloudSave(synced, first.mergedDocument,
                                                AnnotationsEnvelope::parse(first.mergedDocument));
    EXPECT_EQ(second, (CloudMerge{first.mergedDocument, 0}));
    EXPECT_EQ(status::cloudSaveSucceeded(second.preservedTeamItems, "drawings.example.com"),
              "Saved & Synced to drawings.example.com Cloud!");
}

TEST_F(CloudSaveWithColleagues, WithoutAServerDocumentTheLocalPagesGoAsTheyAre) {
    const CloudMerge merge = mergeForCloudSave(drawingWithBase(), std::nullopt, localPages());
    EXPECT_EQ(merge, (CloudMerge{AnnotationsEnvelope::serialize(localPages()), 0}));
}

TEST(CloudSave, TheSyncedRatioIsTheOneSentNotTheDrawingsOwn) {
    const DrawingRecord d = openedDrawing(State::modifiedOffline);
    EXPECT_EQ(cloudSyncedRecord(d, "{}", std::nullopt).scaleRatio, std::nullopt);
    EXPECT_EQ(cloudSyncedRecord(d, "{}", 0.0).scaleRatio, 0.0);
}

}  // namespace
}  // namespace kestrin::state
