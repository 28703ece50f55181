// The command line of kestrin-devserver, read into one value.
#pragma once

#include <QHostAddress>
#include <QString>
#include <QStringList>
#include <chrono>
#include <cstdint>
#include <optional>

#include "http/ConnectionLimits.h"
#include "storage/PostgresAddress.h"

namespace kestrin::devserver {

struct DevServerOptions {
    QString dataDir;
    // --database: the PostgreSQL database; absent: the SQLite file in the data folder.
    std::optional<PostgresAddress> postgres;
    quint16 port = 0;  // 0: any free port
    QHostAddress listenAddress = QHostAddress::LocalHost;
    bool seedDemo = false;
    std::optional<QString> versionName;  // what check_app_version announces, when given
    std::optional<QString> installUrl;
    ConnectionLimits connections;
    std::chrono::milliseconds sessionIdleTime = std::chrono::hours(12);
    std::chrono::milliseconds tokenIdleTime = std::chrono::hours(24 * 30);
    // --revoke EMAIL: end that user's sessions and tokens, then exit instead of serving.
    std::optional<QString> revokeEmail;
    // --audit DRAWING_ID: print who saved that drawing when, then exit instead of serving.
    std::optional<std::int64_t> auditDrawingId;
    // --trusted-proxy ADDRESS, repeatable: reverse proxies whose forwarding headers name the
    // client (ForwardedClient.h).
    QList<QHostAddress> trustedProxies;
    // --secure-cookies: the session cookie is marked Secure on every answer, not only on those
    // a trusted proxy received over TLS.
    bool secureCookies = false;
};

struct OptionsOrError {
    std::optional<DevServerOptions> options;
    QString error;      // set when the command line is unusable
    bool help = false;  // --help was asked for; `error` then holds the usage text
};

OptionsOrError parseDevServerOptions(const QStringList& arguments);

}  // namespace kestrin::devserver
