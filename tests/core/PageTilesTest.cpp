// Tiles of a magnified page: the level a view needs, which tiles meet the canvas, and where
// each sits on the page (the last row and column cut at the page's edge).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "editor/PageTiles.h"

namespace kestrin::editor {
namespace {

TEST(PageTiles, TheLevelIsTheFirstAsFineAsTheScreen) {
    struct Case {
        double screen;
        double image;
        int level;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Case& c :
         {Case{1.0, 2.0, 0}, Case{2.0, 2.0, 0}, Case{2.01, 2.0, 1}, Case{4.0, 2.0, 1},
          Case{6.0, 2.0, 2}, Case{12.0, 2.0, 3}, Case{1000.0, 2.0, kMaxTileLevel},
          Case{nan, 2.0, 0}, Case{6.0, 0.0, 0}, Case{-3.0, 2.0, 0}}) {
        SCOPED_TRACE(::testing::Message() << c.screen << " on " << c.image);
        EXPECT_EQ(tileLevel(c.screen, c.image), c.level);
    }
    EXPECT_DOUBLE_EQ(tileDensity(2, 1.5), 6.0);
}

TEST(PageTiles, TilesCoverThePageToItsEdge) {
    // A 1000 x 300 page at level 1 over a 1-pixel image: 2000 x 600 pixels, 8 x 3 tiles; the
    // last column 208 pixels wide, the last row 88 high.
    const SizeValue page{1000, 300};
    const PixelSize whole = levelPixels(page, 1, 1.0);
    EXPECT_EQ(whole.width, 2000);
    EXPECT_EQ(whole.height, 600);
    const PixelRect last = tilePixels({1, 7, 2}, page, 1.0);
    EXPECT_EQ(last.x, 1792);
    EXPECT_EQ(last.width, 208);
    EXPECT_EQ(last.height, 88);
    EXPECT_EQ(tilePageRect({1, 7, 2}, page, 1.0), (render::Rect{896, 256, 104, 44}));
    EXPECT_EQ(tilePageRect({1, 0, 0}, page, 1.0), (render::Rect{0, 0, 128, 128}));
}

TEST(PageTiles, OnlyTheTilesInViewAreAskedFor) {
    const SizeValue page{1000, 300};
    const SizeValue canvas{300, 200};
    // Scale 2 with the page's point (100, 50) at the canvas's corner: page x 100..250, y 50..150.
    const ViewTransform view{2, -200, -100};
    const auto tiles = visibleTiles(view, canvas, page, 1, 1.0);
    // Level 1 tiles are 128 page units square: columns 0..1, rows 0..1.
    ASSERT_EQ(tiles.size(), 4u);
    EXPECT_EQ(tiles.front(), (PageTileKey{1, 0, 0}));
    EXPECT_EQ(tiles.back(), (PageTileKey{1, 1, 1}));

    EXPECT_TRUE(visibleTiles(view, canvas, page, 0, 1.0).empty()) << "the page image suffices";
    EXPECT_TRUE(visibleTiles({2, 5000, 0}, canvas, page, 1, 1.0).empty()) << "page out of view";
    EXPECT_TRUE(visibleTiles({0, 0, 0}, canvas, page, 1, 1.0).empty());
    // Far past the page's edge nothing beyond its last tile is asked for.
    const auto edge = visibleTiles({2, -1900, -500}, canvas, page, 1, 1.0);
    ASSERT_FALSE(edge.empty());
    EXPECT_EQ(edge.back(), (PageTileKey{1, 7, 2}));
}

}  // namespace
}  // namespace kestrin::editor
