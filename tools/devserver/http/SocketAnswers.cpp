// What is read on only to be dropped comes in small pieces, and a client that reads nothing
// keeps no more than its answer.
#include "http/SocketAnswers.h"

#include <QTimer>

namespace kestrin::devserver {

namespace {

// Builds the head of an HTTP/1.1 answer and sends a complete answer on a socket that is to be
// closed. answerAndClose takes over the socket's incoming data, queues head and body, and then
// leaves the rest to the event loop: arriving bytes are thrown away until one timer asks for an
// orderly disconnect and a later one cuts whatever is left.
constexpr int kDrainMilliseconds = 5000;
constexpr qint64 kDiscardPieceBytes = 64 * 1024;

QByteArray reasonPhrase(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 408:
            return "Request Timeout";
        case 411:
            return "Length Required";
        case 413:
            return "Payload Too Large";
        case 415:
            return "Unsupported Media Type";
        case 431:
            return "Request Header Fields Too Large";
        case 500:
            return "Internal Server Error";
        case 503:
            return "Service Unavailable";
        default:
            return "Status";
    }
}

}  // namespace

QByteArray answerHead(const HttpAnswer& answer, qint64 contentLength, bool closing) {
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' +
                      reasonPhrase(answer.status) + "\r\n";
    if (!answer.contentType.isEmpty()) head += "Content-Type: " + answer.contentType + "\r\n";
    head += "Content-Length: " + QByteArray::number(contentLength) + "\r\n";
    for (const auto& [name, value] : answer.headers) head += name + ": " + value + "\r\n";
    if (closing) head += "Connection: close\r\n";
    return head + "\r\n";
}

void answerAndClose(QTcpSocket* socket, const HttpAnswer& answer, bool drain) {
    // Drops every receiver of readyRead, so it has to come before the discarding lambda is
    // connected below.
    QObject::disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
    socket->write(answerHead(answer, answer.body.size(), true) + answer.body);
    // The HTTP layer's read transaction would keep every discarded byte: end it first.
    if (socket->isTransactionStarted()) socket->commitTransaction();
    // Bytes already buffered raise no new readyRead, so they are emptied by hand.
    socket->readAll();
    socket->setReadBufferSize(kDiscardPieceBytes);
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
    // With the socket as context, neither timer fires once the socket is deleted. A delay of 0
    // still waits for the event loop.
    QTimer::singleShot(drain ? kDrainMilliseconds : 0, socket,
                       [socket] { socket->disconnectFromHost(); });
    // disconnectFromHost waits for unsent bytes, which a client that never reads could hold up
    // without end; after 10 seconds the rest is dropped.
    QTimer::singleShot(2 * kDrainMilliseconds, socket, [socket] { socket->abort(); });
}

}  // namespace kestrin::devserver
