// The fixed vocabularies of the editor: tools, manipulation modes and the pin catalogue,
// down to the exact code points of their symbols, and the pin symbol lookup.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "model/DrawingTool.h"
#include "model/PinCatalog.h"
#include "model/SelectionManipMode.h"

namespace kestrin {
namespace {

// Decodes well-formed UTF-8; the tests state symbols as code points, independently of how
// the code under test spells them.
std::vector<char32_t> codePoints(std::string_view text) {
    // Takes one character per pass. The loop header has no step because the advance depends on the
    // length read from the lead byte.
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        // Plain char may be signed, and a byte such as 0xE2 would then be negative and pass for
        // ASCII in the comparison below.
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length: 0xE2 lies below 0xF0 but not below 0xE0, so it opens
        // three bytes. A stray continuation byte would be taken for a two-byte lead, which is why
        // the input has to be well formed.
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The mask removes the length marker and keeps the payload bits, so 0xE2 leaves 0x2.
        char32_t cp = length == 1   ? lead
                      : length == 2 ? lead & 0x1F
                      : length == 3 ? lead & 0x0F
                                    : lead & 0x07;
        // The second condition keeps a sequence cut off at the end of the text from reading past
        // it.
        for (int k = 1; k < length && i + k < text.size(); ++k) {
            // Each continuation byte adds six bits. For E2 9C 8B the value goes from 0x2 to 0x9C
            // and then to 0x270B.
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        out.push_back(cp);
        // For a truncated sequence this can step beyond the size; the loop condition tests with
        // less-than, so it still ends.
        i += static_cast<std::size_t>(length);
    }
    return out;
}

// Turns code points into text so that a failed comparison prints readable values such as U+270B
// instead of raw emoji bytes.
std::string hex(const std::vector<char32_t>& cps) {
    std::string out;
    // The longest output is U+ with eight hex digits, a space and the terminator, 12 bytes in all,
    // so 16 are enough.
    char buffer[16];
    for (const char32_t cp : cps) {
        std::snprintf(buffer, sizeof buffer, "U+%04X ", static_cast<unsigned>(cp));
        out += buffer;
    }
    return out;
}

// ---- DrawingTool ---------------------------------------------------------------------

TEST(DrawingToolCatalogue, CasesInPaletteOrderWithRawValuesLabelsAndIcons) {
    // The raw value, the label and the enumerator's name are separate things: rect is labelled
    // Square, and editPdfText has the raw value edit-text.
    struct Row {
        DrawingTool tool;
        const char* raw;
        const char* label;
        std::vector<char32_t> icon;
    };
    // The order of the rows is part of the expectation, since they are compared by index. Where an
    // icon ends in U+FE0F, the selector for emoji presentation, it must be present too; without it
    // the comparison fails.
    const std::vector<Row> rows = {
        {DrawingTool::select, "select", "Select", {0x1F5B1, 0xFE0F}},
        {DrawingTool::pan, "pan", "Pan", {0x270B}},
        {DrawingTool::eraser, "eraser", "Eraser", {0x1F9FD}},
        {DrawingTool::pin, "pin", "Pin", {0x1F4CD}},
        {DrawingTool::pen, "pen", "Pen", {0x270F, 0xFE0F}},
        {DrawingTool::ruler, "ruler", "Ruler", {0x1F4CF}},
        {DrawingTool::line, "line", "Line", {0x2796}},
        {DrawingTool::arrow, "arrow", "Arrow", {0x27A1, 0xFE0F}},
        {DrawingTool::rect, "rect", "Square", {0x2B1C}},
        {DrawingTool::circle, "circle", "Circle", {0x26AA}},
        {DrawingTool::triangle, "triangle", "Triangle", {0x1F53A}},
        {DrawingTool::photo, "photo", "Photo", {0x1F4F7}},
        {DrawingTool::text, "text", "Text", {0x1F520}},
        {DrawingTool::editPdfText, "edit-text", "Edit PDF Text", {0x270D, 0xFE0F}},
        {DrawingTool::measureLength, "measure-length", "Length", {0x3030, 0xFE0F}},
        {DrawingTool::measureArea, "measure-area", "Area", {0x2B1F}},
        {DrawingTool::scaleRegion, "scale-region", "Scale Region", {0x1F532}},
    };
    const auto all = allDrawingTools();
    // Has to stop the test on a mismatch, because the loop indexes the tool list by the number of
    // rows.
    ASSERT_EQ(all.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        SCOPED_TRACE(row.raw);
        EXPECT_EQ(all[i], row.tool);
        EXPECT_EQ(rawValue(row.tool), row.raw);
        EXPECT_EQ(id(row.tool), row.raw);
        EXPECT_EQ(label(row.tool), row.label);
        EXPECT_EQ(hex(codePoints(iconEmoji(row.tool))), hex(row.icon));
        EXPECT_EQ(drawingToolFromRawValue(row.raw), row.tool);
    }
}

TEST(DrawingToolCatalogue, IconsAreExactUtf8Bytes) {
    // Two icons spelled as bytes, so a wrong encoding of the source cannot hide.
    EXPECT_EQ(iconEmoji(DrawingTool::select), "\xF0\x9F\x96\xB1\xEF\xB8\x8F");
    // These are the bytes of U+270B, the same symbol that the table above states as a code point.
    EXPECT_EQ(iconEmoji(DrawingTool::pan), "\xE2\x9C\x8B");
}

TEST(DrawingToolCatalogue, FromRawValueIsExactAndCaseSensitive) {
    EXPECT_EQ(drawingToolFromRawValue("edit-text"), DrawingTool::editPdfText);
    EXPECT_EQ(drawingToolFromRawValue("rect"), DrawingTool::rect);
    // Near misses of several kinds: the enumerator's name, a label, other letter case, surrounding
    // spaces, an underscore for the hyphen, the empty string and a name no tool has. None is
    // trimmed or folded into a match.
    for (const char* raw : {"editPdfText", "Select", "square", "Square", "Rect", "PEN", "pen ",
                            " pen", "", "edit_text", "polygon"}) {
        SCOPED_TRACE(raw);
        EXPECT_EQ(drawingToolFromRawValue(raw), std::nullopt);
    }
    // The explicit length keeps the zero byte inside the view. A comparison that stopped at the
    // terminator would see only "pen" and accept it.
    EXPECT_EQ(drawingToolFromRawValue(std::string_view("pen\0", 4)), std::nullopt);
}

// ---- SelectionManipMode --------------------------------------------------------------

TEST(SelectionManipModeCatalogue, ThreeModesWithCapitalisedRawValues) {
    const auto all = allSelectionManipModes();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], SelectionManipMode::move);
    EXPECT_EQ(all[1], SelectionManipMode::resize);
    EXPECT_EQ(all[2], SelectionManipMode::rotate);
    EXPECT_EQ(rawValue(SelectionManipMode::move), "Move");
    EXPECT_EQ(rawValue(SelectionManipMode::resize), "Resize");
    EXPECT_EQ(rawValue(SelectionManipMode::rotate), "Rotate");
    // Reads each mode back from its own raw value, so the two directions cannot drift apart.
    for (const auto mode : all) EXPECT_EQ(selectionManipModeFromRawValue(rawValue(mode)), mode);
    // The raw values here are capitalised, unlike those of the tools, so the lower-case "move" is
    // refused.
    for (const char* raw : {"move", "MOVE", "Scale", "", "Rotate "}) {
        SCOPED_TRACE(raw);
        EXPECT_EQ(selectionManipModeFromRawValue(raw), std::nullopt);
    }
}

// ---- PinCatalog ----------------------------------------------------------------------

struct ItemRow {
    const char* name;
    std::vector<char32_t> emoji;
};
struct CategoryRow {
    std::vector<char32_t> symbol;  // the emoji before the title
    const char* title;
    std::vector<ItemRow> items;
};

// The table is a local static, built on the first call and kept until the program ends, so the
// returned reference stays valid.
const std::vector<CategoryRow>& expectedCatalogue() {
    static const std::vector<CategoryRow> rows = {
        {{0x1F4C2},
         "General / Site",
         {{"Standard Pin", {0x1F4CD}},
          {"General Note", {0x1F4DD}},
          {"Fix Needed", {0x1F527}},
          {"Water Leak", {0x1F4A7}}}},
        {{0x26A1},
         "Electrical",
         {{"Ceiling Light", {0x1F4A1}},
          {"Power Socket", {0x1F50C}},
          {"Distribution Board", {0x26A1}},
          {"Light Switch", {0x1F518}},
          {"Isolator Switch", {0x1F39A, 0xFE0F}}}},
        {{0x1F4F6},
         "Data & Telecom",
         {{"Cabinet / Rack", {0x1F5C4, 0xFE0F}},
          {"Switch", {0x1F500}},
          {"Router / Gateway", {0x1F310}},
          {"Patch Panel", {0x1F39B, 0xFE0F}},
          {"Wi-Fi Access Point", {0x1F4F6}},
          {"Data Outlet (RJ45)", {0x1F517}},
          {"Coax Outlet", {0x1F4FA}}}},
        {{0x1F6A8},
         "Fire Alarm System",
         {{"Fire Alarm Panel", {0x1F6A8}},
          {"Smoke Detector", {0x1F525}},
          {"Heat Detector", {0x1F321, 0xFE0F}},
          {"Break Glass Call Point", {0x1F7E9}},
          {"Sounder Strobe", {0x1F50A}}}},
        {{0x1F6E1, 0xFE0F},
         "Security & Access Control",
         {{"CCTV Camera", {0x1F4F7}},
          {"Card Reader", {0x1F511}},
          {"Push to Exit Button", {0x1F7E2}},
          {"Magnetic Lock", {0x1F9F2}},
          {"Motion Sensor", {0x1F441, 0xFE0F}},
          {"Intercom Station", {0x1F4DE}},
          {"Intruder Keypad", {0x1F522}}}},
    };
    return rows;
}

// Compares in order, by index, so moving an item or a trade fails just as a wrong symbol does.
TEST(PinCatalogue, FiveTradesWith28ItemsInOrderWithExactSymbols) {
    const auto& categories = PinCatalog::categories();
    const auto& expected = expectedCatalogue();
    // Both size checks are ASSERTs because the loops after them index the catalogue with the
    // expected table's bounds.
    ASSERT_EQ(categories.size(), expected.size());
    std::size_t itemCount = 0;
    for (std::size_t c = 0; c < expected.size(); ++c) {
        const auto& category = categories[c];
        const auto& want = expected[c];
        SCOPED_TRACE(want.title);
        // Title: the symbol, one space, the trade's name.
        auto titlePoints = want.symbol;
        titlePoints.push_back(U' ');
        // Widening a char to a code point is right only for ASCII, which all the titles are.
        // "Electrical" after U+26A1 and the space continues with U+0045, U+006C and so on.
        for (const char ch : std::string_view(want.title)) titlePoints.push_back(char32_t(ch));
        EXPECT_EQ(hex(codePoints(category.categoryName)), hex(titlePoints));
        ASSERT_EQ(category.items.size(), want.items.size());
        for (std::size_t i = 0; i < want.items.size(); ++i) {
            SCOPED_TRACE(want.items[i].name);
            EXPECT_EQ(category.items[i].name, want.items[i].name);
            EXPECT_EQ(hex(codePoints(category.items[i].emoji)), hex(want.items[i].emoji));
        }
        itemCount += category.items.size();
    }
    // 4 + 5 + 7 + 5 + 7 items. The fixed number also catches a change made to the catalogue and
    // the expected table alike.
    EXPECT_EQ(itemCount, 28u);
}

TEST(PinCatalogue, IsMadeOnceAndShared) {
    // Compares addresses, so two equal but separately built catalogues would fail.
    EXPECT_EQ(&PinCatalog::categories(), &PinCatalog::categories());
    // The symbol handed out is the catalogue's own, not a copy that could dangle.
    EXPECT_EQ(&PinCatalog::resolveEmoji("Switch"), &PinCatalog::categories()[2].items[1].emoji);
}

TEST(PinCatalogue, EveryItemNameResolvesToItsOwnSymbol) {
    // Holds because no item name extends an earlier one; a reordering that broke it would
    // change which symbol a stored pin shows.
    for (const auto& category : PinCatalog::categories()) {
        // Walks the catalogue itself, not the expected table, so a newly added item is covered
        // without touching this test.
        for (const auto& item : category.items) {
            SCOPED_TRACE(item.name);
            EXPECT_EQ(PinCatalog::resolveEmoji(item.name), item.emoji);
        }
    }
}

TEST(PinCatalogue, ResolveEmojiMatchesItemNamesAsCaseInsensitivePrefixesOfTheInput) {
    struct Case {
        const char* name;
        std::vector<char32_t> expected;
    };
    // Expected whenever no item matches. It is also the symbol of the "Standard Pin" item, so the
    // result alone does not tell a match from the fallback.
    const std::vector<char32_t> standardPin = {0x1F4CD};
    // The input may run on past the item's name but may not fall short of it: "Switchboard"
    // matches "Switch", "Swit" does not. Leading spaces are not skipped. U+0301 is a combining
    // accent that joins the letter before it, so the name would end in the middle of a character
    // and does not match.
    const std::vector<Case> cases = {
        {"Smoke Detector", {0x1F525}},
        {"SMOKE DETECTOR 3", {0x1F525}},
        {"smoke detectors", {0x1F525}},
        {"Smoke", standardPin},  // the item name must be the prefix, not the input
        {"Switch", {0x1F500}},
        {"Light Switch", {0x1F518}},
        {"Light Switch 2", {0x1F518}},  // the earlier item wins over "Switch"
        {"light switch 2", {0x1F518}},
        {"switch 3", {0x1F500}},
        {"Switchboard", {0x1F500}},  // character by character, not word by word
        {"Isolator Switch", {0x1F39A, 0xFE0F}},
        {"ISOLATOR SWITCH 1", {0x1F39A, 0xFE0F}},
        {"Cabinet / Rack 4", {0x1F5C4, 0xFE0F}},
        {"DATA OUTLET (RJ45) A", {0x1F517}},
        {"wi-fi access point", {0x1F4F6}},
        {"Pin", standardPin},
        {"Pin 1", standardPin},
        {"", standardPin},
        {" Switch", standardPin},
        {"Swit", standardPin},
        {"Light", standardPin},
        {"Switch \xC3\x9C", {0x1F500}},         // non-ASCII after the name: "Switch Ü"
        {"CARD READER \xC3\x84", {0x1F511}},    // "CARD READER Ä"
        {"Switch\xCC\x81 3", standardPin},      // U+0301 on the "h": not a character boundary
        {"Light Switch\xCC\x81", standardPin},  // ... and no other item matches either
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hex(codePoints(PinCatalog::resolveEmoji(c.name))), hex(c.expected));
    }
}

TEST(PinCatalogue, ResolveEmojiReturnsExactBytes) {
    // The last three bytes are U+FE0F in UTF-8, so the lookup must return the whole symbol and not
    // just its first code point.
    EXPECT_EQ(PinCatalog::resolveEmoji("Motion Sensor"), "\xF0\x9F\x91\x81\xEF\xB8\x8F");
    // An unknown name gives the bytes of U+1F4CD, the standard pin, and not an empty string.
    EXPECT_EQ(PinCatalog::resolveEmoji("Unknown device"), "\xF0\x9F\x93\x8D");
}

}  // namespace
}  // namespace kestrin
