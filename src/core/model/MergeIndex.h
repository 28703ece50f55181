// A uniform grid over page points that finds every element that could lie within a fixed
// match distance of a query point, so the merge compares each server element with a few
// neighbours instead of whole lists. It only narrows the candidates: the caller's predicate
// still decides, so results are those of comparing against every element.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace kestrin::merge {

class PointGrid {
public:
    // `matchDistance`: the largest distance (exclusive) at which a candidate can matter.
    explicit PointGrid(double matchDistance);

    // Points with a NaN or infinite coordinate are never within any distance and are left out.
    void insert(double x, double y, std::uint32_t id);

    // Calls `predicate(id)` for candidates near (x, y) until one returns true.
    template <typename Predicate>
    bool anyNear(double x, double y, Predicate&& predicate) const {
        for (const std::uint32_t id : farAway_) {
            if (predicate(id)) return true;
        }
        if (!inGridRange(x, y, 2 * matchDistance_)) return false;
        // Cells are twice the distance wide, so everything near (x, y) lies in its cell and
        // in the neighbours on the sides of the cell that (x, y) is closer to.
        const std::int64_t cx = nearerColumns(x);
        const std::int64_t cy = nearerColumns(y);
        for (std::int64_t i = cx; i <= cx + 1; ++i) {
            for (std::int64_t j = cy; j <= cy + 1; ++j) {
                const auto it = cells_.find(keyOf(i, j));
                if (it == cells_.end()) continue;
                for (const std::uint32_t id : it->second) {
                    if (predicate(id)) return true;
                }
            }
        }
        return false;
    }

private:
    static bool inGridRange(double x, double y, double margin);
    std::int64_t cellOf(double v) const;
    // The first of the two cells along one axis that hold every point near `v`.
    std::int64_t nearerColumns(double v) const;
    static std::uint64_t keyOf(std::int64_t cx, std::int64_t cy);

    double matchDistance_;
    double cellSize_;
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> cells_;
    // Finite points too far from the origin for exact cell arithmetic; always compared.
    std::vector<std::uint32_t> farAway_;
};

}  // namespace kestrin::merge
