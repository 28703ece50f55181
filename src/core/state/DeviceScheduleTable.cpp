/*
 * Turns device counts into ready-made text rows, one per entry in the order given, and sums the
 * totals along the way to choose the wording of the closing note.
 */
#include "state/DeviceScheduleTable.h"

namespace kestrin::state {
namespace {

std::string perPageText(const DeviceCount& count) {
    std::string text;
    for (const auto& [page, n] : count.perPage) {
        // The separator goes before every entry but the first, so a single page gives "p1: 2" and
        // an empty `perPage` gives an empty cell.
        if (!text.empty()) text += ", ";
        text += "p" + std::to_string(page) + ": " + std::to_string(n);
    }
    return text;
}

}  // namespace

DeviceScheduleTable deviceScheduleTable(std::string_view drawingName,
                                        const std::vector<DeviceCount>& counts) {
    DeviceScheduleTable table;
    table.title = "Device schedule: " + std::string(drawingName);
    table.header = {"Device type", "Trade", "Count", "Per page"};
    std::int64_t total = 0;
    for (const DeviceCount& count : counts) {
        table.rows.push_back({count.device.deviceType, count.device.trade,
                              std::to_string(count.total), perPageText(count)});
        total += count.total;
    }
    // The sum decides, not the number of rows: rows that all count 0 still give the "no devices"
    // note.
    table.note = total == 0   ? "This drawing has no devices."
                 : total == 1 ? "1 device in all."
                              : std::to_string(total) + " devices in all.";
    return table;
}

}  // namespace kestrin::state
