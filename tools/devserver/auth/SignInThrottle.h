// Slows down guessing of passwords: after kFreeFailures failed sign-ins in a row for one e-mail
// address or from one client address, each further attempt waits before its password is
// checked, 1 s at first and twice as long after every further failure, at most 60 s. Only
// failures count, so sign-ins with the right password, however many at once, are never slowed
// down by each other; the right password clears its e-mail address's count (not the client's:
// one known account does not buy a guesser more tries). A count nobody added to for 15 minutes
// is forgotten. The counts are kept in the database, so every server on it applies them.
#pragma once

#include <QHostAddress>
#include <QString>
#include <chrono>

namespace kestrin::devserver {

class ServerStorage;

class SignInThrottle {
public:
    static constexpr int kFreeFailures = 5;
    static constexpr std::chrono::milliseconds kForgetAfter = std::chrono::minutes(15);

    explicit SignInThrottle(ServerStorage& storage);

    // The wait before the password of an attempt is checked; times are wall clock
    // milliseconds, the clock every server on the database shares.
    std::chrono::milliseconds delayFor(const QString& email, const QHostAddress& client,
                                       qint64 nowMs);
    void failed(const QString& email, const QHostAddress& client, qint64 nowMs);
    void succeeded(const QString& email);

private:
    ServerStorage& storage_;
};

// The wait after `failures` failures in a row.
std::chrono::milliseconds signInDelayAfter(int failures);

}  // namespace kestrin::devserver
