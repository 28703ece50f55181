// A card's line about its drawing's last change and its length: "Changed by Sam Carter ·
// 2 hours ago" from the record's updater and time, and "3 pages" once the blueprint is on the
// device.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/DrawingRecord.h"
#include "model/User.h"

namespace kestrin::state::dashboard {

// How long ago `thenMs` was at `nowMs` (milliseconds since 1970): "just now" under a minute
// (and for a time ahead of the clock), "1 minute ago", "5 minutes ago", "1 hour ago",
// "3 hours ago", "1 day ago", "12 days ago", and from 30 days on the date, "on 4 Mar 2026".
std::string timeAgo(std::int64_t thenMs, std::int64_t nowMs);

// Who changed the drawing last: its `updatedByName` when it has one, else the name of the
// colleague whose id is its `updatedBy`; none when neither names anyone.
std::optional<std::string> changedByName(const DrawingRecord& drawing,
                                         const std::vector<User>& team);

// "Changed by Sam Carter · 2 hours ago", or the half that is known ("Changed by Sam Carter",
// "Changed 2 hours ago"), or empty when neither the updater nor a readable time is known.
std::string changeLabel(const DrawingRecord& drawing, const std::vector<User>& team,
                        std::int64_t nowMs);

// "1 page", "12 pages"; empty for a count below 1 (not known).
std::string pageCountLabel(int pages);

}  // namespace kestrin::state::dashboard
