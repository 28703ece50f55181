// Delayed actions on a clock that moves only when told to: the long press of scripted sessions
// and tests, run at exact virtual times instead of real ones.
#pragma once

#include <cstdint>
#include <functional>
#include <map>

namespace kestrin::editor {

class VirtualClock {
public:
    // Runs `action` once the clock has moved `delaySeconds` on; returns a token for cancel().
    std::uint64_t schedule(double delaySeconds, std::function<void()> action);
    void cancel(std::uint64_t token);
    // Moves the clock on by `seconds`, running every action that falls due, in time order.
    void advance(double seconds);

private:
    struct Scheduled {
        double due;
        std::function<void()> action;
    };
    double now_ = 0;
    std::uint64_t nextToken_ = 1;
    std::map<std::uint64_t, Scheduled> scheduled_;
};

}  // namespace kestrin::editor
