// The one HTTP session of the process: a QNetworkAccessManager with a cookie jar, an idle
// timeout (no bytes for that long) and a total timeout (the whole exchange), shared by every
// request the server client sends. It lives on the thread that creates it (the main thread in
// the app) and is used only there.
//
// Cookies the server sets are kept for the life of the session and sent back with later
// requests to the same host; nothing clears them. TLS certificates are verified as Qt does
// by default.
//
// Redirects are followed only to the same host and port, or from http to https on the same
// host; any other is refused before a byte goes there (the request, its body and its cookies
// stay home): the reply is aborted and refusedRedirect() names the address it was sent to.
// Otherwise the session aborts a reply only when one of its timeouts expires, so a reply that
// ends with OperationCanceledError and no refused redirect has timed out.
#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>
#include <chrono>
#include <optional>

class QIODevice;
class QNetworkCookieJar;
class QNetworkReply;

namespace kestrin::services {

class NetworkSession {
public:
    explicit NetworkSession(std::chrono::milliseconds idleTimeout = std::chrono::seconds(30),
                            std::chrono::milliseconds totalTimeout = std::chrono::seconds(60));
    NetworkSession(const NetworkSession&) = delete;
    NetworkSession& operator=(const NetworkSession&) = delete;

    // Starts a GET. The caller owns the reply (deleteLater once finished).
    QNetworkReply* get(const QUrl& url);
    // Starts a POST of `body` with the given content type. `idleTimeout` replaces the
    // session's own for this request when given. A redirect answer ends the reply (nextHop()).
    QNetworkReply* post(const QUrl& url, const QByteArray& contentType, const QByteArray& body,
                        std::optional<std::chrono::milliseconds> idleTimeout = std::nullopt);
    // Starts a POST whose body is read from `body` (open at its start, `size` bytes, alive
    // until the reply has finished) as it is sent. Only the idle timeout applies: a large file
    // takes as long as it takes while its bytes move.
    QNetworkReply* postStreamed(const QUrl& url, const QByteArray& contentType, QIODevice* body,
                                qint64 size, std::chrono::milliseconds idleTimeout);

    // Qt's own limit on the redirects of one request, kept for the POSTs sent again by hand.
    static constexpr int maxRedirects = 50;

    // Where to send a finished post() reply that the server redirected: the target, with the
    // same method and body (307, 308) or as a GET (301, 302, 303), when it stays with the
    // server. None when the reply was no redirect, or when the target leaves the server: then
    // nothing is sent there and refusedRedirect() names its address.
    struct Redirect {
        QUrl target;
        bool keepsBody = false;
    };
    static std::optional<Redirect> nextHop(QNetworkReply& reply);

    // The address ("host" or "host:port") of the redirect `reply` refused; nothing when it
    // refused none.
    static std::optional<QString> refusedRedirect(const QNetworkReply& reply);

    QNetworkCookieJar& cookieJar();
    std::chrono::milliseconds idleTimeout() const { return idleTimeout_; }
    std::chrono::milliseconds totalTimeout() const { return totalTimeout_; }

private:
    QNetworkRequest request(const QUrl& url, std::chrono::milliseconds idleTimeout) const;
    QNetworkReply* watched(QNetworkReply* reply, bool bounded = true) const;

    QNetworkAccessManager manager_;
    std::chrono::milliseconds idleTimeout_;
    std::chrono::milliseconds totalTimeout_;
};

}  // namespace kestrin::services
