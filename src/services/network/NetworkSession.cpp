#include "services/network/NetworkSession.h"

#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace kestrin::services {
namespace {

constexpr const char* refusedRedirectProperty = "kestrinRefusedRedirect";

// Whether a redirect from `from` to `to` keeps the request with the same server: the same
// scheme, host and port, or the same host upgraded from http to https.
bool staysWithServer(const QUrl& from, const QUrl& to) {
    if (from.host().compare(to.host(), Qt::CaseInsensitive) != 0) return false;
    if (from.scheme() == to.scheme()) {
        const int defaultPort = from.scheme() == QLatin1String("https") ? 443 : 80;
        return from.port(defaultPort) == to.port(defaultPort);
    }
    return from.scheme() == QLatin1String("http") && to.scheme() == QLatin1String("https") &&
           to.port(443) == 443;
}

QString addressOf(const QUrl& url) {
    return url.port() < 0 ? url.host() : QStringLiteral("%1:%2").arg(url.host()).arg(url.port());
}

}  // namespace

NetworkSession::NetworkSession(std::chrono::milliseconds idleTimeout,
                               std::chrono::milliseconds totalTimeout)
    : idleTimeout_(idleTimeout), totalTimeout_(totalTimeout) {
    // The jar keeps every cookie whose domain matches the host that set it (IP addresses
    // included) and hands it back on requests to that host.
    manager_.setCookieJar(new QNetworkCookieJar(&manager_));
}

QNetworkCookieJar& NetworkSession::cookieJar() {
    return *manager_.cookieJar();
}

QNetworkRequest NetworkSession::request(const QUrl& url,
                                        std::chrono::milliseconds idleTimeout) const {
    QNetworkRequest request(url);
    request.setTransferTimeout(static_cast<int>(idleTimeout.count()));
    // Qt's default follows a redirect to any host, carrying a POST's body along; each one is
    // checked in watched() instead.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    return request;
}

QNetworkReply* NetworkSession::watched(QNetworkReply* reply, bool bounded) const {
    // The idle timeout restarts with every byte; this one bounds the whole exchange.
    if (bounded) {
        auto* deadline = new QTimer(reply);
        deadline->setSingleShot(true);
        QObject::connect(deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
        QObject::connect(reply, &QNetworkReply::finished, deadline, &QTimer::stop);
        deadline->start(totalTimeout_);
    }

    // Each hop is checked against the one before it, so a chain never leaves the server.
    QObject::connect(reply, &QNetworkReply::redirected, reply,
                     [reply, current = reply->url()](const QUrl& target) mutable {
                         if (staysWithServer(current, target)) {
                             current = target;
                             emit reply->redirectAllowed();
                             return;
                         }
                         reply->setProperty(refusedRedirectProperty, addressOf(target));
                         reply->abort();
                     });
    return reply;
}

std::optional<QString> NetworkSession::refusedRedirect(const QNetworkReply& reply) {
    const QVariant address = reply.property(refusedRedirectProperty);
    if (!address.isValid()) return std::nullopt;
    return address.toString();
}

QNetworkReply* NetworkSession::get(const QUrl& url) {
    return watched(manager_.get(request(url, idleTimeout_)));
}

QNetworkReply* NetworkSession::post(const QUrl& url, const QByteArray& contentType,
                                    const QByteArray& body,
                                    std::optional<std::chrono::milliseconds> idleTimeout) {
    QNetworkRequest post = request(url, idleTimeout.value_or(idleTimeout_));
    post.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    // Qt 6.4's own sending again of a POST redirected with 307 or 308 now and then fails with
    // UnknownNetworkError ("Unknown error") on a busy machine: the reply checks the upload
    // position reported from Qt's HTTP thread, and that bookkeeping spans both uploads, so a
    // late report of one trips the check for the other. The redirect is handed back as the
    // answer instead, and nextHop() says where to send the body again.
    post.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                      QNetworkRequest::ManualRedirectPolicy);
    return watched(manager_.post(post, body));
}

std::optional<NetworkSession::Redirect> NetworkSession::nextHop(QNetworkReply& reply) {
    if (reply.operation() != QNetworkAccessManager::PostOperation) return std::nullopt;
    const QVariant location = reply.attribute(QNetworkRequest::RedirectionTargetAttribute);
    if (!location.isValid()) return std::nullopt;
    const QUrl target = reply.url().resolved(location.toUrl());
    if (!staysWithServer(reply.url(), target)) {
        reply.setProperty(refusedRedirectProperty, addressOf(target));
        return std::nullopt;
    }
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return Redirect{target, status == 307 || status == 308};
}

QNetworkReply* NetworkSession::postStreamed(const QUrl& url, const QByteArray& contentType,
                                            QIODevice* body, qint64 size,
                                            std::chrono::milliseconds idleTimeout) {
    QNetworkRequest post = request(url, idleTimeout);
    post.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    post.setHeader(QNetworkRequest::ContentLengthHeader, size);
    return watched(manager_.post(post, body), false);
}

}  // namespace kestrin::services
