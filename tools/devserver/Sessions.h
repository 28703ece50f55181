// Signed-in sessions, kept in memory for the life of the process: a random id travels in an
// HttpOnly cookie; the table holds only its SHA-256, so a memory dump shows no usable id.
#pragma once

#include <QByteArray>
#include <QHash>
#include <cstdint>
#include <optional>

namespace kestrin::devserver {

class Sessions {
public:
    static constexpr const char* kCookieName = "kestrin_session";

    // A fresh session for `userId`; returns the id to put in the cookie.
    QByteArray start(std::int64_t userId);

    // The user of the session named in a request's "Cookie" header, if any.
    std::optional<std::int64_t> userFor(const QByteArray& cookieHeader) const;

    // The "Set-Cookie" value that hands `sessionId` to the client.
    static QByteArray setCookieValue(const QByteArray& sessionId);

private:
    QHash<QByteArray, std::int64_t> userBySessionHash_;
};

// The value of cookie `name` in a "Cookie" request header ("a=1; b=2"); empty when absent.
QByteArray cookieValue(const QByteArray& cookieHeader, const QByteArray& name);

}  // namespace kestrin::devserver
