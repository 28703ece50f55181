// Talking HTTP to the server from a test: a synchronous wrapper over one
// QNetworkAccessManager (with its own cookie jar, like one phone), and a raw exchange over a
// TCP socket for requests no well-behaved client would send.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QString>
#include <QTcpSocket>
#include <optional>

#include "model/JsonFields.h"

namespace kestrin::testing {

struct HttpResult {
    int status = 0;  // 0: no HTTP answer at all
    QByteArray body;
    QByteArray contentType;
    QByteArray setCookie;  // also of raw answers

    std::optional<Json> json() const;
    // The "error" text of a JSON answer, or "" when there is none.
    std::string error() const;
};

class HttpClient {
public:
    explicit HttpClient(QString baseUrl);

    // `path` is appended to the base URL as given ("/api.php?action=...").
    HttpResult get(const QString& path);
    HttpResult post(const QString& path, const QByteArray& body,
                    const QByteArray& contentType = "application/json; charset=utf-8");
    HttpResult postJson(const QString& path, const Json& body);

    // Signs in with the password and keeps the session cookie; returns the answer.
    HttpResult login(const QString& email, const QString& password);

private:
    HttpResult wait(class QNetworkReply* reply);

    QString baseUrl_;
    QNetworkAccessManager manager_;
};

// One request sent as raw bytes on a connection of its own, to 127.0.0.1:`port`, from the
// local address `from` (loopback takes any 127.x.y.z, so each is another peer to the server).
// The answer is read when asked for.
class PendingHttp {
public:
    PendingHttp(quint16 port, const QByteArray& request,
                const QHostAddress& from = QHostAddress::LocalHost);

    // Whether any byte of an answer has arrived, without waiting for one.
    bool answered();
    // Waits for the next whole answer; status 0 when none came. Answers to pipelined requests
    // are read one call each.
    HttpResult wait();
    QTcpSocket& socket() { return socket_; }

private:
    QTcpSocket socket_;
    QByteArray received_;  // bytes after the last answer read
};

// Sends `request` bytes as they are to 127.0.0.1:`port` and reads one answer.
HttpResult rawHttp(quint16 port, const QByteArray& request);

// Requests as raw bytes, with the session cookie ("name=value") when one is given. A POST may
// announce another length than its body has (`announced` 0 or more).
QByteArray getRequest(const QByteArray& path, const QByteArray& cookie = {});
QByteArray postRequest(const QByteArray& path, const QByteArray& body,
                       const QByteArray& cookie = {}, qint64 announced = -1);

// The "name=value" of the session cookie a sign-in answer sets, for raw requests.
QByteArray sessionCookieOf(const HttpResult& signIn);

}  // namespace kestrin::testing
