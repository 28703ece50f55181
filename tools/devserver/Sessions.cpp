// Session ids are 32 random bytes; ids of the wrong shape are not even looked up.
#include "Sessions.h"

#include "SecretTokens.h"

namespace kestrin::devserver {

namespace {

constexpr int kSessionIdBytes = 32;

bool isHex(const QByteArray& text) {
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

}  // namespace

QByteArray Sessions::start(std::int64_t userId) {
    const QByteArray id = randomHex(kSessionIdBytes);
    userBySessionHash_.insert(sha256Hex(id), userId);
    return id;
}

std::optional<std::int64_t> Sessions::userFor(const QByteArray& cookieHeader) const {
    const QByteArray id = cookieValue(cookieHeader, kCookieName);
    if (id.size() != 2 * kSessionIdBytes || !isHex(id)) return std::nullopt;
    const auto found = userBySessionHash_.constFind(sha256Hex(id));
    if (found == userBySessionHash_.constEnd()) return std::nullopt;
    return *found;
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
