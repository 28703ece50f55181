// One request and its whole answer on the shared session, as a coroutine. The protocol reads
// the body whatever the HTTP status (QNetworkReply reports 4xx and 5xx as errors, yet the body
// arrived), so only failures of the transfer itself are errors: refused connections, unknown
// hosts, TLS failures, timeouts and bodies cut off before their announced length.
//
// Those errors carry the domain "Network", the QNetworkReply::NetworkError code and Qt's own
// message, except a timeout (idle or total), which says "The request timed out." with
// QNetworkReply::TimeoutError.
#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QNetworkReply>
#include <QUrl>
#include <chrono>
#include <memory>
#include <optional>

#include "protocol/ApiAnswers.h"
#include "protocol/ClientError.h"
#include "services/network/NetworkSession.h"

namespace kestrin::services {

inline constexpr char networkErrorDomain[] = "Network";

// The longest answer the client reads into memory. The largest real answer, the project data
// of 500 drawings with 200 markups each, is 44 MB; an answer past this cap fails the request
// with ClientError::answerTooLarge as soon as its announced length or its bytes pass it.
inline constexpr qint64 kMaxAnswerBytes = qint64{192} * 1024 * 1024;

struct HttpRequest {
    QUrl url;
    std::optional<QByteArray> postBody;  // present: a POST with this body
    QByteArray contentType;
    std::optional<std::chrono::milliseconds> idleTimeout;  // none: the session's own
    // An HTTP status of 400 or more fails the exchange (statusError) instead of handing over
    // the body: for answers that must not be taken from an error page.
    bool errorStatusFails = false;
    // Only an error status whose body is no JSON object (a proxy's error page) fails the
    // exchange with statusError, which names the status ("The server answered 502 Bad
    // Gateway"); the server's own JSON answers are handed over whatever their status.
    bool errorPageFails = false;
    // The request needs a live session: an answer that refuses it (protocol::refusesSession:
    // HTTP 401 or 403, or the server's "Not signed in") fails the exchange with
    // ClientError::sessionEnded, before any other reading of the answer.
    bool needsSession = false;
    qint64 maxAnswerBytes = kMaxAnswerBytes;

    static HttpRequest get(QUrl url);
    static HttpRequest post(QUrl url, QByteArray contentType, QByteArray body,
                            std::optional<std::chrono::milliseconds> idleTimeout = std::nullopt);
};

using HttpResult = protocol::ApiResult<QByteArray>;

// `text` as a URL when it parses strictly as an absolute http or https URL (scheme in any
// letter case) with a host; none otherwise (spaces, a missing host, other schemes).
std::optional<QUrl> parseHttpUrl(const QString& text);

// Sends the request and waits for the whole body. A POST the server redirects within itself
// is sent again from here (with its body on 307 and 308, as a GET otherwise), at most
// NetworkSession::maxRedirects times before it fails with TooManyRedirectsError.
QCoro::Task<HttpResult> exchange(NetworkSession& session, HttpRequest request);

// Starts the request on the session without waiting; the caller owns the reply.
QNetworkReply* send(NetworkSession& session, const HttpRequest& request);

// The transfer error of a finished reply that delivered `bodyBytes` bytes of body, or none
// when the body arrived whole (whatever the HTTP status). A body shorter than its announced
// Content-Length is RemoteHostClosedError; a redirect the session refused is
// InsecureRedirectError naming the address.
std::optional<protocol::ClientError> transferError(const QNetworkReply& reply, qint64 bodyBytes);

// The error of a reply whose HTTP status is 400 or more, with the reply's own code and a
// message naming the status ("The server answered 502 Bad Gateway"); none below 400.
std::optional<protocol::ClientError> statusError(const QNetworkReply& reply);

// The reply's HTTP status, or 0 before headers arrived or when there were none.
int httpStatus(const QNetworkReply& reply);

protocol::ClientError networkError(QNetworkReply::NetworkError code, const QString& message);
protocol::ClientError timeoutError();

// Deletes a reply once control is back in the event loop (replies must not be deleted inside
// their own signals).
struct ReplyDeleter {
    void operator()(QNetworkReply* reply) const {
        if (reply != nullptr) reply->deleteLater();
    }
};
using ReplyPtr = std::unique_ptr<QNetworkReply, ReplyDeleter>;

}  // namespace kestrin::services
