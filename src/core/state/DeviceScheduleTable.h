// The device schedule the annotated PDF can end with, as a table of texts: one row per device
// kind in catalogue order with its trade, its count and its count on each page. The export lays
// it out; the words and numbers are decided here.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "model/DeviceTakeoff.h"

namespace kestrin::state {

inline constexpr std::size_t kScheduleColumns = 4;
using ScheduleRow = std::array<std::string, kScheduleColumns>;

struct DeviceScheduleTable {
    std::string title;   // "Device schedule: NAME"
    ScheduleRow header;  // Device type, Trade, Count, Per page
    // Device type, trade, total, and the pages that hold any as "p1: 2, p3: 1".
    std::vector<ScheduleRow> rows;
    std::string note;  // under the table: the total, or that the drawing has no devices
    // Of the width between the margins, per column; the third column is aligned right.
    std::array<double, kScheduleColumns> columnShares{0.32, 0.3, 0.1, 0.28};
};

DeviceScheduleTable deviceScheduleTable(std::string_view drawingName,
                                        const std::vector<DeviceCount>& counts);

}  // namespace kestrin::state
