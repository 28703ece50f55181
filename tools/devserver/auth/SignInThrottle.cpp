// E-mail addresses are compared as the users table does: without surrounding space and letter
// case.
#include "auth/SignInThrottle.h"

#include <algorithm>

#include "storage/ServerStorage.h"

namespace kestrin::devserver {

namespace {

using namespace std::chrono_literals;

constexpr auto kFirstDelay = 1000ms;
constexpr auto kLongestDelay = 60'000ms;

// The prefixes keep e-mail addresses and client addresses from sharing a count, as both kinds of
// key go to the same storage calls.
QString emailKey(const QString& email) {
    return QStringLiteral("email:") + email.trimmed().toLower();
}

QString clientKey(const QHostAddress& client) {
    return QStringLiteral("peer:") + client.toString();
}

// The moment before which a count's last failure is too old to matter, in the same wall clock
// milliseconds as nowMs.
qint64 forgottenBefore(qint64 nowMs) {
    return nowMs - SignInThrottle::kForgetAfter.count();
}

}  // namespace

// With 4 failures there is no wait, with 5 it is 1 s, with 6 it is 2 s and with 10 it is 32 s; 11
// would give 64 s and is cut to 60 s.
std::chrono::milliseconds signInDelayAfter(int failures) {
    if (failures < SignInThrottle::kFreeFailures) return 0ms;
    // The limit of 16 keeps the shift within an int however high the count grows. It changes no
    // result, as 2^16 seconds is far beyond the longest delay.
    const int doublings = std::min(failures - SignInThrottle::kFreeFailures, 16);
    return std::min<std::chrono::milliseconds>(kFirstDelay * (1 << doublings), kLongestDelay);
}

SignInThrottle::SignInThrottle(ServerStorage& storage) : storage_(storage) {}

std::chrono::milliseconds SignInThrottle::delayFor(const QString& email, const QHostAddress& client,
                                                   qint64 nowMs) {
    return signInDelayAfter(
        storage_.signInFailures(emailKey(email), clientKey(client), forgottenBefore(nowMs)));
}

void SignInThrottle::failed(const QString& email, const QHostAddress& client, qint64 nowMs) {
    storage_.addSignInFailure(emailKey(email), clientKey(client), nowMs, forgottenBefore(nowMs));
}

void SignInThrottle::succeeded(const QString& email) {
    storage_.clearSignInFailures(emailKey(email));
}

}  // namespace kestrin::devserver
