// Session ids are 32 random bytes; ids of the wrong shape are not even looked up. Idle
// sessions are dropped when found, and all at once whenever the table has grown.
#include "Sessions.h"

#include "SecretTokens.h"

namespace kestrin::devserver {

namespace {

constexpr int kSessionIdBytes = 32;
constexpr qsizetype kSweepSize = 4096;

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

Sessions::Sessions(std::chrono::milliseconds idleTime) : idleTime_(idleTime) {}

QByteArray Sessions::start(const Session& session) {
    const Clock::time_point now = Clock::now();
    if (bySessionHash_.size() >= kSweepSize) forgetIdle(now);
    const QByteArray id = randomHex(kSessionIdBytes);
    bySessionHash_.insert(sha256Hex(id), Entry{session, now});
    return id;
}

std::optional<Session> Sessions::find(const QByteArray& cookieHeader) {
    const QByteArray key = sessionKey(cookieHeader);
    if (key.isEmpty()) return std::nullopt;
    const auto found = bySessionHash_.find(key);
    if (found == bySessionHash_.end()) return std::nullopt;
    const Clock::time_point now = Clock::now();
    if (now - found->lastUsed > idleTime_) {
        bySessionHash_.erase(found);
        return std::nullopt;
    }
    found->lastUsed = now;
    return found->session;
}

void Sessions::end(const QByteArray& cookieHeader) {
    const QByteArray key = sessionKey(cookieHeader);
    if (!key.isEmpty()) bySessionHash_.remove(key);
}

void Sessions::forgetIdle(Clock::time_point now) {
    bySessionHash_.removeIf([this, now](const QHash<QByteArray, Entry>::iterator& entry) {
        return now - entry.value().lastUsed > idleTime_;
    });
}

QByteArray Sessions::setCookieValue(const QByteArray& sessionId) {
    return QByteArray(kCookieName) + '=' + sessionId + "; Path=/; HttpOnly; SameSite=Lax";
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
