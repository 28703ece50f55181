// The device takeoff: which trade and device type a pin counts as, the rows and counts in
// catalogue order, the CSV and JSON written from them and the schedule's table.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "DecimalCommaLocale.h"
#include "MarkupBuilders.h"
#include "model/CsvWriter.h"
#include "model/DeviceTakeoff.h"
#include "model/TakeoffFiles.h"
#include "render/ShapeTakeoff.h"
#include "state/DeviceScheduleTable.h"

namespace kestrin {
namespace {

// Builds small drawings from pins and shapes, runs them through the takeoff code and compares
// whole results: kinds, counts, rows, CSV text, JSON and the schedule table. Pins made here are
// grouped by page into a PageMap, which pinRows and deviceCounts read directly and which
// takeoffCsv and takeoffJson turn into text. Measured shapes take a second path:
// render::shapeTakeoff measures them first, and its result is handed to the same two writers. One
// shared drawing feeds the CSV, JSON, locale and schedule tests, so a change to its pins changes
// the expected values in all of them.
PinAnnotation device(std::string baseType, std::string caption = "Pin 1",
                     std::optional<std::int64_t> author = std::nullopt, double x = 0,
                     double y = 0) {
    PinAnnotation p = testing::pin(x, y, std::move(caption));
    p.baseType = std::move(baseType);
    p.userId = author;
    return p;
}

// A page given an empty list still gets an entry in the map, which lets a test tell a page without
// pins from one that was never listed.
PageMap pagesWithPins(const std::map<std::int64_t, std::vector<PinAnnotation>>& pins) {
    PageMap pages;
    for (const auto& [number, list] : pins) pages[number].pins = list;
    return pages;
}

TEST(DeviceTakeoff, ABaseTypeCountsAsItsCatalogueItemIgnoringCaseAndAnyOtherUnderGeneralSite) {
    struct Case {
        const char* baseType;
        const char* trade;
        const char* deviceType;
        bool inCatalogue;
    };
    // Rows with odd case expect the catalogue's own spelling back, while names outside the
    // catalogue come back exactly as given, the empty one included.
    const Case cases[] = {
        {"Smoke Detector", "Fire Alarm System", "Smoke Detector", true},
        {"sMOKE dETECTOR", "Fire Alarm System", "Smoke Detector", true},
        {"Switch", "Data & Telecom", "Switch", true},
        {"wi-fi access point", "Data & Telecom", "Wi-Fi Access Point", true},
        {"CCTV Camera", "Security & Access Control", "CCTV Camera", true},
        {"Standard Pin", "General / Site", "Standard Pin", true},
        // Whole names only: a caption-like base type is not its catalogue prefix.
        {"Light Switch 2", "General / Site", "Light Switch 2", false},
        {"Pin", "General / Site", "Pin", false},
        {"", "General / Site", "", false},
        {"Sprinkler Head", "General / Site", "Sprinkler Head", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.baseType);
        const DeviceKind kind = deviceKindOf(c.baseType);
        EXPECT_EQ(kind.trade, c.trade);
        EXPECT_EQ(kind.deviceType, c.deviceType);
        // "General / Site" is both the real trade of "Standard Pin" and the fallback for unknown
        // names, so the trade alone cannot tell them apart; the item index can.
        EXPECT_EQ(kind.itemIndex != DeviceKind::kNotInCatalogue, c.inCatalogue);
    }
}

TEST(DeviceTakeoff, CountsFollowTheCatalogueWithUnknownTypesLastInTheirTradeByName) {
    const PageMap pages = pagesWithPins({
        {3,
         {device("Sounder Strobe"), device("Zebra Crossing"), device("smoke detector"),
          device("Power Socket")}},
        {1,
         {device("Smoke Detector"), device("Apple Tree"), device("Water Leak"),
          device("Smoke Detector"), device("Intruder Keypad"), device("Power Socket")}},
        {2, {}},
    });
    struct Expected {
        const char* trade;
        const char* deviceType;
        std::int64_t total;
        std::map<std::int64_t, std::int64_t> perPage;
    };
    // "Water Leak" comes before "Apple Tree" because catalogue items precede unknown names within
    // a trade; only the unknown ones are sorted by name. "Smoke Detector" totals 3: two on page 1
    // and the lower-case one on page 3. Page 2 has no pins and so appears in no perPage map.
    const std::vector<Expected> expected = {
        {"General / Site", "Water Leak", 1, {{1, 1}}},
        {"General / Site", "Apple Tree", 1, {{1, 1}}},
        {"General / Site", "Zebra Crossing", 1, {{3, 1}}},
        {"Electrical", "Power Socket", 2, {{1, 1}, {3, 1}}},
        {"Fire Alarm System", "Smoke Detector", 3, {{1, 2}, {3, 1}}},
        {"Fire Alarm System", "Sounder Strobe", 1, {{3, 1}}},
        {"Security & Access Control", "Intruder Keypad", 1, {{1, 1}}},
    };
    const std::vector<DeviceCount> counts = deviceCounts(pages);
    // The sizes must match before the loop, which indexes both vectors with the same i.
    ASSERT_EQ(counts.size(), expected.size());
    for (std::size_t i = 0; i < counts.size(); ++i) {
        SCOPED_TRACE(expected[i].deviceType);
        EXPECT_EQ(counts[i].device.trade, expected[i].trade);
        EXPECT_EQ(counts[i].device.deviceType, expected[i].deviceType);
        EXPECT_EQ(counts[i].total, expected[i].total);
        EXPECT_EQ(counts[i].perPage, expected[i].perPage);
    }
    EXPECT_TRUE(deviceCounts({}).empty());
}

TEST(DeviceTakeoff, RowsRunInPageOrderThenListOrderWithCaptionPlaceAndAuthor) {
    // Page 2 is written first on purpose: the rows must still begin with page 1, and page 2's two
    // pins must keep their list order.
    const PageMap pages = pagesWithPins({
        {2, {device("heat detector", "Heat Detector 1", 7, 10, 20), device("Gas Valve", "GV", {})}},
        {1, {device("Card Reader", "CR 4", 9, 1.5, -2)}},
    });
    const std::vector<PinRow> rows = pinRows(pages);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (PinRow{1, deviceKindOf("Card Reader"), "CR 4", 1.5, -2, 9}));
    // The pin was made as "heat detector", so equality with the kind of "Heat Detector" shows that
    // the row carries the catalogue's spelling and not the pin's.
    EXPECT_EQ(rows[1], (PinRow{2, deviceKindOf("Heat Detector"), "Heat Detector 1", 10, 20, 7}));
    EXPECT_EQ(rows[1].device.deviceType, "Heat Detector");
    EXPECT_EQ(rows[2].device.trade, "General / Site");
    EXPECT_EQ(rows[2].authorId, std::nullopt);
}

TEST(CsvWriter, QuotesOnlyFieldsThatNeedItAndEndsRowsInCrLf) {
    CsvWriter csv;
    // A comma, a quote, a line feed and a lone carriage return each force quoting, and inner
    // quotes are doubled. An empty field and non-ASCII text stay bare.
    for (const char* field : {"plain", "a,b", "say \"hi\"", "two\nlines", "cr\rhere", "", "é 🔥"}) {
        csv.field(field);
    }
    csv.endRow();
    csv.field(std::int64_t{-3});
    csv.emptyField();
    csv.field(0.1);
    csv.field(2.0);
    csv.field(1e300);
    // NaN has no number to write, so it leaves an empty field; that is why the second row ends in
    // a comma after 1e+300.
    csv.field(std::numeric_limits<double>::quiet_NaN());
    csv.endRow();
    // The byte order mark stands once, before the first field, and is not repeated on later rows.
    // Doubles take a short form: 2.0 is written as 2.
    EXPECT_EQ(csv.text(),
              "\xEF\xBB\xBFplain,\"a,b\",\"say \"\"hi\"\"\",\"two\nlines\",\"cr\rhere\",,é 🔥\r\n"
              "-3,,0.1,2,1e+300,\r\n");
}

// The captions and the unknown base type carry commas, quotes and a line feed, so both CSV quoting
// and JSON escaping are exercised. One pin has no author, and 1e-7 forces exponent notation.
PageMap smallDrawing() {
    return pagesWithPins({
        {1, {device("Smoke Detector", "Smoke Detector 3", 7, 120, 80.5)}},
        {2,
         {device("Kitchen \"Hob\", gas", "Hob, \"gas\"", {}, 0.25, 1e-7),
          device("smoke detector", "SD\n2", 8, 3, 4)}},
    });
}

TEST(TakeoffFiles, CsvHasTheHeaderAndOneRowPerPinWithJsonNumbers) {
    // A hex escape in C++ swallows every hex digit after it, so \xBF ends correctly here only
    // because "page" starts with p. A first column starting with a to f would need the literal
    // split.
    const std::string header =
        "\xEF\xBB\xBFpage,trade,device_type,label,x,y,author_id,colour,length,length_unit,area,"
        "area_unit\r\n";
    // Each row fills all twelve columns. A pin leaves the last five empty, so author 7 is followed
    // by five commas, while the pin without an author has six after its y.
    EXPECT_EQ(
        takeoffCsv(smallDrawing()),
        header +
            "1,Fire Alarm System,Smoke Detector,Smoke Detector 3,120,80.5,7,,,,,\r\n"
            "2,General / Site,\"Kitchen \"\"Hob\"\", gas\",\"Hob, \"\"gas\"\"\",0.25,1e-07,,,,,,"
            "\r\n"
            "2,Fire Alarm System,Smoke Detector,\"SD\n2\",3,4,8,,,,,\r\n");
    EXPECT_EQ(takeoffCsv({}), header);
}

TEST(TakeoffFiles, JsonHoldsThePinsAndTheCounts) {
    const auto json = nlohmann::json::parse(takeoffJson(smallDrawing()));
    // Inside the raw string, \" and \n are JSON escapes, left for the parser to resolve.
    const auto expected = nlohmann::json::parse(R"({
      "pins": [
        {"page": 1, "trade": "Fire Alarm System", "deviceType": "Smoke Detector",
         "label": "Smoke Detector 3", "x": 120, "y": 80.5, "authorId": 7},
        {"page": 2, "trade": "General / Site", "deviceType": "Kitchen \"Hob\", gas",
         "label": "Hob, \"gas\"", "x": 0.25, "y": 1e-7, "authorId": null},
        {"page": 2, "trade": "Fire Alarm System", "deviceType": "Smoke Detector",
         "label": "SD\n2", "x": 3, "y": 4, "authorId": 8}],
      "counts": [
        {"trade": "General / Site", "deviceType": "Kitchen \"Hob\", gas", "total": 1,
         "perPage": {"2": 1}},
        {"trade": "Fire Alarm System", "deviceType": "Smoke Detector", "total": 2,
         "perPage": {"1": 1, "2": 1}}],
      "shapes": [], "shapeTotals": []})");
    // Parsed values are compared, so key order and spacing do not matter here; the empty takeoff
    // below is compared as text and does fix the order of the four top-level keys.
    EXPECT_EQ(json, expected);
    EXPECT_EQ(takeoffJson({}), R"({"pins":[],"counts":[],"shapes":[],"shapeTotals":[]})");
}

using testing::DecimalCommaLocale;

TEST_F(DecimalCommaLocale, TakeoffNumbersKeepTheDecimalPoint) {
    const std::string csv = takeoffCsv(smallDrawing());
    // With a decimal comma, 80.5 would become 80,5: two columns in the CSV and invalid JSON.
    EXPECT_NE(csv.find(",120,80.5,7,"), std::string::npos) << csv;
    EXPECT_NE(takeoffJson(smallDrawing()).find("\"y\":80.5,"), std::string::npos);
}

// Measured shapes: a row each, at the scale of its page or region and in its page's units,
// after the pins, and a total per colour.
TEST(TakeoffFiles, MeasuredShapesHaveARowEachAndTotalsPerColour) {
    PageMap pages = pagesWithPins({{1, {device("Smoke Detector", "SD 1", 7, 10, 10)}}});
    pages[1].shapes = {testing::shape("rect", 100, 100, 300, 200),             // 2 m by 1 m at 100
                       testing::shape("ruler", 0, 500, 300, 900),              // 5 m
                       testing::shape("arrow", 0, 0, 50, 50),                  // measures nothing
                       testing::shape("line", 0, 0, 50, 50)};                  // nor does a line
    // The ruler is 500 units long and lies inside the region defined below, so the region's 500
    // units per metre apply. At the drawing's 100 it would read 5 m.
    ShapeAnnotation detail = testing::shape("ruler", 1010, 1010, 1510, 1010);  // 1 m at 500
    detail.color = "#007AFF";
    ScaleRegion region;
    region.x = 1000;
    region.y = 1000;
    region.x2 = 2000;
    region.y2 = 2000;
    region.unitsPerMetre = 500;
    pages[2].scales.regions = {region};
    pages[2].scales.units = MeasureUnits::feetInches;
    pages[2].shapes = {detail, testing::shape("ruler", 0, 0, 0, 0.3048 * 100 * 3)};  // 3 ft
    pages[3].shapes = {testing::shape("rect", 0, 0, 10, 10)};
    // With no scale of its own, page 3 uses the one passed to shapeTakeoff: 10 units at 100 per
    // metre are 0.1 m, giving an area of 0.01 m² and a perimeter of 0.4 m.
    pages[3].scales.unitsPerMetre = std::nullopt;

    const ShapeTakeoff shapes = render::shapeTakeoff(pages, 100.0);
    const std::string csv = takeoffCsv(pages, shapes);
    const auto at = csv.find("1,Shapes,");
    ASSERT_NE(at, std::string::npos) << csv;
    EXPECT_EQ(csv.substr(at),
              "1,Shapes,Rectangle,Area 2.00 m² · Perimeter 6.00 m,100,100,,#ff3b30,6,m,2,"
              "m²\r\n"
              "1,Shapes,Ruler,Length 5.00 m,0,500,,#ff3b30,5,m,,\r\n"
              "2,Shapes,Ruler,\"Length 3'-3\u00A03/8\"\"\",1010,1010,,#007aff,3.280839895013123,"
              "ft,,\r\n"
              "2,Shapes,Ruler,\"Length 3'-0\"\"\",0,0,,#ff3b30,3,ft,,\r\n"
              "3,Shapes,Rectangle,Area 0.01 m² · Perimeter 0.40 m,0,0,,#ff3b30,0.4,m,0.01,"
              "m²\r\n"
              // Metres and feet meet in red's lengths: their sum is in metres.
              ",Shapes,Total,\"2 lengths, 2 areas\",,,,#ff3b30,5.9144,m,2.01,m²\r\n"
              ",Shapes,Total,1 length,,,,#007aff,3.280839895013123,ft,,\r\n")
        << csv;

    // Without the drawing's scale, page 3 reads in pixels and its colour's areas sum in pixels.
    const ShapeTakeoff unscaled = render::shapeTakeoff(pages, std::nullopt);
    ASSERT_EQ(unscaled.rows.back().areaUnit, "px²");
    // Page 1's rectangle is 200 by 100 pixels and page 3's is 10 by 10.
    EXPECT_EQ(unscaled.totals.front().area, 20000 + 100);
    EXPECT_EQ(unscaled.totals.front().areaUnit, "px²");
    const auto json = nlohmann::json::parse(takeoffJson(pages, shapes));
    EXPECT_EQ(json["shapes"].size(), 5u);
    // Entry 1 is page 1's ruler: it has no area, so JSON holds null where the CSV leaves the field
    // empty.
    EXPECT_EQ(json["shapes"][1]["area"], nullptr);
    EXPECT_EQ(json["shapeTotals"][0]["areaShapes"], 2);
}

TEST(DeviceScheduleTable, OneRowPerKindWithItsPagesAndTheTotalBelow) {
    const auto table = state::deviceScheduleTable("Level 2", deviceCounts(smallDrawing()));
    EXPECT_EQ(table.title, "Device schedule: Level 2");
    EXPECT_EQ(table.header, (state::ScheduleRow{"Device type", "Trade", "Count", "Per page"}));
    ASSERT_EQ(table.rows.size(), 2u);
    // The table shows the name as it is, without the doubled quotes that the CSV needs.
    EXPECT_EQ(table.rows[0],
              (state::ScheduleRow{"Kitchen \"Hob\", gas", "General / Site", "1", "p2: 1"}));
    EXPECT_EQ(table.rows[1],
              (state::ScheduleRow{"Smoke Detector", "Fire Alarm System", "2", "p1: 1, p2: 1"}));
    EXPECT_EQ(table.note, "3 devices in all.");
    EXPECT_EQ(state::deviceScheduleTable("x", {}).note, "This drawing has no devices.");
}

}  // namespace
}  // namespace kestrin
