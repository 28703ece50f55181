// "postgres://" is accepted beside "postgresql://", as the PostgreSQL client tools do.
#include "storage/PostgresAddress.h"

#include <QUrl>

namespace kestrin::devserver {

QString PostgresAddress::display() const {
    return QStringLiteral("postgresql://%1@%2:%3/%4").arg(user, host).arg(port).arg(database);
}

std::optional<PostgresAddress> parsePostgresUrl(const QString& url) {
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid()) return std::nullopt;
    if (parsed.scheme() != QLatin1String("postgresql") &&
        parsed.scheme() != QLatin1String("postgres")) {
        return std::nullopt;
    }
    if (parsed.hasQuery() || parsed.hasFragment()) return std::nullopt;
    PostgresAddress address;
    address.user = parsed.userName(QUrl::FullyDecoded);
    address.host = parsed.host(QUrl::FullyDecoded);
    address.port = parsed.port(5432);
    address.database = parsed.path(QUrl::FullyDecoded).mid(1);
    if (address.user.isEmpty() || address.host.isEmpty() || address.database.isEmpty() ||
        address.database.contains(QLatin1Char('/'))) {
        return std::nullopt;
    }
    const QString password = parsed.password(QUrl::FullyDecoded);
    if (!password.isEmpty()) address.password = password;
    return address;
}

}  // namespace kestrin::devserver
