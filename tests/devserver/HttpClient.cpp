// Replies are awaited in a local event loop; the HTTP status is kept because the server sets
// it even though the app itself reads only the body.
#include "HttpClient.h"

#include <QEventLoop>
#include <QNetworkCookieJar>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace kestrin::testing {

namespace {

// Two ways to exchange HTTP share one result type. HttpClient turns asynchronous network replies
// into plain return values by spinning a local event loop, while PendingHttp writes raw bytes in
// its constructor and parses the answer by hand in wait(). Both rest on the timeout below, so a
// server that never answers yields a result with status 0 instead of a hung test. The free
// functions at the end build the byte strings that raw exchanges send.
constexpr int kTimeoutMs = 30'000;

}  // namespace

std::optional<Json> HttpResult::json() const {
    return parseJsonText(std::string_view(body.constData(), body.size()));
}

std::string HttpResult::error() const {
    const std::optional<Json> value = json();
    if (!value) return {};
    return readString(member(*value, "error")).value_or("");
}

HttpClient::HttpClient(QString baseUrl) : baseUrl_(std::move(baseUrl)) {
    // System proxy settings must not apply, or requests to the local server could be routed
    // elsewhere.
    manager_.setProxy(QNetworkProxy::NoProxy);
    manager_.setCookieJar(new QNetworkCookieJar(&manager_));
}

HttpResult HttpClient::get(const QString& path) {
    QNetworkRequest request(QUrl(baseUrl_ + path));
    request.setTransferTimeout(kTimeoutMs);
    return wait(manager_.get(request));
}

HttpResult HttpClient::post(const QString& path, const QByteArray& body,
                            const QByteArray& contentType) {
    QNetworkRequest request(QUrl(baseUrl_ + path));
    request.setTransferTimeout(kTimeoutMs);
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    return wait(manager_.post(request, body));
}

HttpResult HttpClient::postJson(const QString& path, const Json& body) {
    return post(path, QByteArray::fromStdString(dumpCompact(body)));
}

HttpResult HttpClient::login(const QString& email, const QString& password) {
    return postJson(QStringLiteral("/api.php?action=login"),
                    Json{{"email", email.toStdString()}, {"password", password.toStdString()}});
}

// Blocks until the reply has finished. A transfer timeout also finishes the reply, so the loop
// ends even when the server stays silent.
HttpResult HttpClient::wait(QNetworkReply* reply) {
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished emits no further signal, so entering the loop then would
    // never return.
    if (!reply->isFinished()) loop.exec();
    HttpResult result;
    // Without an HTTP answer the attribute is an invalid QVariant, which toInt() turns into 0.
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.body = reply->readAll();
    result.contentType = reply->rawHeader("Content-Type");
    result.setCookie = reply->rawHeader("Set-Cookie");
    reply->deleteLater();
    return result;
}

PendingHttp::PendingHttp(quint16 port, const QByteArray& request, const QHostAddress& from) {
    // Binding has to come before connecting, since it fixes the source address the server sees.
    // After any early return here the socket is unconnected, and wait() then gives status 0.
    if (!socket_.bind(from)) return;
    socket_.connectToHost(QHostAddress::LocalHost, port);
    if (!socket_.waitForConnected(kTimeoutMs)) return;
    socket_.write(request);
    socket_.waitForBytesWritten(kTimeoutMs);
}

bool PendingHttp::answered() {
    // Leftovers of an earlier read count too. The zero timeout lets the socket notice new bytes
    // without an event loop and without blocking.
    return !received_.isEmpty() || socket_.bytesAvailable() > 0 || socket_.waitForReadyRead(0);
}

HttpResult rawHttp(quint16 port, const QByteArray& request) {
    return PendingHttp(port, request).wait();
}

HttpResult PendingHttp::wait() {
    HttpResult result;
    qsizetype headerEnd = -1;
    // Stays -1 when no Content-Length is seen; the body then runs until the connection closes or a
    // read times out.
    qint64 length = -1;
    while (true) {
        received_ += socket_.readAll();
        if (headerEnd < 0) {
            headerEnd = received_.indexOf("\r\n\r\n");
            if (headerEnd >= 0) {
                for (const QByteArray& line : received_.left(headerEnd).split('\n')) {
                    // Names are matched in lower case, but cookie and content type values are cut
                    // from the original line because their case matters. Trimming also drops the
                    // carriage return that splitting at the newline leaves.
                    const QByteArray lower = line.trimmed().toLower();
                    if (lower.startsWith("content-length:"))
                        length = lower.mid(15).trimmed().toLongLong();
                    if (lower.startsWith("content-type:"))
                        result.contentType = line.mid(13).trimmed();
                    if (lower.startsWith("set-cookie:")) result.setCookie = line.mid(11).trimmed();
                }
            }
        }
        // The 4 is the blank line's "\r\n\r\n": with headers ending at 100 and a length of 20, the
        // answer is whole at 124 bytes.
        if (headerEnd >= 0 && length >= 0 && received_.size() >= headerEnd + 4 + length) break;
        if (socket_.state() != QAbstractSocket::ConnectedState ||
            !socket_.waitForReadyRead(kTimeoutMs)) {
            received_ += socket_.readAll();
            break;
        }
    }
    if (headerEnd < 0) return result;
    const QList<QByteArray> statusLine = received_.left(received_.indexOf("\r\n")).split(' ');
    if (statusLine.size() >= 2) result.status = statusLine[1].toInt();
    result.body = received_.mid(headerEnd + 4, length >= 0 ? length : -1);
    // Bytes past this answer stay buffered for the next call, which is how pipelined answers are
    // kept apart.
    received_.remove(0, length >= 0 ? headerEnd + 4 + length : received_.size());
    return result;
}

QByteArray getRequest(const QByteArray& path, const QByteArray& cookie) {
    return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
           (cookie.isEmpty() ? QByteArray() : "Cookie: " + cookie + "\r\n") + "\r\n";
}

QByteArray postRequest(const QByteArray& path, const QByteArray& body, const QByteArray& cookie,
                       qint64 announced) {
    // With `announced` left at -1 the real size is sent; a body of "{}" with `announced` 50
    // promises 50 bytes and delivers two.
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n" +
           (cookie.isEmpty() ? QByteArray() : "Cookie: " + cookie + "\r\n") +
           "Content-Length: " + QByteArray::number(announced >= 0 ? announced : body.size()) +
           "\r\n\r\n" + body;
}

QByteArray sessionCookieOf(const HttpResult& signIn) {
    return signIn.setCookie.left(signIn.setCookie.indexOf(';'));
}

}  // namespace kestrin::testing
