// A small real HTTP/1.1 server for the client's tests: listens on 127.0.0.1 (or another
// loopback address, standing for another host) on a free port,
// answers each path with a canned or computed response, and records every request it
// received (method, target, headers, body) so tests can check what the client sent.
//
// Responses can also misbehave the ways real servers do: answer late, trickle the body, or
// promise a body (Content-Length) and close the connection half way.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QObject>
#include <QTcpServer>
#include <functional>
#include <utility>

namespace kestrin::testing {

struct RecordedRequest {
    QByteArray method;
    QByteArray target;                     // path and query as sent
    QMap<QByteArray, QByteArray> headers;  // names in lower case
    QByteArray body;

    QByteArray path() const {
        return target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?'));
    }
    // The value of query parameter `name` as sent (not decoded); empty when absent.
    QByteArray queryValue(const QByteArray& name) const;
    QByteArray header(const QByteArray& lowerCaseName) const {
        return headers.value(lowerCaseName);
    }
};

struct ScriptedResponse {
    int status = 200;
    QByteArray reason = "OK";
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    int delayMs = 0;             // silence before anything is sent
    int trickleMs = 0;           // when > 0, the body goes out one byte per this many milliseconds
    qsizetype cutAfter = -1;     // when >= 0, only this many body bytes are sent, then the
                                 // connection closes (the headers still promise the whole body)
    bool withoutLength = false;  // no Content-Length: the body ends as the connection closes

    static ScriptedResponse json(QByteArray body, int status = 200);
    static ScriptedResponse htmlPage(int status, QByteArray reason, QByteArray html);
    ScriptedResponse&& withHeader(QByteArray name, QByteArray value) &&;
};

class ScriptedHttpServer : public QObject {
public:
    using Handler = std::function<ScriptedResponse(const RecordedRequest&)>;

    explicit ScriptedHttpServer(
        const QHostAddress& address = QHostAddress(QHostAddress::LocalHost));
    ~ScriptedHttpServer() override;

    // "http://ADDRESS:PORT" (127.0.0.1 unless another address was given), no trailing slash.
    QString baseUrl() const;
    // "ADDRESS:PORT": how the app's status texts name this server.
    std::string hostAndPort() const;

    // Answers every request whose path (before "?") is `path`. Unknown paths get a 404 page.
    void on(const QByteArray& path, const ScriptedResponse& response);
    void on(const QByteArray& path, const Handler& handler);
    // Answers requests to "/api.php" whose "action" query parameter is `action`; they take
    // precedence over a handler for the whole path.
    void onAction(const QByteArray& action, const ScriptedResponse& response);
    void onAction(const QByteArray& action, const Handler& handler);

    const QList<RecordedRequest>& requests() const { return requests_; }
    QList<RecordedRequest> requestsTo(const QByteArray& path) const;
    // Requests whose "action" query parameter is `action`.
    QList<RecordedRequest> actions(const QByteArray& action) const;

private:
    void accept();

    QTcpServer server_;
    Handler handlerFor(const RecordedRequest& request) const;

    QMap<QByteArray, Handler> handlers_;
    QMap<QByteArray, Handler> actionHandlers_;
    QList<RecordedRequest> requests_;
};

}  // namespace kestrin::testing
