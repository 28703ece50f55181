// Per-page scales and scale regions in the annotation document: written in a top-level
// "scales" object that readers without it pass over, read back unchanged, and merged like
// markups.
#include <gtest/gtest.h>

#include <string>

#include "MarkupBuilders.h"
#include "model/AnnotationsEnvelope.h"

namespace kestrin {
namespace {

ScaleRegion region(std::string name, double x, double y, double scale) {
    ScaleRegion r;
    r.x = x;
    r.y = y;
    r.x2 = x + 400;
    r.y2 = y + 300;
    r.name = std::move(name);
    r.unitsPerMetre = scale;
    r.scaleText = "1:20";
    r.userId = 7;
    return r;
}

PageMap drawingWithScales() {
    PageMap pages;
    pages[1].shapes.push_back(testing::shape("ruler", 10, 10, 200, 10));
    pages[2].scales.unitsPerMetre = 283.46456692913387;
    pages[2].scales.units = MeasureUnits::feetInches;
    pages[2].scales.regions = {region("Detail A", 100, 80, 1417.3228346456694),
                               region("Detail \"B\" \u00E9", -5.5, 0, 56.69)};
    pages[3].scales.units = MeasureUnits::millimetres;  // a page that holds nothing else
    return pages;
}

TEST(PageScalesDocument, RoundTripsAndIsPassedOverByReadersWithoutIt) {
    const PageMap pages = drawingWithScales();
    const std::string written = AnnotationsEnvelope::serialize(pages);
    EXPECT_NE(written.find(",\"scales\":{\"2\":{\"unitsPerMetre\":283.46456692913387,"
                           "\"units\":\"ft-in\",\"regions\":[{\"x\":100,\"y\":80,"),
              std::string::npos)
        << written;
    const ReadDocument read = AnnotationsEnvelope::read(written);
    EXPECT_TRUE(read.whole);
    EXPECT_EQ(read.pages, pages);
    EXPECT_EQ(AnnotationsEnvelope::serialize(read.pages), written);

    // What a reader that knows no scales keeps: the same lists on the same pages, and the
    // lists written as before.
    PageMap withoutScales = pages;
    for (auto& [number, page] : withoutScales) page.scales = {};
    const std::string oldWritten = AnnotationsEnvelope::serialize(withoutScales);
    EXPECT_EQ(oldWritten.find("scales"), std::string::npos);
    EXPECT_EQ(written.substr(0, oldWritten.size() - 1),
              oldWritten.substr(0, oldWritten.size() - 1));
}

TEST(PageScalesDocument, AnOldDocumentReadsAsBeforeAndUnusableScalesArePassedOver) {
    const std::string old =
        "{\"pages\":{\"1\":{\"pins\":[],\"texts\":[],\"shapes\":[{\"type\":\"ruler\",\"x\":10,"
        "\"y\":10,\"x2\":200,\"y2\":10,\"color\":\"#007aff\",\"fill\":false,\"isClosed\":false,"
        "\"orientation\":\"0\",\"rotation\":0,\"lineWidth\":3}],\"photos\":[]}},\"pins\":[],"
        "\"texts\":[],\"shapes\":[{\"type\":\"ruler\",\"x\":10,\"y\":10,\"x2\":200,\"y2\":10,"
        "\"color\":\"#007aff\",\"fill\":false,\"isClosed\":false,\"orientation\":\"0\","
        "\"rotation\":0,\"lineWidth\":3}],\"photos\":[]}";
    const PageMap pages = AnnotationsEnvelope::parse(old);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(pages.at(1).scales.isEmpty());
    EXPECT_EQ(AnnotationsEnvelope::serialize(pages), old);

    // Scales beside the single-page form; keys that are no page, values that are no object
    // and scales that are not positive numbers read as nothing.
    const PageMap odd = AnnotationsEnvelope::parse(
        "{\"pins\":[],\"scales\":{\"2\":{\"unitsPerMetre\":-3,\"units\":\"cubits\"},"
        "\"x\":{\"unitsPerMetre\":5},\"4\":7,\"5\":{\"unitsPerMetre\":\"5\","
        "\"regions\":[{\"name\":\"A\"},3]},\"6\":{\"unitsPerMetre\":12.5}}}");
    EXPECT_EQ(odd.size(), 2u);
    EXPECT_EQ(odd.at(6).scales.unitsPerMetre, 12.5);
    EXPECT_TRUE(odd.at(1).isEmpty());
    EXPECT_EQ(AnnotationsEnvelope::parse("{\"scales\":[1]}"), (PageMap{{1, {}}}));
}

MergeResult merge(const PageMap& base, const PageMap& server, const PageMap& local) {
    const std::string b = AnnotationsEnvelope::serialize(base);
    const std::string s = AnnotationsEnvelope::serialize(server);
    return AnnotationsEnvelope::threeWayMerge(b, s, local);
}

TEST(PageScalesDocument, MergeKeepsAColleaguesRegionAndTheEngineersOwnChangeWins) {
    PageMap base;
    base[2].scales.unitsPerMetre = 100;
    base[2].scales.regions = {region("Detail A", 100, 100, 500), region("Detail B", 900, 100, 500)};

    // The engineer: page 2 recalibrated, Detail A given another scale, a region added.
    PageMap local = base;
    local[2].scales.unitsPerMetre = 120;
    local[2].scales.regions[0].unitsPerMetre = 1000;
    local[2].scales.regions.push_back(region("Detail C", 100, 900, 250));
    // A colleague: units set, Detail A changed too, Detail B deleted, a region of their own.
    PageMap server = base;
    server[2].scales.units = MeasureUnits::feetInches;
    server[2].scales.regions[0].scaleText = "1:10";
    server[2].scales.regions.erase(server[2].scales.regions.begin() + 1);
    server[2].scales.regions.push_back(region("Section 1", 2000, 2000, 50));
    server[3].scales.unitsPerMetre = 42;

    const MergeResult result = merge(base, server, local);
    const PageScales& merged = result.merged.at(2).scales;
    EXPECT_EQ(merged.unitsPerMetre, 120);               // the engineer's change wins
    EXPECT_EQ(merged.units, MeasureUnits::feetInches);  // the colleague's comes in
    // Edited by both: the engineer's stays, and blocks the colleague's copy at its place;
    // Detail B went, as the colleague deleted it.
    ASSERT_EQ(merged.regions.size(), 3u);
    EXPECT_EQ(merged.regions[0], local[2].scales.regions[0]);
    EXPECT_EQ(merged.regions[1].name, "Detail C");
    EXPECT_EQ(merged.regions[2].name, "Section 1");
    EXPECT_EQ(result.merged.at(3).scales.unitsPerMetre, 42);
    EXPECT_EQ(result.removedByColleagues, 1);

    // The engineer's own deletion of a region and of the page scale stick.
    PageMap cleared = base;
    cleared[2].scales = {};
    const MergeResult unchangedServer = merge(base, base, cleared);
    EXPECT_TRUE(unchangedServer.merged.at(2).scales.isEmpty());
}

}  // namespace
}  // namespace kestrin
