// Session ids are 32 random bytes; ids of the wrong shape are not even looked up. Idle
// sessions are dropped when found, and all of them whenever a session starts. Times are wall
// clock milliseconds, the one clock that every server on the database shares.
#include "auth/Sessions.h"

#include <QDateTime>

#include "storage/SecretTokens.h"
#include "storage/ServerStorage.h"

namespace kestrin::devserver {

namespace {

constexpr int kSessionIdBytes = 32;

bool isHex(const QByteArray& text) {
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

// The table key of the session a "Cookie" header names; empty for an id of the wrong shape.
QByteArray sessionKey(const QByteArray& cookieHeader) {
    const QByteArray id = cookieValue(cookieHeader, Sessions::kCookieName);
    if (id.size() != 2 * kSessionIdBytes || !isHex(id)) return {};
    return sha256Hex(id);
}

}  // namespace

Sessions::Sessions(ServerStorage& storage, std::chrono::milliseconds idleTime)
    : storage_(storage), idleTime_(idleTime) {}

QByteArray Sessions::start(const Session& session) {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    storage_.forgetIdleSessions(now, idleTime_.count());
    const QByteArray id = randomHex(kSessionIdBytes);
    storage_.addSession(sha256Hex(id), session, now);
    return id;
}

QByteArray Sessions::keyOf(const QByteArray& cookieHeader) {
    return sessionKey(cookieHeader);
}

std::optional<User> Sessions::find(const QByteArray& cookieHeader) {
    const QByteArray key = sessionKey(cookieHeader);
    if (key.isEmpty()) return std::nullopt;
    return storage_.useSession(key, QDateTime::currentMSecsSinceEpoch(), idleTime_.count());
}

QByteArray Sessions::setCookieValue(const QByteArray& sessionId, bool secure) {
    return QByteArray(kCookieName) + '=' + sessionId + "; Path=/; HttpOnly; SameSite=Lax" +
           (secure ? "; Secure" : "");
}

QByteArray cookieValue(const QByteArray& cookieHeader, const QByteArray& name) {
    for (const QByteArray& part : cookieHeader.split(';')) {
        const QByteArray pair = part.trimmed();
        const qsizetype equals = pair.indexOf('=');
        if (equals <= 0) continue;
        if (pair.left(equals).trimmed() == name) return pair.mid(equals + 1).trimmed();
    }
    return {};
}

}  // namespace kestrin::devserver
