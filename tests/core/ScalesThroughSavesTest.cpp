// The editor's per-page scales reach the saved record, and the cloud save's merge keeps a
// colleague's scale region beside the engineer's own page scale.
#include <gtest/gtest.h>

#include "model/AnnotationsEnvelope.h"
#include "state/SaveRecords.h"

namespace kestrin::state {
namespace {

// Makes a 200 by 200 region with its left edge at `x`, so "Detail A" at 0 and "Section B" at 900
// lie apart and differ in name and place but not in scale.
ScaleRegion region(std::string name, double x) {
    ScaleRegion r;
    r.x = x;
    r.y = 10;
    r.x2 = x + 200;
    r.y2 = 210;
    r.name = std::move(name);
    r.unitsPerMetre = 500;
    r.scaleText = "1:20";
    return r;
}

TEST(ScalesThroughSaves, PhoneAndCloudSavesKeepPageScalesAndColleaguesRegions) {
    DrawingRecord drawing;
    drawing.id = 12;
    drawing.scaleRatio = 40;
    PageMap base;
    base[2].scales.regions = {region("Detail A", 0)};
    drawing.baseServerAnnotationsData = AnnotationsEnvelope::serialize(base);

    // Copied from `base` before the edit, so the save has to carry the page scale of 120 together
    // with the region already there.
    PageMap local = base;
    local[2].scales.unitsPerMetre = 120;
    const DrawingRecord saved = phoneSavedRecord(drawing, local, drawing.scaleRatio);
    ASSERT_TRUE(saved.annotationsData);
    EXPECT_EQ(AnnotationsEnvelope::parse(*saved.annotationsData), local);
    EXPECT_EQ(saved.scaleRatio, 40) << "the drawing's own scale stays where it was";

    // Starts from `base` again, not from `local`: each side now holds one change the other lacks.
    PageMap server = base;
    server[2].scales.regions.push_back(region("Section B", 900));
    const CloudMerge merge =
        mergeForCloudSave(saved, AnnotationsEnvelope::serialize(server), local);
    const PageMap merged = AnnotationsEnvelope::parse(merge.mergedDocument);
    EXPECT_EQ(merged.at(2).scales.unitsPerMetre, 120);
    // Stops the test here if a region is lost, as the next line indexes the second one.
    ASSERT_EQ(merged.at(2).scales.regions.size(), 2u);
    EXPECT_EQ(merged.at(2).scales.regions[1].name, "Section B");
    EXPECT_EQ(merge.preservedTeamItems, 1);
}

}  // namespace
}  // namespace kestrin::state
