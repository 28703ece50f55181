// A file sent as the connection takes it: read from its device in pieces, with at most a few
// megabytes waiting in the socket, so that a blueprint of any size costs the server that much
// memory. While it is sent, the connection's guard holds the next request back (which also
// blocks the socket's signals), so the sender watches the socket on a short timer.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <chrono>

#include "api/ApiHandlers.h"

namespace kestrin::devserver {

class ConnectionGuard;

class StreamedAnswer : public QObject {
public:
    // Starts sending `download` as a 200 answer on `socket`. A client that takes nothing for
    // `stallTimeout` loses the connection.
    static void start(QTcpSocket* socket, const FileDownload& download,
                      std::chrono::milliseconds stallTimeout);

private:
    StreamedAnswer(QTcpSocket* socket, const FileDownload& download,
                   std::chrono::milliseconds stallTimeout);
    void pump();
    void finish(bool sentWhole);

    QTcpSocket* socket_;
    std::shared_ptr<QIODevice> content_;
    QPointer<ConnectionGuard> guard_;
    qint64 remaining_;
    qint64 unsent_ = 0;
    std::chrono::milliseconds stallTimeout_;
    QElapsedTimer sinceProgress_;
    QTimer poll_;
};

}  // namespace kestrin::devserver
