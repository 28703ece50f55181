// Slows down guessing of passwords: after kFreeFailures failed sign-ins for one e-mail address
// or from one peer address, each further attempt waits before it is answered, 1 s at first and
// twice as long after every further failure, at most 60 s. A successful sign-in clears both
// counts; a count nobody added to for 15 minutes is forgotten.
#pragma once

#include <QHash>
#include <QHostAddress>
#include <QString>
#include <chrono>

namespace kestrin::devserver {

class SignInThrottle {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kFreeFailures = 5;

    // The wait before an attempt is answered. The attempt counts as a failure from now on,
    // so attempts sent side by side are slowed down too; succeeded() takes it back.
    std::chrono::milliseconds beginAttempt(const QString& email, const QHostAddress& peer,
                                           Clock::time_point now);
    void succeeded(const QString& email, const QHostAddress& peer);

private:
    struct Failures {
        int count = 0;
        Clock::time_point last;
    };
    using Table = QHash<QString, Failures>;

    static std::chrono::milliseconds countAttempt(Table& table, const QString& key,
                                                  Clock::time_point now);
    static void forgetStale(Table& table, Clock::time_point now);

    Table byEmail_;
    Table byPeer_;
};

// The wait after `failures` failures in a row.
std::chrono::milliseconds signInDelayAfter(int failures);

}  // namespace kestrin::devserver
