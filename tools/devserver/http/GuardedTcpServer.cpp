// Without TCP_NODELAY, an answer (or the second segment of a request's answer) waits for the
// client's delayed acknowledgement of the first before it is sent.
#include "http/GuardedTcpServer.h"

#include <QTcpSocket>

#include "http/SocketAnswers.h"

namespace kestrin::devserver {

GuardedTcpServer::GuardedTcpServer(const ConnectionLimits& limits,
                                   ConnectionGuard::SessionCheck senderOf, StreamedBodies streamed,
                                   QObject* parent)
    : QTcpServer(parent),
      limits_(limits),
      senderOf_(std::move(senderOf)),
      streamed_(std::move(streamed)) {}

bool GuardedTcpServer::trusted(const QHostAddress& peer) const {
    for (const QHostAddress& proxy : trustedProxies_) {
        if (proxy.isEqual(peer, QHostAddress::TolerantConversion)) return true;
    }
    return false;
}

void GuardedTcpServer::incomingConnection(qintptr socketDescriptor) {
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(socketDescriptor)) {
        delete socket;
        return;
    }
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    const QString peer = socket->peerAddress().toString();
    // Decided once and captured below, so the decrement matches the increment even if
    // setTrustedProxies() changes the list meanwhile.
    const bool limitedPeer = !trusted(socket->peerAddress());
    if (open_->total >= limits_.maxConnections ||
        (limitedPeer && open_->byPeer.value(peer) >= limits_.maxConnectionsPerPeer)) {
        // A refused socket is not counted and gets no guard; it deletes itself once disconnected.
        connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
        answerAndClose(socket, HttpAnswer::failure(503, "The server is busy; try again later"),
                       false);
        return;
    }
    ++open_->total;
    if (limitedPeer) ++open_->byPeer[peer];
    // Sockets are children of this server and may be destroyed after its members, so the lambda
    // holds the counts by shared pointer and not through this. A peer's entry is removed at zero,
    // which keeps byPeer from growing with every address ever seen.
    connect(socket, &QObject::destroyed, [open = open_, peer, limitedPeer] {
        --open->total;
        if (limitedPeer && --open->byPeer[peer] == 0) open->byPeer.remove(peer);
    });
    new ConnectionGuard(socket, limits_, buffered_, senderOf_, streamed_);
    addPendingConnection(socket);
}

}  // namespace kestrin::devserver
