// Routing is done on the encoded path here rather than by the router's patterns, so that the
// file names are decoded exactly once, by FileRoutes.
#include "DevHttpServer.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QHttpServerResponse>
#include <QTcpSocket>
#include <cstdio>

#include "BlueprintAccess.h"
#include "DevDatabase.h"
#include "FileRoutes.h"

namespace kestrin::devserver {

namespace {

using Method = QHttpServerRequest::Method;

// Uses up the responder, so each request may come through here only once.
void write(const HttpAnswer& answer, QHttpServerResponder&& responder) {
    QHttpServerResponse response(answer.contentType, answer.body,
                                 static_cast<QHttpServerResponder::StatusCode>(answer.status));
    for (const auto& [name, value] : answer.headers) response.addHeader(name, value);
    response.write(std::move(responder));
}

}  // namespace

DevHttpServer::DevHttpServer(ApiContext context, QString filesDir, QObject* parent)
    : QAbstractHttpServer(parent), context_(context), filesDir_(std::move(filesDir)) {}

bool DevHttpServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    write(answer(request), makeResponder(request, socket));
    // True tells the base class that the request was taken; on false it would call
    // missingHandler(), and a second answer would be written.
    return true;
}

void DevHttpServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    write(HttpAnswer::failure(404, "Not found"), makeResponder(request, socket));
}

HttpAnswer DevHttpServer::answer(const QHttpServerRequest& request) {
    // Still percent-encoded and without the query: "/api.php?x=1" compares equal to "/api.php",
    // while "/files/a%20b.pdf" keeps its "%20" for FileRoutes to decode.
    const QByteArray path = request.url().path(QUrl::FullyEncoded).toUtf8();
    try {
        if (path == "/api.php") {
            const Method method = request.method();
            // HEAD and OPTIONS end in the 405 too, since just the two named methods pass.
            if (method != Method::Get && method != Method::Post) {
                return HttpAnswer::failure(405, "Use GET or POST");
            }
            ApiRequest api;
            api.query = request.query();
            api.body = request.body();
            api.isPost = method == Method::Post;
            api.cookieHeader = request.value("Cookie");
            return handleApiRequest(context_, api);
        }
        // The prefix ends in a slash, so "/files" alone falls through to the 404 below.
        if (path.startsWith(kFilesPathPrefix)) {
            if (request.method() != Method::Get) return HttpAnswer::failure(405, "Use GET");
            return serveBlueprintToSession(context_, filesDir_, path, request.value("Cookie"));
        }
        return HttpAnswer::failure(404, "Not found");
    } catch (const DatabaseError& error) {
        // The database's own words go to stderr, and the client gets a fixed text instead.
        // Exceptions of other types pass through to the caller.
        std::fprintf(stderr, "kestrin-devserver: %s\n", error.what());
        return HttpAnswer::failure(500, "Server database error");
    }
}

}  // namespace kestrin::devserver
