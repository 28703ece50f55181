#include "services/NetworkSession.h"

#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace kestrin::services {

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
    return request;
}

QNetworkReply* NetworkSession::watched(QNetworkReply* reply) const {
    // The idle timeout restarts with every byte; this one bounds the whole exchange.
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
    QObject::connect(reply, &QNetworkReply::finished, deadline, &QTimer::stop);
    deadline->start(totalTimeout_);
    return reply;
}

QNetworkReply* NetworkSession::get(const QUrl& url) {
    return watched(manager_.get(request(url, idleTimeout_)));
}

QNetworkReply* NetworkSession::post(const QUrl& url, const QByteArray& contentType,
                                    const QByteArray& body,
                                    std::optional<std::chrono::milliseconds> idleTimeout) {
    QNetworkRequest post = request(url, idleTimeout.value_or(idleTimeout_));
    post.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    return watched(manager_.post(post, body));
}

}  // namespace kestrin::services
