// Writing answers to connections: at once, while the request handler runs, or later, when
// the answer needs work that must not hold up the other connections.
#pragma once

#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpSocket>

#include "http/HttpAnswer.h"

namespace kestrin::devserver {

class ConnectionGuard;

void writeAnswer(const HttpAnswer& answer, QHttpServerResponder&& responder);

// An answer written after the request handler has returned. Until then the connection's guard
// holds its next request back, so its answers leave in the order of its requests. A connection
// that closed meanwhile is let go.
class DeferredAnswer {
public:
    DeferredAnswer(QHttpServerResponder&& responder, QTcpSocket* socket);
    ~DeferredAnswer();
    DeferredAnswer(const DeferredAnswer&) = delete;
    DeferredAnswer& operator=(const DeferredAnswer&) = delete;

    void send(const HttpAnswer& answer);

private:
    QHttpServerResponder responder_;
    QPointer<QTcpSocket> socket_;
    QPointer<ConnectionGuard> guard_;
    bool sent_ = false;
};

}  // namespace kestrin::devserver
