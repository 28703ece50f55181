// The client library knows best: after a lost connection its state is CONNECTION_BAD. The
// SQLSTATE classes cover the answers the server sends as it ends a connection: 08 (connection
// exception) and 57P01-57P03 (shut down by an administrator, a crash, or still starting).
#include "storage/SqlConnectionLoss.h"

#include <libpq-fe.h>

#include <QSqlDriver>
#include <QVariant>
#include <cstring>

namespace kestrin::devserver {

namespace {

bool clientSeesBadConnection(const QSqlDatabase& db) {
    const QSqlDriver* driver = db.driver();
    if (driver == nullptr) return false;
    const QVariant handle = driver->handle();
    if (!handle.isValid() || std::strcmp(handle.typeName(), "PGconn*") != 0) return false;
    PGconn* const connection = *static_cast<PGconn* const*>(handle.constData());
    return connection == nullptr || PQstatus(connection) == CONNECTION_BAD;
}

}  // namespace

bool connectionLost(const QSqlDatabase& db, const QSqlError& error) {
    if (db.driverName() != QLatin1String("QPSQL")) return false;
    const QString state = error.nativeErrorCode();
    if (state.startsWith(QLatin1String("08")) || state == QLatin1String("57P01") ||
        state == QLatin1String("57P02") || state == QLatin1String("57P03")) {
        return true;
    }
    return clientSeesBadConnection(db);
}

}  // namespace kestrin::devserver
