// The listening socket of the HTTP server. Every connection it accepts gets a ConnectionGuard
// before the HTTP layer sees it, and answers without waiting for more bytes to fill a packet.
#pragma once

#include <QTcpServer>
#include <memory>

#include "ConnectionGuard.h"
#include "ConnectionLimits.h"

namespace kestrin::devserver {

class GuardedTcpServer : public QTcpServer {
public:
    GuardedTcpServer(const ConnectionLimits& limits, ConnectionGuard::SessionCheck senderOf,
                     StreamedBodies streamed = {}, QObject* parent = nullptr);

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    ConnectionLimits limits_;
    ConnectionGuard::SessionCheck senderOf_;
    StreamedBodies streamed_;
    // Shared with the guards, which may outlive this object's members while it is destroyed.
    std::shared_ptr<BufferedBytes> buffered_ = std::make_shared<BufferedBytes>();
};

}  // namespace kestrin::devserver
