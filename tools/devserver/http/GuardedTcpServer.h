// The listening socket of the HTTP server. Every connection it accepts gets a ConnectionGuard
// before the HTTP layer sees it, and answers without waiting for more bytes to fill a packet.
// Connections past the limits (in all, and of one peer address other than a trusted proxy)
// are answered 503 and closed at once, so that idle crowds cannot use up the open files.
#pragma once

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <memory>

#include "http/ConnectionGuard.h"
#include "http/ConnectionLimits.h"

namespace kestrin::devserver {

class GuardedTcpServer : public QTcpServer {
public:
    GuardedTcpServer(const ConnectionLimits& limits, ConnectionGuard::SessionCheck senderOf,
                     StreamedBodies streamed = {}, QObject* parent = nullptr);

    // Peers not held to the per-peer limit: the reverse proxies every client comes through.
    void setTrustedProxies(const QList<QHostAddress>& proxies) { trustedProxies_ = proxies; }

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    struct OpenConnections {
        int total = 0;
        QHash<QString, int> byPeer;
    };
    bool trusted(const QHostAddress& peer) const;

    ConnectionLimits limits_;
    ConnectionGuard::SessionCheck senderOf_;
    StreamedBodies streamed_;
    // Shared with the guards, which may outlive this object's members while it is destroyed.
    std::shared_ptr<BufferedBytes> buffered_ = std::make_shared<BufferedBytes>();
    std::shared_ptr<OpenConnections> open_ = std::make_shared<OpenConnections>();
    QList<QHostAddress> trustedProxies_;
};

}  // namespace kestrin::devserver
