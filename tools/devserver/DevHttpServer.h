// The HTTP front of the server: "/api.php" goes to the action handlers, "/files/..." to the
// blueprint files of the session's company, anything else gets a JSON 404. Every answer is
// written before the request handler returns, while the connection is known to be alive.
#pragma once

#include <QAbstractHttpServer>
#include <QString>

#include "ApiHandlers.h"

namespace kestrin::devserver {

class DevHttpServer : public QAbstractHttpServer {
public:
    DevHttpServer(ApiContext context, QString filesDir, QObject* parent = nullptr);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    HttpAnswer answer(const QHttpServerRequest& request);

    ApiContext context_;
    QString filesDir_;
};

}  // namespace kestrin::devserver
