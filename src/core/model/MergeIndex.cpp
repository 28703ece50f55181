#include "model/MergeIndex.h"

#include <cmath>

namespace kestrin::merge {
namespace {

// Within this range x / cellSize is exact to far better than the slack below, so two points
// closer than the match distance never land more than one cell apart.
constexpr double kGridRange = 1073741824.0;  // 2^30
// Cells slightly larger than the match distance absorb the rounding of the distance and of
// the division.
constexpr double kCellSlack = 1.000001;

}  // namespace

PointGrid::PointGrid(double matchDistance)
    : matchDistance_(matchDistance), cellSize_(2 * matchDistance * kCellSlack) {}

bool PointGrid::inGridRange(double x, double y, double margin) {
    return std::fabs(x) <= kGridRange + margin && std::fabs(y) <= kGridRange + margin;
}

std::int64_t PointGrid::cellOf(double v) const {
    return static_cast<std::int64_t>(std::floor(v / cellSize_));
}

std::int64_t PointGrid::nearerColumns(double v) const {
    const double cells = std::floor(v / cellSize_);
    const bool lowerHalf = v / cellSize_ - cells < 0.5;
    return static_cast<std::int64_t>(cells) - (lowerHalf ? 1 : 0);
}

std::uint64_t PointGrid::keyOf(std::int64_t cx, std::int64_t cy) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(cx)) << 32) |
           static_cast<std::uint32_t>(cy);
}

void PointGrid::insert(double x, double y, std::uint32_t id) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    if (!inGridRange(x, y, 0)) {
        farAway_.push_back(id);
        return;
    }
    cells_[keyOf(cellOf(x), cellOf(y))].push_back(id);
}

}  // namespace kestrin::merge
