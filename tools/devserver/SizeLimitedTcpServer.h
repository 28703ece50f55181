// The listening socket of the HTTP server, with a size limit on requests. The HTTP layer
// keeps a whole request in memory before anyone sees it, and reserves as much as the client's
// Content-Length announces; this server looks at each connection's bytes first and answers
// an oversized request with a JSON error before the HTTP layer reads it.
#pragma once

#include <QTcpServer>

class QTcpSocket;

namespace kestrin::devserver {

class SizeLimitedTcpServer : public QTcpServer {
public:
    SizeLimitedTcpServer(qint64 maxBodyBytes, QObject* parent = nullptr);

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    void watch(QTcpSocket* socket);
    void refuse(QTcpSocket* socket, int status, const QByteArray& reason,
                const QByteArray& message);

    qint64 maxBodyBytes_;
};

}  // namespace kestrin::devserver
