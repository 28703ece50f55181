/*
 * Converts between page units and the pixels of the tile grid. tileLevel chooses how fine the grid
 * is, visibleTiles lists the keys that meet the canvas, and the rectangle functions turn a key
 * into pixels and then into page units. The list and the rectangles share tileDensity and
 * levelPixels, so they agree on where tiles lie and where the page ends. Nothing is kept between
 * calls.
 */
#include "editor/PageTiles.h"

#include <algorithm>
#include <cmath>

namespace kestrin::editor {
namespace {

// Refuses NaN, infinity, zero and negative values before they reach a division or a logarithm.
bool usable(double value) {
    return std::isfinite(value) && value > 0;
}

}  // namespace

int tileLevel(double screenPixelsPerUnit, double imageDensity) {
    if (!usable(screenPixelsPerUnit) || !usable(imageDensity)) return 0;
    // A hair of tolerance keeps a view exactly at a level's density on that level.
    const double ratio = screenPixelsPerUnit / imageDensity;
    if (ratio <= 1.0 + 1e-9) return 0;
    // Rounds up to the next doubling: a ratio of 3 has a log2 of about 1.58 and gives level 2,
    // which is 4 times the density. The small subtraction keeps a ratio of 4 from slipping to
    // level 3 by rounding error. A ratio of 40 would need level 6 and is held at kMaxTileLevel.
    const int level = static_cast<int>(std::ceil(std::log2(ratio) - 1e-9));
    return std::clamp(level, 1, kMaxTileLevel);
}

double tileDensity(int level, double imageDensity) {
    // ldexp multiplies by 2^level: a density of 1.5 at level 3 is 12.
    return std::ldexp(imageDensity, level);
}

PixelSize levelPixels(SizeValue page, int level, double imageDensity) {
    const double density = tileDensity(level, imageDensity);
    // Rounded as the page image's pixels are.
    return {std::max<std::int64_t>(1, std::llround(page.width * density)),
            std::max<std::int64_t>(1, std::llround(page.height * density))};
}

PixelRect tilePixels(const PageTileKey& key, SizeValue page, double imageDensity) {
    const PixelSize whole = levelPixels(page, key.level, imageDensity);
    PixelRect rect{key.column * kTilePixels, key.row * kTilePixels, 0, 0};
    // The last column is cut at the page's edge: on a level 600 pixels wide, column 2 starts at
    // 512 and is 88 wide. Column 3 would start at 768, and the clamp makes its width 0 instead of
    // negative.
    rect.width = std::clamp<std::int64_t>(whole.width - rect.x, 0, kTilePixels);
    rect.height = std::clamp<std::int64_t>(whole.height - rect.y, 0, kTilePixels);
    return rect;
}

PixelRect bledTilePixels(const PageTileKey& key, SizeValue page, double imageDensity,
                         std::int64_t bleed) {
    const PixelSize whole = levelPixels(page, key.level, imageDensity);
    const PixelRect tile = tilePixels(key, page, imageDensity);
    // On a level 600 pixels wide with a bleed of 2, column 1 runs from 254 to 514, while column 0
    // has no room on its left and runs from 0 to 258.
    const std::int64_t left = std::max<std::int64_t>(0, tile.x - bleed);
    const std::int64_t top = std::max<std::int64_t>(0, tile.y - bleed);
    const std::int64_t right = std::min(whole.width, tile.x + tile.width + bleed);
    const std::int64_t bottom = std::min(whole.height, tile.y + tile.height + bleed);
    return {left, top, std::max<std::int64_t>(0, right - left),
            std::max<std::int64_t>(0, bottom - top)};
}

render::Rect pixelsOnPage(const PixelRect& pixels, int level, double imageDensity) {
    const double density = tileDensity(level, imageDensity);
    return {static_cast<double>(pixels.x) / density, static_cast<double>(pixels.y) / density,
            static_cast<double>(pixels.width) / density,
            static_cast<double>(pixels.height) / density};
}

render::Rect tilePageRect(const PageTileKey& key, SizeValue page, double imageDensity) {
    return pixelsOnPage(tilePixels(key, page, imageDensity), key.level, imageDensity);
}

std::vector<PageTileKey> visibleTiles(const ViewTransform& view, SizeValue canvas, SizeValue page,
                                      int level, double imageDensity) {
    if (level <= 0 || !usable(view.scale) || !usable(imageDensity) || !usable(page.width) ||
        !usable(page.height) || !std::isfinite(view.originX) || !std::isfinite(view.originY)) {
        return {};
    }
    // The canvas in page units (its corners, however the view turns the page), cut to the page.
    const PagePoint a = view.toPage({0, 0});
    const PagePoint b = view.toPage({canvas.width, canvas.height});
    const double left = std::max(0.0, std::min(a.x, b.x));
    const double top = std::max(0.0, std::min(a.y, b.y));
    const double right = std::min(page.width, std::max(a.x, b.x));
    const double bottom = std::min(page.height, std::max(a.y, b.y));
    // A canvas that lies wholly beside the page leaves no overlap after the cuts above.
    if (!(right > left) || !(bottom > top)) return {};
    // The tile's side in page units: at level 2 over an image density of 2 there are 8 pixels per
    // unit, so 256 pixels cover 32 units.
    const double tile = kTilePixels / tileDensity(level, imageDensity);
    const PixelSize whole = levelPixels(page, level, imageDensity);
    // The subtraction matters when the size is a multiple of the tile: 512 pixels are columns 0
    // and 1, with no empty column 2.
    const std::int64_t lastColumn = (whole.width - 1) / kTilePixels;
    const std::int64_t lastRow = (whole.height - 1) / kTilePixels;
    const auto first = [](double from, double size) {
        return static_cast<std::int64_t>(std::floor(from / size));
    };
    const std::int64_t column0 = std::clamp<std::int64_t>(first(left, tile), 0, lastColumn);
    // A right edge exactly on a tile boundary also takes the next column, and the clamp stops that
    // at the page's last one.
    const std::int64_t column1 = std::clamp<std::int64_t>(first(right, tile), 0, lastColumn);
    const std::int64_t row0 = std::clamp<std::int64_t>(first(top, tile), 0, lastRow);
    const std::int64_t row1 = std::clamp<std::int64_t>(first(bottom, tile), 0, lastRow);
    std::vector<PageTileKey> keys;
    keys.reserve(static_cast<std::size_t>((column1 - column0 + 1) * (row1 - row0 + 1)));
    for (std::int64_t row = row0; row <= row1; ++row) {
        for (std::int64_t column = column0; column <= column1; ++column) {
            keys.push_back({level, column, row});
        }
    }
    return keys;
}

}  // namespace kestrin::editor
