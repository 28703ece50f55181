// When a lost database connection may be reopened next: at once after the loss, then after
// each failed attempt twice as long as before, from 100 ms up to kLongestWait, so that a
// database that is back is in use again within a few seconds while one that stays away is
// not hammered (each attempt holds the event loop for up to the connect timeout).
#pragma once

#include <algorithm>
#include <chrono>

namespace kestrin::devserver {

class ReconnectSchedule {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kFirstWait{100};
    static constexpr std::chrono::milliseconds kLongestWait{3000};

    void lost(Clock::time_point now) {
        lostAt_ = now;
        next_ = now;
        wait_ = kFirstWait;
        failedAttempts_ = 0;
    }
    bool due(Clock::time_point now) const { return now >= next_; }
    void attemptFailed(Clock::time_point now) {
        ++failedAttempts_;
        next_ = now + wait_;
        wait_ = std::min(wait_ * 2, kLongestWait);
    }
    int failedAttempts() const { return failedAttempts_; }
    Clock::duration outage(Clock::time_point now) const { return now - lostAt_; }

private:
    Clock::time_point lostAt_;
    Clock::time_point next_;
    std::chrono::milliseconds wait_ = kFirstWait;
    int failedAttempts_ = 0;
};

}  // namespace kestrin::devserver
