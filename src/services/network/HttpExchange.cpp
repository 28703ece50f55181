#include "services/network/HttpExchange.h"

#include <QCoroNetworkReply>
#include <QNetworkRequest>
#include <utility>

#include "model/JsonReader.h"
#include "protocol/ApiUrls.h"

namespace kestrin::services {
namespace {

// Codes QNetworkReply gives when the server answered with an error status (the body is
// still the server's answer), as opposed to failures of the transfer.
bool reportsHttpStatus(QNetworkReply::NetworkError code) {
    switch (code) {
        case QNetworkReply::ContentAccessDenied:
        case QNetworkReply::ContentOperationNotPermittedError:
        case QNetworkReply::ContentNotFoundError:
        case QNetworkReply::AuthenticationRequiredError:
        case QNetworkReply::ContentConflictError:
        case QNetworkReply::ContentGoneError:
        case QNetworkReply::UnknownContentError:
        case QNetworkReply::ProtocolInvalidOperationError:
        case QNetworkReply::InternalServerError:
        case QNetworkReply::OperationNotImplementedError:
        case QNetworkReply::ServiceUnavailableError:
        case QNetworkReply::UnknownServerError:
        case QNetworkReply::ProxyAuthenticationRequiredError:
            return true;
        default:
            return false;
    }
}

// Qt's network layer refuses a compressed body that unpacks to far more than its size
// (a decompression bomb) as "Decompression failed: " with an empty reason.
QString withDecompressionReason(const QString& message) {
    static const QString kPrefix = QStringLiteral("Decompression failed:");
    if (!message.startsWith(kPrefix) || message.size() > kPrefix.size() + 1) return message;
    return kPrefix + QStringLiteral(" the compressed answer unpacks to far more than its size");
}

}  // namespace

int httpStatus(const QNetworkReply& reply) {
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() ? status.toInt() : 0;
}

std::optional<QUrl> parseHttpUrl(const QString& text) {
    if (!protocol::hasHttpSchemeAndHost(text.toStdString())) return std::nullopt;
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty()) return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return std::nullopt;
    return url;
}

HttpRequest HttpRequest::get(QUrl url) {
    HttpRequest request;
    request.url = std::move(url);
    return request;
}

HttpRequest HttpRequest::post(QUrl url, QByteArray contentType, QByteArray body,
                              std::optional<std::chrono::milliseconds> idleTimeout) {
    HttpRequest request;
    request.url = std::move(url);
    request.contentType = std::move(contentType);
    request.postBody = std::move(body);
    request.idleTimeout = idleTimeout;
    return request;
}

protocol::ClientError networkError(QNetworkReply::NetworkError code, const QString& message) {
    protocol::ClientError error;
    error.domain = networkErrorDomain;
    error.code = static_cast<std::int64_t>(code);
    error.message = message.toStdString();
    return error;
}

protocol::ClientError timeoutError() {
    return networkError(QNetworkReply::TimeoutError, QStringLiteral("The request timed out."));
}

QNetworkReply* send(NetworkSession& session, const HttpRequest& request) {
    if (request.postBody) {
        return session.post(request.url, request.contentType, *request.postBody,
                            request.idleTimeout);
    }
    return session.get(request.url);
}

std::optional<protocol::ClientError> transferError(const QNetworkReply& reply, qint64 bodyBytes) {
    if (const auto address = NetworkSession::refusedRedirect(reply)) {
        return networkError(
            QNetworkReply::InsecureRedirectError,
            QStringLiteral("The server redirected to another address (%1); not followed.")
                .arg(*address));
    }
    const QNetworkReply::NetworkError code = reply.error();
    if (code == QNetworkReply::OperationCanceledError) return timeoutError();
    const bool answeredWithStatus = httpStatus(reply) >= 400 && reportsHttpStatus(code);
    if (code != QNetworkReply::NoError && !answeredWithStatus) {
        return networkError(code, withDecompressionReason(reply.errorString()));
    }
    // Qt reports a connection closed before the announced length itself, except on an error
    // status, whose own error can take its place. A compressed body is counted after
    // decompression, so its length cannot be compared.
    const QVariant announced = reply.header(QNetworkRequest::ContentLengthHeader);
    if (announced.isValid() && !reply.hasRawHeader("Content-Encoding") &&
        bodyBytes < announced.toLongLong()) {
        return networkError(QNetworkReply::RemoteHostClosedError,
                            QStringLiteral("Connection closed"));
    }
    return std::nullopt;
}

std::optional<protocol::ClientError> statusError(const QNetworkReply& reply) {
    const int status = httpStatus(reply);
    if (status < 400) return std::nullopt;
    const QString reason = reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    return networkError(
        reply.error() != QNetworkReply::NoError ? reply.error()
                                                : QNetworkReply::UnknownContentError,
        QStringLiteral("The server answered %1 %2").arg(status).arg(reason).trimmed());
}

QCoro::Task<HttpResult> exchange(NetworkSession& session, HttpRequest request) {
    ReplyPtr reply;
    for (int redirects = 0;; ++redirects) {
        reply.reset(send(session, request));
        // The reply buffers what arrives; an answer that passes the cap is cut off there.
        bool tooLarge = false;
        const QMetaObject::Connection watch =
            QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(),
                             [&tooLarge, cap = request.maxAnswerBytes, watched = reply.get()](
                                 qint64 received, qint64 total) {
                                 if (tooLarge || (received <= cap && total <= cap)) return;
                                 tooLarge = true;
                                 watched->abort();
                             });
        co_await reply.get();
        QObject::disconnect(watch);
        if (tooLarge) co_return protocol::ClientError::answerTooLarge();
        // An aborted reply has no body: it timed out or refused a redirect.
        if (reply->error() == QNetworkReply::OperationCanceledError) {
            co_return *transferError(*reply, 0);
        }
        // A redirected POST comes back here rather than being sent again by Qt.
        const auto next = NetworkSession::nextHop(*reply);
        if (!next) break;
        if (redirects == NetworkSession::maxRedirects) {
            co_return networkError(QNetworkReply::TooManyRedirectsError,
                                   QStringLiteral("Too many redirects"));
        }
        request.url = next->target;
        if (!next->keepsBody) request.postBody.reset();
    }
    QByteArray body = reply->readAll();
    if (auto error = transferError(*reply, body.size())) co_return std::move(*error);
    if (request.needsSession &&
        protocol::refusesSession(
            httpStatus(*reply),
            std::string_view(body.constData(), static_cast<std::size_t>(body.size())))) {
        co_return protocol::ClientError::sessionEnded();
    }
    // An error page (a proxy's "502 Bad Gateway", say) is not the server's answer: it is named
    // by its status, not read as a malformed answer.
    if (request.errorStatusFails ||
        (request.errorPageFails &&
         jsonTextType(std::string_view(body.constData(), static_cast<std::size_t>(body.size()))) !=
             Json::value_t::object)) {
        if (auto error = statusError(*reply)) co_return std::move(*error);
    }
    co_return body;
}

}  // namespace kestrin::services
