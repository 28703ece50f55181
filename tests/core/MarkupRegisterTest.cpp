// The markup register: its rows (order, fields, real units, photos by a pin) and its CSV
// cells (formula-like text made safe, quoting, numbers as numbers).
#include <gtest/gtest.h>

#include "MarkupBuilders.h"
#include "editor/MarkupRegister.h"
#include "model/CsvWriter.h"
#include "model/SpreadsheetText.h"

namespace kestrin::editor {
namespace {

using testing::device;

// Sets only position and caption; the other fields keep the defaults of PhotoAnnotation. The
// caption is taken by value so that it can be moved into place.
PhotoAnnotation photo(double x, double y, std::string caption) {
    PhotoAnnotation p;
    p.x = x;
    p.y = y;
    p.caption = std::move(caption);
    return p;
}

// The tests index the resulting rows by number, so adding, removing or reordering a markup here
// shifts those indexes. Page 2 is filled before page 1, yet page 1 is expected first in the
// register.
PageMap drawing() {
    PageMap pages;
    PinAnnotation sd = device("Smoke Detector", "SD-L1-014", 100, 200, 7);
    sd.status = "installed";
    sd.note = "Needs a longer bracket";
    // The last argument of device is the author's id. The third pin leaves it out, which gives the
    // case of a row with an empty author.
    pages[2].pins = {sd, device("Mystery Box", "MB", 500, 500, 9),
                     device("Power Socket", "P", 0, 0)};
    // These sit around the 40-unit limit for pins: the first is 39.9 from the pin at (100, 200),
    // the second exactly 40, and the third 10 from the pin at (500, 500). The pin at (0, 0) has
    // none in reach.
    pages[2].photos = {photo(139.9, 200, "Fitted"), photo(100, 240, "Too far"),
                       photo(500, 510, "Box")};
    pages[2].texts = {testing::label("Riser", 16, 10, 20)};
    pages[2].shapes = {testing::shape("rect", 0, 0, 300, 100), testing::line(0, 0, 30, 40)};
    pages[1].pins = {device("Smoke Detector", "SD-L1-001", 1, 2)};
    return pages;
}

TEST(MarkupRegister, RowsRunByPageThenKindWithTheRecordedFields) {
    // Id 7 resolves to a name, while id 9 is left out on purpose so that its row falls back to
    // "User 9".
    const std::map<std::int64_t, std::string> team{{7, "Alex Morgan"}};
    const auto rows = registerRows(drawing(), team, {100, RegisterUnit::metres});
    std::vector<std::string> order;
    for (const auto& row : rows) order.push_back(std::to_string(row.page) + " " + row.kindName);
    EXPECT_EQ(order,
              (std::vector<std::string>{"1 pin", "2 pin", "2 pin", "2 pin", "2 text", "2 rect",
                                        "2 line", "2 photo", "2 photo", "2 photo"}));
    const RegisterRow& sd = rows[1];
    EXPECT_EQ(sd.trade, "Fire Alarm System");
    EXPECT_EQ(sd.deviceType, "Smoke Detector");
    EXPECT_EQ(sd.label, "SD-L1-014");
    EXPECT_EQ(sd.status, PinStatus::installed);
    EXPECT_EQ(sd.note, "Needs a longer bracket");
    EXPECT_EQ(sd.author, "Alex Morgan");
    // At 100 page units to the metre, the pin at (100, 200) lies at 1.0 and 2.0 metres.
    EXPECT_EQ(sd.xReal, 1.0);
    EXPECT_EQ(sd.yReal, 2.0);
    EXPECT_EQ(sd.photos, 1) << "39.9 away counts, 40 does not";
    EXPECT_EQ(rows[2].author, "User 9") << "an author the team list lacks";
    EXPECT_EQ(rows[2].photos, 1);
    EXPECT_EQ(rows[3].author, "") << "no author";
    EXPECT_EQ(rows[3].photos, 0);
    EXPECT_EQ(rows[4].label, "Riser");
    EXPECT_FALSE(rows[4].photos) << "only pins count photos";
    EXPECT_DOUBLE_EQ(*rows[5].length, 8.0);  // the rectangle's perimeter, 800 page units
    // Area divides by the scale squared: 300 x 100 is 30000 square page units, and 30000 / (100 x
    // 100) gives 3.0.
    EXPECT_DOUBLE_EQ(*rows[5].area, 3.0);
    // The 30 by 40 line is 50 page units long, so 50 / 100 gives 0.5. A line has a length but no
    // area.
    EXPECT_DOUBLE_EQ(*rows[6].length, 0.5);
    EXPECT_FALSE(rows[6].area);
    EXPECT_EQ(rows[7].label, "Fitted");
}

TEST(MarkupRegister, RealValuesNeedAUsableScaleAndFollowTheUnit) {
    struct Case {
        RegisterScale scale;
        std::optional<double> lineLength;
        const char* unit;
    };
    // A missing, zero or negative scale must yield no real values and an empty unit name. The
    // scale counts page units per metre even when the unit is feet: at 10 / 0.3048 a foot spans 10
    // units, so the 50-unit line reads 5 ft.
    const Case cases[] = {
        {{std::nullopt, RegisterUnit::metres}, std::nullopt, ""},
        {{0.0, RegisterUnit::metres}, std::nullopt, ""},
        {{-5.0, RegisterUnit::metres}, std::nullopt, ""},
        {{10.0, RegisterUnit::metres}, 5.0, "m"},
        {{10.0 / 0.3048, RegisterUnit::feet}, 5.0, "ft"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        const auto rows = registerRows(drawing(), {}, c.scale);
        const RegisterRow& line = rows[6];
        // Confirms that index 6 still holds the line before its values are compared; a failure
        // here ends the whole test, not just this case.
        ASSERT_EQ(line.kindName, "line");
        EXPECT_EQ(line.xReal.has_value(), c.lineLength.has_value());
        if (c.lineLength) {
            EXPECT_NEAR(*line.length, *c.lineLength, 1e-12);
        } else {
            EXPECT_FALSE(line.length);
        }
        EXPECT_EQ(registerUnitName(c.scale), c.unit);
    }
}

// Each markup reads in the scale the canvas measures it in: a region's, its page's, else the
// drawing's, in its page's units.
TEST(MarkupRegister, EachMarkupTakesTheScaleOfItsRegionOrPageAndThePagesUnits) {
    PageMap pages;
    pages[1].shapes = {testing::line(0, 0, 30, 40)};  // 50 page units long
    pages[2].shapes = {testing::line(0, 0, 30, 40), testing::line(1000, 1000, 1030, 1040)};
    pages[2].scales.unitsPerMetre = 100;
    // The region's corners enclose the second line of page 2 but not the first, so one page
    // exercises both scales: 50 / 100 gives 0.5 m and 50 / 500 gives 0.1 m.
    pages[2].scales.regions = {ScaleRegion{900, 900, 1200, 1200, "Detail A", 500, "1:5", {}}};
    pages[3].shapes = {testing::line(0, 0, 30, 40)};
    pages[3].scales.unitsPerMetre = 50 / 0.3048;  // one foot is 50 page units
    pages[3].scales.units = MeasureUnits::feetInches;

    const auto rows = registerRows(pages, {}, RegisterScale{10.0, RegisterUnit::metres});
    // The loop below indexes expected by row, so a different row count has to stop the test before
    // it reads past the four entries.
    ASSERT_EQ(rows.size(), 4u);
    const struct {
        double length;
        const char* unit;
    } expected[] = {{5.0, "m"}, {0.5, "m"}, {0.1, "m"}, {1.0, "ft"}};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        // Must be an ASSERT, since the next check dereferences the optional length.
        ASSERT_TRUE(rows[i].length);
        EXPECT_NEAR(*rows[i].length, expected[i].length, 1e-9);
        EXPECT_EQ(rows[i].unit, expected[i].unit);
    }
    // Metres are passed here, yet an ft cell must appear: the unit column follows each row's own
    // unit, not the scale given for the drawing.
    const std::string csv = markupRegisterCsv(rows, RegisterScale{10.0, RegisterUnit::metres});
    EXPECT_NE(csv.find(",ft,"), std::string::npos) << csv;
}

TEST(MarkupRegister, CellsAreSafeForSpreadsheetsAndNumbersStayNumbers) {
    struct Case {
        const char* text;
        const char* cell;
    };
    // Only the first character decides: a leading =, +, -, @, tab or carriage return gains an
    // apostrophe, while an equals sign further in, empty text and an emoji pass through unchanged.
    const Case cases[] = {
        {"=HYPERLINK(\"x\")", "'=HYPERLINK(\"x\")"},
        {"+1", "'+1"},
        {"-2", "'-2"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tTab", "'\tTab"},
        {"\rCR", "'\rCR"},
        {"Lobby = east", "Lobby = east"},
        {"", ""},
        {"🔥 Riser", "🔥 Riser"},
    };
    for (const Case& c : cases) EXPECT_EQ(spreadsheetSafeText(c.text), c.cell) << c.text;

    PageMap pages;
    // Pairs a formula-like label with a negative coordinate: the label gains an apostrophe, but x
    // stays a bare -12.5, although the text "-2" would be prefixed.
    PinAnnotation pin = device("Smoke Detector", "=1+2", -12.5, 3, 4);
    // The line break, quotes and comma each call for a quoted cell; inside it the quotes are
    // doubled and the line break is kept.
    pin.note = "Line one\r\n\"two\", three";
    pages[1].pins = {pin};
    // With no team the author becomes "User 4", and with no scale the five cells from x_real to
    // unit stay empty, while the photo count is still written as 0.
    const std::string csv = markupRegisterCsv(registerRows(pages, {}, {}), {});
    EXPECT_EQ(csv, std::string(kUtf8ByteOrderMark) +
                       "page,kind,trade,device_type,label,status,note,author,x,y,x_real,y_real,"
                       "length,area,unit,photos\r\n"
                       "1,pin,Fire Alarm System,Smoke Detector,'=1+2,,\"Line one\r\n\"\"two\"\", "
                       "three\",User 4,-12.5,3,,,,,,0\r\n");
}

}  // namespace
}  // namespace kestrin::editor
