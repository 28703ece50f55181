// Signed-in sessions, kept in memory for the life of the process: a random id travels in an
// HttpOnly cookie; the table holds only its SHA-256, so a memory dump shows no usable id. A
// session ends when it goes unused for longer than its idle time, or when its user's session
// generation (kept in the database) moves on.
#pragma once

#include <QByteArray>
#include <QHash>
#include <chrono>
#include <cstdint>
#include <optional>

namespace kestrin::devserver {

struct Session {
    std::int64_t userId = 0;
    std::int64_t generation = 0;  // the user's session generation when it began
};

class Sessions {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr const char* kCookieName = "kestrin_session";

    explicit Sessions(std::chrono::milliseconds idleTime);

    // A fresh session; returns the id to put in the cookie.
    QByteArray start(const Session& session);

    // The session named in a request's "Cookie" header, if it is still alive; finding it
    // starts its idle time anew.
    std::optional<Session> find(const QByteArray& cookieHeader);
    void end(const QByteArray& cookieHeader);

    // The "Set-Cookie" value that hands `sessionId` to the client.
    static QByteArray setCookieValue(const QByteArray& sessionId);

private:
    struct Entry {
        Session session;
        Clock::time_point lastUsed;
    };

    void forgetIdle(Clock::time_point now);

    std::chrono::milliseconds idleTime_;
    QHash<QByteArray, Entry> bySessionHash_;
};

// The value of cookie `name` in a "Cookie" request header ("a=1; b=2"); empty when absent.
QByteArray cookieValue(const QByteArray& cookieHeader, const QByteArray& name);

}  // namespace kestrin::devserver
