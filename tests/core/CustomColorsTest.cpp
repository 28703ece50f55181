// The custom colour picker: what a typed colour reads as, and the grid it offers.
#include <gtest/gtest.h>

#include <set>

#include "editor/CustomColors.h"
#include "editor/EditorDocument.h"

namespace kestrin::editor {
namespace {

TEST(CustomColors, TypedColoursReadAsLowerCaseSixDigits) {
    // Three digits are doubled one by one, so "0a7" becomes 00aa77. Five digits fit neither form
    // and are refused, as is a second hash sign.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {"#00AA77", "#00aa77"}, {"00aa77", "#00aa77"},    {" #0a7 ", "#00aa77"},
        {"f80", "#ff8800"},     {"#ff880", std::nullopt}, {"#gg0000", std::nullopt},
        {"", std::nullopt},     {"red", std::nullopt},    {"##ff0000", std::nullopt},
    };
    for (const auto& [typed, read] : cases) {
        EXPECT_EQ(typedHexColor(typed), read) << typed;
    }
}

TEST(CustomColors, TheGridHasFiveRowsOfDistinctColoursEndingInBlackToWhite) {
    const auto& grid = customColorGrid();
    ASSERT_EQ(grid.size(), 5u * kCustomColorColumns);
    // A set drops duplicates, so equal sizes mean that no colour appears twice.
    EXPECT_EQ(std::set<std::string>(grid.begin(), grid.end()).size(), grid.size());
    // Each entry reads back unchanged, so the grid is already in the form a typed colour is turned
    // into.
    for (const auto& hex : grid) EXPECT_EQ(typedHexColor(hex), hex);
    // Four full rows come before this index, so it is the first cell of the fifth row.
    EXPECT_EQ(grid[4 * kCustomColorColumns], "#000000");
    EXPECT_EQ(grid.back(), "#ffffff");
}

}  // namespace
}  // namespace kestrin::editor
