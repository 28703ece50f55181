// Routing is done on the encoded path here rather than by the router's patterns, so that the
// file names are decoded exactly once, by FileRoutes.
#include "api/DevHttpServer.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpSocket>
#include <memory>

#include "api/BlueprintAccess.h"
#include "api/DevServerOptions.h"
#include "api/StreamedAnswer.h"
#include "http/AnswerWriter.h"
#include "http/ConnectionGuard.h"
#include "http/FileRoutes.h"
#include "http/ForwardedClient.h"
#include "storage/ServerStorage.h"

namespace kestrin::devserver {

namespace {

using Method = QHttpServerRequest::Method;

}  // namespace

DevHttpServer::DevHttpServer(ApiContext context, QObject* parent)
    : QAbstractHttpServer(parent), context_(context), signIns_(context), saves_(context) {}

bool DevHttpServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    ApiOutcome outcome = route(request, *socket);
    if (auto* signIn = std::get_if<PasswordSignIn>(&outcome)) {
        signIns_.start(*signIn,
                       std::make_shared<DeferredAnswer>(makeResponder(request, socket), socket));
    } else if (auto* save = std::get_if<PendingSave>(&outcome)) {
        saves_.start(*save,
                     std::make_shared<DeferredAnswer>(makeResponder(request, socket), socket));
    } else if (auto* download = std::get_if<FileDownload>(&outcome)) {
        StreamedAnswer::start(socket, *download, context_.options.connections.idleTimeout);
    } else {
        writeAnswer(std::get<HttpAnswer>(outcome), makeResponder(request, socket));
        if (ConnectionGuard* guard = ConnectionGuard::of(socket)) guard->answerWritten();
    }
    return true;
}

void DevHttpServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    writeAnswer(HttpAnswer::failure(404, "Not found"), makeResponder(request, socket));
}

ApiOutcome DevHttpServer::route(const QHttpServerRequest& request, const QTcpSocket& socket) {
    const QByteArray path = request.url().path(QUrl::FullyEncoded).toUtf8();
    try {
        if (path == "/api.php") {
            const Method method = request.method();
            if (method != Method::Get && method != Method::Post) {
                return HttpAnswer::failure(405, "Use GET or POST");
            }
            ApiRequest api;
            api.query = request.query();
            api.body = request.body();
            api.isPost = method == Method::Post;
            api.cookieHeader = request.value("Cookie");
            const ForwardedClient client = forwardedClient(socket.peerAddress(), request.headers(),
                                                           context_.options.trustedProxies);
            api.peer = client.address;
            api.overTls = client.overTls || context_.options.secureCookies;
            return handleApiRequest(context_, api);
        }
        if (path.startsWith(kFilesPathPrefix)) {
            if (request.method() != Method::Get) return HttpAnswer::failure(405, "Use GET");
            return serveBlueprintToSession(context_, path, request.value("Cookie"));
        }
        return HttpAnswer::failure(404, "Not found");
    } catch (const DatabaseError& error) {
        return serverError(error);
    }
}

}  // namespace kestrin::devserver
