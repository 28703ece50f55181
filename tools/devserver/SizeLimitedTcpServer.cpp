// The watch runs before the HTTP layer's own reader because it is connected first. The HTTP
// layer reads everything available on each readyRead and commits its read transaction when a
// request is complete, so "no transaction open" marks the start of the next request.
#include "SizeLimitedTcpServer.h"

#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <limits>
#include <memory>

#include "model/JsonFields.h"

namespace kestrin::devserver {

namespace {

constexpr qint64 kMaxHeaderBytes = 64 * 1024;
constexpr int kDrainMilliseconds = 5000;

struct RequestProgress {
    qint64 bytes = 0;   // of the current request, headers included
    QByteArray header;  // its first bytes, until the blank line that ends the header
    bool headerSeen = false;
};

// The largest Content-Length among the header lines; -1 when there is none or it is unusable
// (the HTTP layer rejects those itself).
qint64 contentLength(const QByteArray& header) {
    qint64 largest = -1;
    for (const QByteArray& line : header.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) continue;
        if (line.left(colon).trimmed().toLower() != "content-length") continue;
        bool ok = false;
        const qint64 value = line.mid(colon + 1).trimmed().toLongLong(&ok);
        if (ok) largest = std::max(largest, value);
        // Anything beyond what a signed 64-bit number holds is too large as well.
        if (!ok && !line.mid(colon + 1).trimmed().isEmpty())
            largest = std::numeric_limits<qint64>::max();
    }
    return largest;
}

}  // namespace

SizeLimitedTcpServer::SizeLimitedTcpServer(qint64 maxBodyBytes, QObject* parent)
    : QTcpServer(parent), maxBodyBytes_(maxBodyBytes) {}

void SizeLimitedTcpServer::incomingConnection(qintptr socketDescriptor) {
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(socketDescriptor)) {
        delete socket;
        return;
    }
    watch(socket);
    addPendingConnection(socket);
}

void SizeLimitedTcpServer::watch(QTcpSocket* socket) {
    auto progress = std::make_shared<RequestProgress>();
    connect(socket, &QTcpSocket::readyRead, socket, [this, socket, progress] {
        if (!socket->isTransactionStarted()) *progress = RequestProgress{};
        const qint64 available = socket->bytesAvailable();
        progress->bytes += available;

        if (!progress->headerSeen) {
            const qint64 room = kMaxHeaderBytes + 4 - progress->header.size();
            progress->header += socket->peek(std::min(available, room));
            const qsizetype end = progress->header.indexOf("\r\n\r\n");
            if (end >= 0) {
                progress->headerSeen = true;
                if (contentLength(progress->header.left(end)) > maxBodyBytes_) {
                    refuse(socket, 413, "Payload Too Large",
                           "Request body too large (limit " + QByteArray::number(maxBodyBytes_) +
                               " bytes)");
                    return;
                }
            } else if (progress->header.size() > kMaxHeaderBytes) {
                refuse(socket, 431, "Request Header Fields Too Large", "Request header too large");
                return;
            }
        }
        // Chunked bodies announce no length: their running size is the limit.
        if (progress->bytes > maxBodyBytes_ + kMaxHeaderBytes) {
            refuse(
                socket, 413, "Payload Too Large",
                "Request body too large (limit " + QByteArray::number(maxBodyBytes_) + " bytes)");
        }
    });
}

void SizeLimitedTcpServer::refuse(QTcpSocket* socket, int status, const QByteArray& reason,
                                  const QByteArray& message) {
    // From here on the HTTP layer never sees this connection's bytes.
    disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
    const QByteArray body = QByteArray::fromStdString(
        dumpCompact(Json{{"success", false}, {"error", message.toStdString()}}));
    socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reason +
                  "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " +
                  QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    // Reading on for a moment lets the client take the answer instead of a connection reset.
    // The HTTP layer's read transaction would keep every discarded byte: end it first.
    if (socket->isTransactionStarted()) socket->commitTransaction();
    socket->readAll();
    connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
    QTimer::singleShot(kDrainMilliseconds, socket, [socket] { socket->disconnectFromHost(); });
}

}  // namespace kestrin::devserver
