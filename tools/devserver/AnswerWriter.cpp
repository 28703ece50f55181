// The HTTP layer reads the next request of a connection on its readyRead signal, and answers
// through a responder that holds nothing but the socket. Blocking the socket's signals
// therefore holds back the next request (and the layer's own reaction to a closed connection)
// until the deferred answer is out; resume() then does what the layer would have done.
#include "AnswerWriter.h"

#include <QHttpServerResponse>
#include <QMetaObject>

namespace kestrin::devserver {

void writeAnswer(const HttpAnswer& answer, QHttpServerResponder&& responder) {
    QHttpServerResponse response(answer.contentType, answer.body,
                                 static_cast<QHttpServerResponder::StatusCode>(answer.status));
    for (const auto& [name, value] : answer.headers) response.addHeader(name, value);
    response.write(std::move(responder));
}

DeferredAnswer::DeferredAnswer(QHttpServerResponder&& responder, QTcpSocket* socket)
    : responder_(std::move(responder)), socket_(socket) {
    socket->blockSignals(true);
}

DeferredAnswer::~DeferredAnswer() {
    if (!sent_) resume();
}

void DeferredAnswer::send(const HttpAnswer& answer) {
    if (sent_) return;
    sent_ = true;
    if (socket_ && socket_->state() == QAbstractSocket::ConnectedState) {
        writeAnswer(answer, std::move(responder_));
    }
    resume();
}

void DeferredAnswer::resume() {
    if (!socket_) return;
    socket_->blockSignals(false);
    if (socket_->state() == QAbstractSocket::UnconnectedState) {
        socket_->deleteLater();
    } else if (socket_->bytesAvailable() > 0) {
        QMetaObject::invokeMethod(socket_, &QAbstractSocket::readyRead, Qt::QueuedConnection);
    }
}

}  // namespace kestrin::devserver
