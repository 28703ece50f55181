// E-mail addresses are compared as the users table does: without surrounding space and letter
// case. The tables are swept only when they grow, so a flood of made-up addresses costs memory
// for at most the forgetting time.
#include "SignInThrottle.h"

#include <algorithm>

namespace kestrin::devserver {

namespace {

using namespace std::chrono_literals;

constexpr auto kFirstDelay = 1000ms;
constexpr auto kLongestDelay = 60'000ms;
constexpr auto kForgetAfter = std::chrono::minutes(15);
constexpr qsizetype kSweepSize = 4096;

QString emailKey(const QString& email) {
    return email.trimmed().toLower();
}

QString peerKey(const QHostAddress& peer) {
    return peer.toString();
}

}  // namespace

std::chrono::milliseconds signInDelayAfter(int failures) {
    if (failures < SignInThrottle::kFreeFailures) return 0ms;
    const int doublings = std::min(failures - SignInThrottle::kFreeFailures, 16);
    return std::min<std::chrono::milliseconds>(kFirstDelay * (1 << doublings), kLongestDelay);
}

std::chrono::milliseconds SignInThrottle::beginAttempt(const QString& email,
                                                       const QHostAddress& peer,
                                                       Clock::time_point now) {
    return std::max(countAttempt(byEmail_, emailKey(email), now),
                    countAttempt(byPeer_, peerKey(peer), now));
}

void SignInThrottle::succeeded(const QString& email, const QHostAddress& peer) {
    byEmail_.remove(emailKey(email));
    byPeer_.remove(peerKey(peer));
}

std::chrono::milliseconds SignInThrottle::countAttempt(Table& table, const QString& key,
                                                       Clock::time_point now) {
    if (table.size() >= kSweepSize) forgetStale(table, now);
    Failures& failures = table[key];
    if (now - failures.last > kForgetAfter) failures.count = 0;
    const std::chrono::milliseconds delay = signInDelayAfter(failures.count);
    ++failures.count;
    failures.last = now;
    return delay;
}

void SignInThrottle::forgetStale(Table& table, Clock::time_point now) {
    table.removeIf(
        [now](const Table::iterator& entry) { return now - entry.value().last > kForgetAfter; });
}

}  // namespace kestrin::devserver
