// Who sent a request that came through a reverse proxy. Only a peer that is a configured
// trusted proxy (--trusted-proxy) is believed about the client behind it: its "Forwarded"
// (RFC 7239) or, without that, "X-Forwarded-For" header names the hops, the client first, and
// the client is the last hop that is not itself a trusted proxy. Its "X-Forwarded-Proto" (or
// the Forwarded "proto") tells whether the client used TLS. Anyone else's headers are ignored:
// a client cannot name itself another address.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>

namespace kestrin::devserver {

struct ForwardedClient {
    QHostAddress address;  // the peer itself when it is no trusted proxy
    bool overTls = false;  // only a trusted proxy can say so
};

// `headerLines` holds the request's header lines as name and value.
ForwardedClient forwardedClient(const QHostAddress& peer,
                                const QList<QPair<QByteArray, QByteArray>>& headerLines,
                                const QList<QHostAddress>& trustedProxies);

}  // namespace kestrin::devserver
