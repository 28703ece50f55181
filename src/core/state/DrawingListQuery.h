// Which drawings the list shows, and in what order: the storage and project filters, the
// search over drawing and project names, and the order the engineer chose.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/DrawingRecord.h"

namespace kestrin::state::dashboard {

inline constexpr const char* kAllStorage = "all";
inline constexpr const char* kPhoneStorage = "phone";

enum class ListOrder {
    // By name without regard to case, numbers by their value ("Level 2" before "Level 10").
    name,
    // The newest `updatedAt` first; drawings without a readable time after the rest, by name.
    lastChange,
};

// "name", "lastChange": how the screen names an order.
std::string_view orderKey(ListOrder order);
std::optional<ListOrder> orderFromKey(std::string_view key);

struct ListQuery {
    std::int64_t projectId = 0;  // 0 shows every project
    // "all" shows every drawing; any other value only the drawings saved on the device.
    std::string storageFilter = kAllStorage;
    // Words each found in the drawing's name or its project's name (as its card names the
    // project), ignoring letter case by Unicode case folding and canonical differences.
    std::string search;
    ListOrder order = ListOrder::lastChange;

    friend bool operator==(const ListQuery&, const ListQuery&) = default;
};

// Positions in `drawings` of the drawings that pass the filters and the search, in the
// query's order; drawings that order puts level keep their order in `drawings`.
std::vector<std::size_t> listedPositions(const std::vector<DrawingRecord>& drawings,
                                         const ListQuery& query);

}  // namespace kestrin::state::dashboard
