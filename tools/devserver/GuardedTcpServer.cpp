// Without TCP_NODELAY, an answer (or the second segment of a request's answer) waits for the
// client's delayed acknowledgement of the first before it is sent.
#include "GuardedTcpServer.h"

#include <QTcpSocket>

namespace kestrin::devserver {

GuardedTcpServer::GuardedTcpServer(const ConnectionLimits& limits,
                                   ConnectionGuard::SessionCheck senderOf, StreamedBodies streamed,
                                   QObject* parent)
    : QTcpServer(parent),
      limits_(limits),
      senderOf_(std::move(senderOf)),
      streamed_(std::move(streamed)) {}

void GuardedTcpServer::incomingConnection(qintptr socketDescriptor) {
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(socketDescriptor)) {
        delete socket;
        return;
    }
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    new ConnectionGuard(socket, limits_, buffered_, senderOf_, streamed_);
    addPendingConnection(socket);
}

}  // namespace kestrin::devserver
