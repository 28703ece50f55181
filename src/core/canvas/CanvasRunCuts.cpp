/*
 * Walks a page's shapes, texts and pins in canvas order and starts a new run wherever the hash of
 * an element's coordinates is a multiple of the wanted mean run length. cutRuns then splits the
 * caller's runs at those positions. Both keep no state, and cutRuns relies on both of its lists
 * being ascending.
 */
#include "canvas/CanvasRunCuts.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "canvas/CanvasRenderer.h"

namespace kestrin::canvas {
namespace {

std::uint64_t mix(std::uint64_t seed, double value) {
    std::uint64_t bits = 0;
    // Takes the exact bit pattern, so the smallest change of a coordinate gives other input bits.
    std::memcpy(&bits, &value, sizeof bits);
    // splitmix64's finaliser over the running value.
    std::uint64_t z = seed ^ (bits + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// The innermost seeds 1, 2 and 3 keep the kinds apart, so a text and a pin at the same spot start
// from different values. Colour and width are left out: restyling a shape moves no cut.
std::uint64_t placeHash(const ShapeAnnotation& shape) {
    std::uint64_t h = mix(mix(mix(mix(1, shape.x), shape.y), shape.x2), shape.y2);
    if (shape.points && !shape.points->empty()) {
        h = mix(mix(h, shape.points->front().x), shape.points->front().y);
    }
    return h;
}

std::uint64_t placeHash(const TextAnnotation& text) {
    return mix(mix(2, text.x), text.y);
}

std::uint64_t placeHash(const PinAnnotation& pin) {
    return mix(mix(3, pin.x), pin.y);
}

}  // namespace

std::vector<std::size_t> canvasRunCuts(const PageAnnotations& page) {
    const CanvasSequence sequence = canvasSequence(page);
    std::vector<std::size_t> cuts;
    if (sequence.size() < kShortestCutSequence) return cuts;
    // The mean run length changes only when the sequence's size passes a power of two.
    const std::uint64_t mean =
        std::clamp<std::uint64_t>(std::bit_floor(sequence.size() / 8), 256, 2048);
    // For 5,000 positions, 5,000 / 8 = 625 rounds down to a mean of 512, and a cut is forced from
    // 2,048 on.
    const std::size_t longest = 4 * mean;
    std::size_t runStart = 0;
    const auto consider = [&](std::size_t position, std::uint64_t hash) {
        // The distance test bounds a run in which no hash hits.
        if (hash % mean == 0 || position - runStart >= longest) {
            cuts.push_back(position);
            runStart = position;
        }
    };
    for (std::size_t i = 0; i < page.shapes.size(); ++i) {
        consider(sequence.shapePosition(i), placeHash(page.shapes[i]));
    }
    for (std::size_t i = 0; i < page.texts.size(); ++i) {
        consider(sequence.textPosition(i), placeHash(page.texts[i]));
    }
    for (std::size_t i = 0; i < page.pins.size(); ++i) {
        consider(sequence.pinPosition(i), placeHash(page.pins[i]));
    }
    return cuts;
}

std::vector<std::pair<std::size_t, std::size_t>> cutRuns(
    const std::vector<std::pair<std::size_t, std::size_t>>& runs,
    const std::vector<std::size_t>& cuts) {
    std::vector<std::pair<std::size_t, std::size_t>> result;
    result.reserve(runs.size() + cuts.size());
    auto cut = cuts.begin();
    for (auto [begin, end] : runs) {
        // Strictly after begin, so a cut at a run's own start makes no empty run. Runs {0,10} and
        // {12,20} with cuts 4, 12, 15 give {0,4}, {4,10}, {12,15}, {15,20}.
        cut = std::upper_bound(cut, cuts.end(), begin);
        for (; cut != cuts.end() && *cut < end; ++cut) {
            result.emplace_back(begin, *cut);
            begin = *cut;
        }
        result.emplace_back(begin, end);
    }
    return result;
}

}  // namespace kestrin::canvas
