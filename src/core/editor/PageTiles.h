// Sharper pictures of the part of the page in view, once the view magnifies the page beyond its
// image's pixels: square tiles rendered at a finer density, placed in page units, so they sit
// exactly where the page image's pixels do and no markup moves when they arrive.
//
// A level's density is the page image's times 2^level pixels per page unit; the level shown is
// the first one at least as fine as the screen, so what a tile shows is never blurred and small
// changes of zoom keep their tiles. Tiles are numbered from the page's top-left corner; the last
// row and column stop at the page's edge.
#pragma once

#include <compare>
#include <cstdint>
#include <memory>
#include <vector>

#include "editor/EditorTypes.h"
#include "editor/ViewTransform.h"
#include "render/GraphicsContext.h"

namespace kestrin::editor {

inline constexpr int kTilePixels = 256;
// At most 16 times the page image's density.
inline constexpr int kMaxTileLevel = 4;

struct PageTileKey {
    int level = 0;
    std::int64_t column = 0;
    std::int64_t row = 0;
    friend auto operator<=>(const PageTileKey&, const PageTileKey&) = default;
};

// The level for a view that shows `screenPixelsPerUnit` device pixels per page unit over a page
// image of `imageDensity` pixels per page unit: 0 (the page image is enough) up to
// kMaxTileLevel.
int tileLevel(double screenPixelsPerUnit, double imageDensity);
double tileDensity(int level, double imageDensity);

// The whole page at the level's density, in pixels (what the tiles cut up).
struct PixelSize {
    std::int64_t width = 0;
    std::int64_t height = 0;
};
PixelSize levelPixels(SizeValue page, int level, double imageDensity);

// The tile's pixels within levelPixels: left, top, width, height.
struct PixelRect {
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
};
PixelRect tilePixels(const PageTileKey& key, SizeValue page, double imageDensity);
// The tile grown by `bleed` pixels on every side, within the page: neighbours drawn so overlap
// and leave no seam where their edges would blend with what is under them.
PixelRect bledTilePixels(const PageTileKey& key, SizeValue page, double imageDensity,
                         std::int64_t bleed);
// Pixels of a level in page units.
render::Rect pixelsOnPage(const PixelRect& pixels, int level, double imageDensity);
// The tile's part of the page in page units.
render::Rect tilePageRect(const PageTileKey& key, SizeValue page, double imageDensity);

// The tiles of `level` that meet the canvas under `view`, row by row; none for level 0, an
// empty page, or a view or density that is not a finite positive number.
std::vector<PageTileKey> visibleTiles(const ViewTransform& view, SizeValue canvas, SizeValue page,
                                      int level, double imageDensity);

}  // namespace kestrin::editor
