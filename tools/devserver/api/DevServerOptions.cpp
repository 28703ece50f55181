// Reads the command line. Every value is checked here, so the rest of the server can trust it.
#include "api/DevServerOptions.h"

#include <QCommandLineParser>
#include <QUrl>
#include <chrono>
#include <optional>
#include <utility>

namespace kestrin::devserver {

namespace {

const QString kUsage = QStringLiteral(
    "Usage: kestrin-devserver --data DIR [--database URL] [--port N] [--listen ADDRESS]\n"
    "                         [--seed demo] [--check-version NAME [--ipa-url URL]]\n"
    "                         [--max-body-bytes N] [--max-upload-bytes N]\n"
    "                         [--max-buffered-bytes N] [--max-guest-buffered-bytes N]\n"
    "                         [--header-timeout-ms N] [--idle-timeout-ms N]\n"
    "                         [--sign-in-body-timeout-ms N]\n"
    "                         [--session-idle TIME] [--token-idle TIME]\n"
    "                         [--trusted-proxy ADDRESS]... [--secure-cookies]\n"
    "                         [--max-connections N] [--max-connections-per-peer N]\n"
    "       kestrin-devserver --data DIR [--database URL] --revoke EMAIL\n"
    "       kestrin-devserver --data DIR [--database URL] --audit DRAWING_ID\n"
    "       kestrin-devserver --data DIR [--database URL] NOUN VERB ...\n"
    "                         administration: companies, users, projects, drawings\n"
    "                         (kestrin-devserver company --help lists the commands)\n"
    "\n"
    "  --data DIR            folder of the database (kestrin.sqlite) and the blueprint files\n"
    "                        (DIR/files); created when missing\n"
    "  --database URL        keep the data in PostgreSQL instead of DIR/kestrin.sqlite:\n"
    "                        postgresql://USER[:PASSWORD]@HOST[:PORT]/DBNAME; without the\n"
    "                        password, PGPASSWORD or ~/.pgpass gives it. Several servers\n"
    "                        may share one database\n"
    "  --port N              TCP port; 0 or absent picks a free one\n"
    "  --listen ADDRESS      address to listen on (default 127.0.0.1)\n"
    "  --seed demo           fill a new, empty database with the demo companies, users,\n"
    "                        projects and drawings\n"
    "  --check-version NAME  the app version that check_app_version announces\n"
    "  --ipa-url URL         the install URL announced with it\n"
    "  --max-body-bytes N    largest accepted request body of a signed-in session\n"
    "                        (default 64 MiB; without one, 64 KiB at most)\n"
    "  --max-upload-bytes N  largest blueprint file upload_drawing takes, read as it\n"
    "                        arrives rather than held (default 2 GiB)\n"
    "  --max-buffered-bytes N  bytes all connections together may hold in requests being\n"
    "                        read and answers not yet sent (default 256 MiB)\n"
    "  --max-guest-buffered-bytes N  of those, what connections without a signed-in\n"
    "                        session may hold together (default 32 MiB)\n"
    "  --header-timeout-ms N time a request's header may take to arrive (default 10000)\n"
    "  --idle-timeout-ms N   time a connection may go without traffic (default 120000)\n"
    "  --sign-in-body-timeout-ms N  time a sign-in's body may take after its header\n"
    "                        (default 10000)\n"
    "  --session-idle TIME   a session cookie unused this long ends (default 12h)\n"
    "  --token-idle TIME     a remember token unused this long ends (default 30d)\n"
    "                        TIME: a whole number with ms, s, m, h or d\n"
    "  --trusted-proxy ADDRESS  a reverse proxy in front of the server (repeatable): its\n"
    "                        Forwarded or X-Forwarded-For header names the client, whose\n"
    "                        address the sign-in throttle counts, and its\n"
    "                        X-Forwarded-Proto: https marks the session cookie Secure\n"
    "  --secure-cookies      always mark the session cookie Secure (the server is reached\n"
    "                        over TLS only)\n"
    "  --max-connections N   connections held at once; more are refused at once\n"
    "                        (default 20000; at most the open-file limit less 64)\n"
    "  --max-connections-per-peer N  connections of one peer address at once, trusted\n"
    "                        proxies excepted (default 256)\n"
    "  --revoke EMAIL        end every session and remember token of that user, and exit\n"
    "  --audit DRAWING_ID    print every save of that drawing, oldest first: when (UTC),\n"
    "                        the revision it made, and the user's id and e-mail; and exit\n");

OptionsOrError failure(const QString& message) {
    OptionsOrError out;
    out.error = message + QStringLiteral("\n\n") + kUsage;
    return out;
}

std::optional<qint64> positiveNumber(const QString& text) {
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value < 1) return std::nullopt;
    return value;
}

// "500ms", "90s", "15m", "12h", "30d": a positive whole number and its unit.
std::optional<std::chrono::milliseconds> duration(const QString& text) {
    static const std::pair<QLatin1String, std::chrono::milliseconds> kUnits[] = {
        {QLatin1String("ms"), std::chrono::milliseconds(1)},
        {QLatin1String("s"), std::chrono::seconds(1)},
        {QLatin1String("m"), std::chrono::minutes(1)},
        {QLatin1String("h"), std::chrono::hours(1)},
        {QLatin1String("d"), std::chrono::hours(24)},
    };
    for (const auto& [unit, length] : kUnits) {
        if (!text.endsWith(unit)) continue;
        const std::optional<qint64> count = positiveNumber(text.chopped(unit.size()));
        if (count && *count <= std::chrono::milliseconds::max() / length) return *count * length;
    }
    return std::nullopt;
}

}  // namespace

OptionsOrError parseDevServerOptions(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption data(QStringLiteral("data"), QString(), QStringLiteral("DIR"));
    const QCommandLineOption database(QStringLiteral("database"), QString(), QStringLiteral("URL"));
    const QCommandLineOption port(QStringLiteral("port"), QString(), QStringLiteral("N"));
    const QCommandLineOption listen(QStringLiteral("listen"), QString(), QStringLiteral("ADDRESS"));
    const QCommandLineOption seed(QStringLiteral("seed"), QString(), QStringLiteral("NAME"));
    const QCommandLineOption checkVersion(QStringLiteral("check-version"), QString(),
                                          QStringLiteral("NAME"));
    const QCommandLineOption ipaUrl(QStringLiteral("ipa-url"), QString(), QStringLiteral("URL"));
    const QCommandLineOption maxBody(QStringLiteral("max-body-bytes"), QString(),
                                     QStringLiteral("N"));
    const QCommandLineOption maxBuffered(QStringLiteral("max-buffered-bytes"), QString(),
                                         QStringLiteral("N"));
    const QCommandLineOption maxGuestBuffered(QStringLiteral("max-guest-buffered-bytes"), QString(),
                                              QStringLiteral("N"));
    const QCommandLineOption maxUpload(QStringLiteral("max-upload-bytes"), QString(),
                                       QStringLiteral("N"));
    const QCommandLineOption headerTimeout(QStringLiteral("header-timeout-ms"), QString(),
                                           QStringLiteral("N"));
    const QCommandLineOption idleTimeout(QStringLiteral("idle-timeout-ms"), QString(),
                                         QStringLiteral("N"));
    const QCommandLineOption sessionIdle(QStringLiteral("session-idle"), QString(),
                                         QStringLiteral("TIME"));
    const QCommandLineOption tokenIdle(QStringLiteral("token-idle"), QString(),
                                       QStringLiteral("TIME"));
    const QCommandLineOption revoke(QStringLiteral("revoke"), QString(), QStringLiteral("EMAIL"));
    const QCommandLineOption audit(QStringLiteral("audit"), QString(),
                                   QStringLiteral("DRAWING_ID"));
    const QCommandLineOption trustedProxy(QStringLiteral("trusted-proxy"), QString(),
                                          QStringLiteral("ADDRESS"));
    const QCommandLineOption secureCookies(QStringLiteral("secure-cookies"));
    const QCommandLineOption maxConnections(QStringLiteral("max-connections"), QString(),
                                            QStringLiteral("N"));
    const QCommandLineOption signInBodyTimeout(QStringLiteral("sign-in-body-timeout-ms"), QString(),
                                               QStringLiteral("N"));
    const QCommandLineOption maxPerPeer(QStringLiteral("max-connections-per-peer"), QString(),
                                        QStringLiteral("N"));
    parser.addOptions({help, data, database, port, listen, seed, checkVersion, ipaUrl, maxBody,
                       maxBuffered, maxUpload, headerTimeout, idleTimeout, sessionIdle, tokenIdle,
                       revoke, audit});
    // Options for running behind a proxy and for fair limits.
    parser.addOptions({trustedProxy, secureCookies, maxConnections, maxPerPeer, maxGuestBuffered,
                       signInBodyTimeout});

    if (!parser.parse(arguments)) return failure(parser.errorText());
    if (parser.isSet(help)) {
        OptionsOrError out;
        out.help = true;
        out.error = kUsage;
        return out;
    }
    if (!parser.positionalArguments().isEmpty()) {
        return failure(
            QStringLiteral("Unexpected argument: %1").arg(parser.positionalArguments().first()));
    }

    DevServerOptions options;
    options.dataDir = parser.value(data);
    if (options.dataDir.isEmpty()) return failure(QStringLiteral("--data DIR is required"));

    if (parser.isSet(database)) {
        options.postgres = parsePostgresUrl(parser.value(database));
        if (!options.postgres) {
            return failure(
                QStringLiteral("--database needs postgresql://USER[:PASSWORD]@HOST[:PORT]/DBNAME"));
        }
    }
    if (parser.isSet(port)) {
        bool ok = false;
        const uint value = parser.value(port).toUInt(&ok);
        if (!ok || value > 65535) return failure(QStringLiteral("--port needs 0 to 65535"));
        options.port = static_cast<quint16>(value);
    }
    if (parser.isSet(listen)) {
        if (!options.listenAddress.setAddress(parser.value(listen))) {
            return failure(QStringLiteral("--listen needs an IP address"));
        }
    }
    if (parser.isSet(seed)) {
        if (parser.value(seed) != QLatin1String("demo")) {
            return failure(QStringLiteral("--seed knows only \"demo\""));
        }
        options.seedDemo = true;
    }
    if (parser.isSet(checkVersion)) {
        if (parser.value(checkVersion).isEmpty()) {
            return failure(QStringLiteral("--check-version needs a version name"));
        }
        options.versionName = parser.value(checkVersion);
    }
    if (parser.isSet(ipaUrl)) {
        if (!options.versionName) {
            return failure(QStringLiteral("--ipa-url goes with --check-version"));
        }
        const QUrl url(parser.value(ipaUrl), QUrl::StrictMode);
        if (!url.isValid() || url.scheme().isEmpty()) {
            return failure(QStringLiteral("--ipa-url needs an absolute URL"));
        }
        options.installUrl = parser.value(ipaUrl);
    }
    ConnectionLimits& limits = options.connections;
    const std::pair<const QCommandLineOption&, qint64&> sizes[] = {
        {maxBody, limits.maxBodyBytes},
        {maxBuffered, limits.maxBufferedBytes},
        {maxGuestBuffered, limits.maxGuestBufferedBytes},
        {maxUpload, limits.maxUploadBytes}};
    for (const auto& [option, value] : sizes) {
        if (!parser.isSet(option)) continue;
        const std::optional<qint64> read = positiveNumber(parser.value(option));
        if (!read) {
            return failure(
                QStringLiteral("--%1 needs a positive size").arg(option.names().first()));
        }
        value = *read;
    }
    const std::pair<const QCommandLineOption&, std::chrono::milliseconds&> times[] = {
        {headerTimeout, limits.headerTimeout},
        {idleTimeout, limits.idleTimeout},
        {signInBodyTimeout, limits.signInBodyTimeout}};
    for (const auto& [option, value] : times) {
        if (!parser.isSet(option)) continue;
        const std::optional<qint64> read = positiveNumber(parser.value(option));
        if (!read) {
            return failure(QStringLiteral("--%1 needs a positive number of milliseconds")
                               .arg(option.names().first()));
        }
        value = std::chrono::milliseconds(*read);
    }

    const std::pair<const QCommandLineOption&, std::chrono::milliseconds&> idleTimes[] = {
        {sessionIdle, options.sessionIdleTime}, {tokenIdle, options.tokenIdleTime}};
    for (const auto& [option, value] : idleTimes) {
        if (!parser.isSet(option)) continue;
        const std::optional<std::chrono::milliseconds> read = duration(parser.value(option));
        if (!read) {
            return failure(QStringLiteral("--%1 needs a time such as 90s, 12h or 30d")
                               .arg(option.names().first()));
        }
        value = *read;
    }
    for (const QString& address : parser.values(trustedProxy)) {
        QHostAddress proxy;
        if (!proxy.setAddress(address)) {
            return failure(QStringLiteral("--trusted-proxy needs an IP address"));
        }
        options.trustedProxies.append(proxy);
    }
    options.secureCookies = parser.isSet(secureCookies);
    const std::pair<const QCommandLineOption&, int&> counts[] = {
        {maxConnections, limits.maxConnections}, {maxPerPeer, limits.maxConnectionsPerPeer}};
    for (const auto& [option, value] : counts) {
        if (!parser.isSet(option)) continue;
        const std::optional<qint64> read = positiveNumber(parser.value(option));
        if (!read || *read > 1'000'000) {
            return failure(QStringLiteral("--%1 needs a positive number of connections")
                               .arg(option.names().first()));
        }
        value = int(*read);
    }
    if (parser.isSet(revoke)) {
        if (parser.value(revoke).trimmed().isEmpty()) {
            return failure(QStringLiteral("--revoke needs an e-mail address"));
        }
        options.revokeEmail = parser.value(revoke).trimmed();
    }
    if (parser.isSet(audit)) {
        const std::optional<qint64> id = positiveNumber(parser.value(audit));
        if (!id) return failure(QStringLiteral("--audit needs a drawing id, a positive number"));
        if (options.revokeEmail)
            return failure(QStringLiteral("--audit and --revoke cannot be combined"));
        options.auditDrawingId = *id;
    }

    OptionsOrError out;
    out.options = options;
    return out;
}

}  // namespace kestrin::devserver
