// The HTTP front of the server: "/api.php" goes to the action handlers, "/files/..." to the
// blueprint files of the session's company, anything else gets a JSON 404. Answers are written
// while the request handler runs, except a password sign-in's, which PasswordSignIns writes
// when the password has been checked, a save's, which SaveWork writes when it is stored, and a
// file's, which StreamedAnswer sends as the connection takes it.
#pragma once

#include <QAbstractHttpServer>
#include <QString>

#include "api/ApiHandlers.h"
#include "api/PasswordSignIns.h"
#include "api/SaveWork.h"

namespace kestrin::devserver {

class DevHttpServer : public QAbstractHttpServer {
public:
    DevHttpServer(ApiContext context, QObject* parent = nullptr);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    ApiOutcome route(const QHttpServerRequest& request, const QTcpSocket& socket);

    ApiContext context_;
    PasswordSignIns signIns_;
    SaveWork saves_;
};

}  // namespace kestrin::devserver
