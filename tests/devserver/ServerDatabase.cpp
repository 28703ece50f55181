// The PostgreSQL connection takes its password from PGPASSWORD, as the server does.
#include "ServerDatabase.h"

#include "DevServerProcess.h"
#include "storage/PostgresAddress.h"
#include "storage/StorageRecords.h"

namespace kestrin::testing {

// Opens a test's own connection to the database of a running server and reports database errors as
// text instead of exceptions. An empty URL leads to the SQLite file, a parsed one to PostgreSQL.
// Failures to open stay in error_, while run() returns its error to the caller and leaves error_
// alone.
ServerDatabase::ServerDatabase(const DevServerProcess& server) {
    const QString url = server.databaseUrl();
    const std::optional<devserver::PostgresAddress> address =
        url.isEmpty() ? std::nullopt : devserver::parsePostgresUrl(url);
    if (!url.isEmpty() && !address) error_ = QStringLiteral("not a database address: ") + url;
    // Created even for an address that did not parse, so database() and tables() have an object to
    // call; that connection is then left unopened.
    connection_ = std::make_unique<devserver::SqlConnection>(address ? QStringLiteral("QPSQL")
                                                                     : QStringLiteral("QSQLITE"));
    if (!error_.isEmpty()) return;
    try {
        connection_->open(
            [&](QSqlDatabase& db) {
                // No address means an empty URL here, since a malformed one has already returned
                // above.
                if (!address) {
                    db.setDatabaseName(server.databasePath());
                    return;
                }
                db.setHostName(address->host);
                db.setPort(address->port);
                db.setUserName(address->user);
                db.setDatabaseName(address->database);
            },
            url.isEmpty() ? server.databasePath() : address->display());
    } catch (const devserver::DatabaseError& error) {
        error_ = QString::fromStdString(error.what());
    }
}

QString ServerDatabase::run(const QString& sql, std::initializer_list<QVariant> values) {
    try {
        connection_->run(sql, values);
        return {};
    } catch (const devserver::DatabaseError& error) {
        return QString::fromStdString(error.what()) + QStringLiteral(" in ") + sql;
    }
}

}  // namespace kestrin::testing
