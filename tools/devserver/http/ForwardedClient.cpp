// A hop that cannot be read ("unknown", an obfuscated name) ends the walk: the client is then
// the last hop that could be read, or the proxy itself.
#include "http/ForwardedClient.h"

#include <optional>

namespace kestrin::devserver {

namespace {

QList<QByteArray> valuesOf(const QList<QPair<QByteArray, QByteArray>>& lines,
                           const QByteArray& name) {
    QList<QByteArray> out;
    for (const auto& [key, value] : lines) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            for (const QByteArray& part : value.split(',')) out.append(part.trimmed());
        }
    }
    return out;
}

QByteArray unquoted(QByteArray text) {
    text = text.trimmed();
    if (text.size() >= 2 && text.startsWith('"') && text.endsWith('"'))
        text = text.mid(1).chopped(1);
    return text;
}

// "192.0.2.60", "192.0.2.60:4711", "[2001:db8::17]", "[2001:db8::17]:4711", "2001:db8::17".
std::optional<QHostAddress> hopAddress(const QByteArray& hop) {
    QByteArray text = unquoted(hop);
    if (text.startsWith('[')) {
        const qsizetype end = text.indexOf(']');
        if (end < 0) return std::nullopt;
        text = text.mid(1, end - 1);
    } else if (text.count(':') == 1) {
        text = text.left(text.indexOf(':'));
    }
    QHostAddress address;
    if (!address.setAddress(QString::fromLatin1(text))) return std::nullopt;
    return address;
}

// The value of `key` in each element of a Forwarded header ("for=…;proto=…"), in order; an
// element without it gives an empty value.
QList<QByteArray> forwardedPairs(const QList<QByteArray>& elements, const QByteArray& key) {
    QList<QByteArray> out;
    for (const QByteArray& element : elements) {
        QByteArray found;
        for (const QByteArray& pair : element.split(';')) {
            const qsizetype equals = pair.indexOf('=');
            if (equals < 0) continue;
            if (pair.left(equals).trimmed().compare(key, Qt::CaseInsensitive) == 0) {
                found = unquoted(pair.mid(equals + 1));
            }
        }
        out.append(found);
    }
    return out;
}

bool isTrusted(const QHostAddress& address, const QList<QHostAddress>& trusted) {
    for (const QHostAddress& proxy : trusted) {
        if (proxy.isEqual(address, QHostAddress::TolerantConversion)) return true;
    }
    return false;
}

}  // namespace

ForwardedClient forwardedClient(const QHostAddress& peer,
                                const QList<QPair<QByteArray, QByteArray>>& headerLines,
                                const QList<QHostAddress>& trustedProxies) {
    ForwardedClient out{peer, false};
    if (!isTrusted(peer, trustedProxies)) return out;

    const QList<QByteArray> forwarded = valuesOf(headerLines, "forwarded");
    const QList<QByteArray> hops = forwarded.isEmpty() ? valuesOf(headerLines, "x-forwarded-for")
                                                       : forwardedPairs(forwarded, "for");
    const QList<QByteArray> protos = forwarded.isEmpty()
                                         ? valuesOf(headerLines, "x-forwarded-proto")
                                         : forwardedPairs(forwarded, "proto");
    // The hop nearest to this server was added by the trusted peer; the proto it reports
    // is the last one given.
    for (qsizetype i = protos.size() - 1; i >= 0; --i) {
        if (protos[i].isEmpty()) continue;
        out.overTls = protos[i].compare("https", Qt::CaseInsensitive) == 0;
        break;
    }
    for (qsizetype i = hops.size() - 1; i >= 0; --i) {
        const std::optional<QHostAddress> hop = hopAddress(hops[i]);
        if (!hop) break;
        out.address = *hop;
        if (!isTrusted(*hop, trustedProxies)) break;
    }
    return out;
}

}  // namespace kestrin::devserver
