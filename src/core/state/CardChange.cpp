/*
 * Words a card's last change and page count. changeLabel joins two independent halves:
 * changedByName finds who, from the record or the team list, and timeAgo says when, in relative
 * words up to 30 days and as a date after that. Times are in milliseconds, while the date is made
 * from whole seconds.
 */
#include "state/CardChange.h"

#include <algorithm>
#include <array>

#include "state/ServerTime.h"

namespace kestrin::state::dashboard {
namespace {

constexpr std::int64_t kMinute = 60'000;
constexpr std::int64_t kHour = 60 * kMinute;
constexpr std::int64_t kDay = 24 * kHour;

std::string counted(std::int64_t count, const char* unit) {
    return std::to_string(count) + " " + unit + (count == 1 ? "" : "s") + " ago";
}

// "4 Mar 2026" of a UTC instant, from the server's own spelling of it.
std::string dateOf(std::int64_t ms) {
    static constexpr std::array<const char*, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Division truncates towards zero, so times before 1970 need the shift to round down: -1 ms
    // gives -1000 / 1000 = -1, the last second of 1969, where plain division would give 0.
    const std::int64_t seconds = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
    const std::string text = serverTimeText(seconds);  // YYYY-MM-DDTHH:MM:SSZ
    // The positions rely on the fixed-width text noted above; stoi also drops the leading zero, so
    // "04" shows as 4.
    const int month = std::stoi(text.substr(5, 2));
    const int day = std::stoi(text.substr(8, 2));
    return std::to_string(day) + " " + kMonths[static_cast<std::size_t>(month - 1)] + " " +
           text.substr(0, 4);
}

}  // namespace

std::string timeAgo(std::int64_t thenMs, std::int64_t nowMs) {
    // Negative when the change lies ahead of the clock, which the first test below also catches.
    const std::int64_t elapsed = nowMs - thenMs;
    if (elapsed < kMinute) return "just now";
    // Each test relies on the ones before it having failed, and the division drops the remainder:
    // 119,999 ms is still "1 minute ago". The count is therefore at least 1.
    if (elapsed < kHour) return counted(elapsed / kMinute, "minute");
    if (elapsed < kDay) return counted(elapsed / kHour, "hour");
    if (elapsed < 30 * kDay) return counted(elapsed / kDay, "day");
    return "on " + dateOf(thenMs);
}

std::optional<std::string> changedByName(const DrawingRecord& drawing,
                                         const std::vector<User>& team) {
    // An empty name counts as missing and falls through to the team lookup.
    if (drawing.updatedByName && !drawing.updatedByName->empty()) return drawing.updatedByName;
    if (!drawing.updatedBy) return std::nullopt;
    const auto found = std::find_if(
        team.begin(), team.end(), [&](const User& user) { return user.id == *drawing.updatedBy; });
    // A colleague without a name is treated like an unknown one, so the label never reads "Changed
    // by" with nothing after it.
    if (found == team.end() || found->name.empty()) return std::nullopt;
    return found->name;
}

std::string changeLabel(const DrawingRecord& drawing, const std::vector<User>& team,
                        std::int64_t nowMs) {
    const std::optional<std::string> who = changedByName(drawing, team);
    const std::optional<std::int64_t> when =
        drawing.updatedAt ? serverTimeMilliseconds(*drawing.updatedAt) : std::nullopt;
    if (!who && !when) return {};
    std::string label = "Changed";
    if (who) label += " by " + *who;
    // The dot separates the halves, so it appears only when both are there.
    if (who && when) label += " \u00B7";
    if (when) label += " " + timeAgo(*when, nowMs);
    return label;
}

std::string pageCountLabel(int pages) {
    if (pages < 1) return {};
    return std::to_string(pages) + (pages == 1 ? " page" : " pages");
}

}  // namespace kestrin::state::dashboard
