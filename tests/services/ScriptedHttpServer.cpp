/*
 * Answers HTTP/1.1 requests on real sockets from scripted handlers and records each request it
 * parses. Every accepted socket gets a Connection whose buffer is filled as bytes arrive;
 * serveNext takes one complete request from it, records it, finds a handler through handlerFor and
 * sends the response. The answering flag holds back later requests until the current answer is
 * written, and finished then pulls the next one from the buffer. Signals and timers drive all of
 * this, so the server needs a running event loop. Handlers are looked up per request, so a test
 * may replace them between requests.
 */
#include "ScriptedHttpServer.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

namespace kestrin::testing {
namespace {

// One client connection: requests are read and answered one at a time, in order.
struct Connection {
    // Becomes null when the socket is deleted. Callbacks share the Connection and may outlive the
    // socket, so they check this first.
    QPointer<QTcpSocket> socket;
    // Bytes received but not yet consumed: part of a request, or several requests in a row.
    QByteArray buffer;
    bool answering = false;
};

// The next complete request at the front of `buffer`, removed from it; false while the request
// is still incomplete.
bool takeRequest(QByteArray& buffer, RecordedRequest& request) {
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0) return false;
    // Splitting at the line feed leaves a carriage return on each line, which trimmed() removes.
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    // value() gives an empty array for a missing element, so a malformed request line yields an
    // empty method or target instead of an out-of-range access.
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    RecordedRequest parsed;
    parsed.method = requestLine.value(0);
    parsed.target = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) continue;
        // Inserting replaces an earlier entry, so of a repeated header the last value is kept.
        parsed.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    // A missing or unreadable length counts as 0, and the request then ends with its head.
    const qsizetype length = parsed.headers.value("content-length", "0").toLongLong();
    const qsizetype total = headEnd + 4 + length;
    // Nothing has been removed yet, so the head is simply parsed again when more bytes arrive.
    // With a 50-byte head and a 10-byte body, the buffer must reach 64 bytes, counting the four of
    // the blank line.
    if (buffer.size() < total) return false;
    parsed.body = buffer.mid(headEnd + 4, length);
    buffer.remove(0, total);
    request = std::move(parsed);
    return true;
}

QByteArray head(const ScriptedResponse& response) {
    QByteArray out =
        "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + response.reason + "\r\n";
    for (const auto& [name, value] : response.headers) out += name + ": " + value + "\r\n";
    // The length is that of the whole body even when cutAfter is set: a 100-byte body cut after 40
    // still promises 100.
    if (!response.withoutLength) {
        out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    }
    return out + "\r\n";
}

}  // namespace

QByteArray RecordedRequest::queryValue(const QByteArray& name) const {
    const qsizetype question = target.indexOf('?');
    if (question < 0) return {};
    for (const QByteArray& pair : target.mid(question + 1).split('&')) {
        // Splits at the first equals sign, so "a=b=c" gives "b=c" for "a". A pair without one is
        // skipped, and the first match wins.
        const qsizetype equals = pair.indexOf('=');
        if (equals >= 0 && pair.left(equals) == name) return pair.mid(equals + 1);
    }
    return {};
}

ScriptedResponse ScriptedResponse::json(QByteArray body, int status) {
    ScriptedResponse response;
    response.status = status;
    response.reason = status == 200 ? "OK" : "Status";
    response.headers.append(std::pair<QByteArray, QByteArray>("Content-Type", "application/json"));
    response.body = std::move(body);
    return response;
}

ScriptedResponse ScriptedResponse::htmlPage(int status, QByteArray reason, QByteArray html) {
    ScriptedResponse response;
    response.status = status;
    response.reason = std::move(reason);
    response.headers.append(
        std::pair<QByteArray, QByteArray>("Content-Type", "text/html; charset=utf-8"));
    response.body = std::move(html);
    return response;
}

// Callable on temporaries only, so a chain of calls moves the response along. The returned
// reference points into that temporary and must be used within the same expression.
ScriptedResponse&& ScriptedResponse::withHeader(QByteArray name, QByteArray value) && {
    headers.append(std::pair(std::move(name), std::move(value)));
    return std::move(*this);
}

ScriptedHttpServer::ScriptedHttpServer(const QHostAddress& address) {
    // Port 0 lets the system choose a free port, so servers running side by side do not collide.
    server_.listen(address, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, this, [this] { accept(); });
}

ScriptedHttpServer::~ScriptedHttpServer() {
    // Closing stops new connections only; accepted sockets are children of server_ and stay open
    // until deleted.
    server_.close();
    // Connections go first: their handlers refer to this server.
    qDeleteAll(server_.findChildren<QTcpSocket*>());
}

QString ScriptedHttpServer::baseUrl() const {
    return QStringLiteral("http://%1:%2")
        .arg(server_.serverAddress().toString())
        .arg(server_.serverPort());
}

std::string ScriptedHttpServer::hostAndPort() const {
    return server_.serverAddress().toString().toStdString() + ':' +
           std::to_string(server_.serverPort());
}

void ScriptedHttpServer::on(const QByteArray& path, const ScriptedResponse& response) {
    handlers_.insert(path, [response](const RecordedRequest&) { return response; });
}

void ScriptedHttpServer::on(const QByteArray& path, const Handler& handler) {
    handlers_.insert(path, handler);
}

void ScriptedHttpServer::onAction(const QByteArray& action, const ScriptedResponse& response) {
    actionHandlers_.insert(action, [response](const RecordedRequest&) { return response; });
}

void ScriptedHttpServer::onAction(const QByteArray& action, const Handler& handler) {
    actionHandlers_.insert(action, handler);
}

ScriptedHttpServer::Handler ScriptedHttpServer::handlerFor(const RecordedRequest& request) const {
    if (request.path() == "/api.php") {
        // A missing entry yields an empty function, which tests false and lets the lookup fall
        // through to the path's own handler.
        if (auto handler = actionHandlers_.value(request.queryValue("action"))) return handler;
    }
    return handlers_.value(request.path());
}

QList<RecordedRequest> ScriptedHttpServer::requestsTo(const QByteArray& path) const {
    QList<RecordedRequest> found;
    for (const auto& request : requests_) {
        if (request.path() == path) found.append(request);
    }
    return found;
}

// Matches on the query alone, whatever the path.
QList<RecordedRequest> ScriptedHttpServer::actions(const QByteArray& action) const {
    QList<RecordedRequest> found;
    for (const auto& request : requests_) {
        if (request.queryValue("action") == action) found.append(request);
    }
    return found;
}

void ScriptedHttpServer::accept() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        auto connection = std::make_shared<Connection>();
        connection->socket = socket;
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);

        // Answers the next buffered request, if any and none is being answered.
        auto serveNext = std::make_shared<std::function<void()>>();
        *serveNext = [this, connection, weakServe = std::weak_ptr(serveNext)] {
            QTcpSocket* socket = connection->socket;
            RecordedRequest request;
            // The order matters: takeRequest removes bytes from the buffer, so it may run only
            // once the socket is known to exist and no answer is under way.
            if (socket == nullptr || connection->answering ||
                !takeRequest(connection->buffer, request)) {
                return;
            }
            // Recorded before the lookup, so requests that end in a 404 are kept too.
            requests_.append(request);
            const auto handler = handlerFor(request);
            const ScriptedResponse response =
                handler ? handler(request)
                        : ScriptedResponse::htmlPage(404, "Not Found",
                                                     "<html><body>Not Found</body></html>");
            // Set before send() runs, because send may call finished at once; set afterwards, the
            // flag would stay true and block the connection.
            connection->answering = true;
            auto finished = [connection, weakServe] {
                connection->answering = false;
                // A strong pointer here would make the function own itself and never be freed. The
                // readyRead connection holds the strong one.
                if (auto serve = weakServe.lock()) (*serve)();
            };
            auto send = [connection, response, finished] {
                QTcpSocket* socket = connection->socket;
                if (socket == nullptr) return;
                // Both cases end the connection, so finished is not called and trickleMs has no
                // effect. disconnectFromHost still sends what was written before it closes.
                if (response.cutAfter >= 0 || response.withoutLength) {
                    socket->write(head(response) + (response.cutAfter >= 0
                                                        ? response.body.left(response.cutAfter)
                                                        : response.body));
                    socket->disconnectFromHost();
                    return;
                }
                if (response.trickleMs <= 0) {
                    socket->write(head(response) + response.body);
                    finished();
                    return;
                }
                socket->write(head(response));
                // As a child of the socket, the timer dies with the connection.
                auto* timer = new QTimer(socket);
                auto sent = std::make_shared<qsizetype>(0);
                QObject::connect(timer, &QTimer::timeout, socket,
                                 [socket, timer, sent, response, finished] {
                                     // A 3-byte body at 20 ms sends bytes at about 20, 40 and 60
                                     // ms and finishes at 80; an empty body finishes on the first
                                     // tick.
                                     if (*sent >= response.body.size()) {
                                         timer->deleteLater();
                                         timer->stop();
                                         finished();
                                         return;
                                     }
                                     socket->write(response.body.mid((*sent)++, 1));
                                 });
                timer->start(response.trickleMs);
            };
            if (response.delayMs > 0) {
                // With the socket as context, the delayed send is dropped if the socket is deleted
                // first.
                QTimer::singleShot(response.delayMs, socket, send);
            } else {
                send();
            }
        };
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [connection, serveNext] {
            connection->buffer += connection->socket->readAll();
            (*serveNext)();
        });
    }
}

}  // namespace kestrin::testing
