// Where a screen that keeps runs of the canvas sequence as cached pictures cuts a long run, so
// that an edit of one markup draws again only the short run that holds it.
//
// A cut is decided by the element at a position alone (a hash of where it lies), never by the
// position's number: adding, removing or changing one markup moves or removes at most the cuts
// beside it, and every other run keeps the same elements, so its picture can be kept. A page
// of few markups is not cut.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "model/PageAnnotations.h"

namespace kestrin::canvas {

// Sequences shorter than this are not cut.
inline constexpr std::size_t kShortestCutSequence = 1024;

// The positions of `page`'s canvas sequence (canvas/CanvasRenderer.h) at which a run starts,
// ascending; each run between two cuts holds on average an eighth of the sequence (within 256
// to 2,048 positions: an edit draws one run again, a frame composes few) and at most four
// times that.
std::vector<std::size_t> canvasRunCuts(const PageAnnotations& page);

// `runs` ([begin, end) pairs, ascending) cut again at `cuts` (ascending).
std::vector<std::pair<std::size_t, std::size_t>> cutRuns(
    const std::vector<std::pair<std::size_t, std::size_t>>& runs,
    const std::vector<std::size_t>& cuts);

}  // namespace kestrin::canvas
