/*
 * Keeps pending actions in a map by token and runs them from advance(), on the caller's thread.
 */
#include "editor/VirtualClock.h"

#include <algorithm>

namespace kestrin::editor {

std::uint64_t VirtualClock::schedule(double delaySeconds, std::function<void()> action) {
    const std::uint64_t token = nextToken_++;
    scheduled_[token] = {now_ + delaySeconds, std::move(action)};
    return token;
}

void VirtualClock::cancel(std::uint64_t token) {
    scheduled_.erase(token);
}

void VirtualClock::advance(double seconds) {
    const double until = now_ + seconds;
    for (;;) {
        // On equal due times the lowest token wins, so actions run in the order they were
        // scheduled.
        const auto next = std::min_element(
            scheduled_.begin(), scheduled_.end(),
            [](const auto& a, const auto& b) { return a.second.due < b.second.due; });
        if (next == scheduled_.end() || next->second.due > until) break;
        // An action that schedules another counts from its own due time, so the new one can still
        // run within this advance.
        now_ = next->second.due;
        // Taken out and erased before the call, since the action may change the map.
        auto action = std::move(next->second.action);
        scheduled_.erase(next);
        action();  // may schedule or cancel others
    }
    now_ = until;
}

}  // namespace kestrin::editor
