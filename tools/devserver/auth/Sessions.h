// Signed-in sessions, kept in the server's storage so that every server process on one
// database knows them: a random id travels in an HttpOnly cookie; the storage holds only its
// SHA-256, so a copy of the database shows no usable id. A session ends when it goes unused
// for longer than its idle time, or when its user's session generation moves on.
#pragma once

#include <QByteArray>
#include <chrono>
#include <optional>

#include "storage/StorageRecords.h"

namespace kestrin::devserver {

class ServerStorage;

class Sessions {
public:
    static constexpr const char* kCookieName = "kestrin_session";

    Sessions(ServerStorage& storage, std::chrono::milliseconds idleTime);

    // A fresh session; returns the id to put in the cookie.
    QByteArray start(const Session& session);

    // The user of the session named in a request's "Cookie" header, if the session is still
    // alive; finding it starts its idle time anew.
    std::optional<User> find(const QByteArray& cookieHeader);

    // The key the storage keeps the session of a "Cookie" header under (the SHA-256 of its
    // id); empty when the header names no session of the right shape.
    static QByteArray keyOf(const QByteArray& cookieHeader);

    // The "Set-Cookie" value that hands `sessionId` to the client.
    // `secure`: the client reached the server over TLS, so the cookie goes over TLS only.
    static QByteArray setCookieValue(const QByteArray& sessionId, bool secure = false);

private:
    ServerStorage& storage_;
    std::chrono::milliseconds idleTime_;
};

// The value of cookie `name` in a "Cookie" request header ("a=1; b=2"); empty when absent.
QByteArray cookieValue(const QByteArray& cookieHeader, const QByteArray& name);

}  // namespace kestrin::devserver
