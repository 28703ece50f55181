// The HTTP layer's responder holds nothing but the socket, so it can be kept until the answer
// is ready as long as the socket lives.
#include "http/AnswerWriter.h"

#include <QHttpServerResponse>

#include "http/ConnectionGuard.h"

namespace kestrin::devserver {

void writeAnswer(const HttpAnswer& answer, QHttpServerResponder&& responder) {
    QHttpServerResponse response(answer.contentType, answer.body,
                                 static_cast<QHttpServerResponder::StatusCode>(answer.status));
    for (const auto& [name, value] : answer.headers) response.addHeader(name, value);
    response.write(std::move(responder));
}

DeferredAnswer::DeferredAnswer(QHttpServerResponder&& responder, QTcpSocket* socket)
    : responder_(std::move(responder)), socket_(socket), guard_(ConnectionGuard::of(socket)) {
    if (guard_) guard_->holdForAnswer();
}

DeferredAnswer::~DeferredAnswer() {
    if (!sent_ && guard_) guard_->answerSent();
}

void DeferredAnswer::send(const HttpAnswer& answer) {
    if (sent_) return;
    sent_ = true;
    if (socket_ && socket_->state() == QAbstractSocket::ConnectedState) {
        writeAnswer(answer, std::move(responder_));
        if (guard_) guard_->answerWritten();
    }
    if (guard_) guard_->answerSent();
}

}  // namespace kestrin::devserver
