// Whether a failed statement failed because the connection to the database is gone (the
// database ended it, restarted, failed over, or the network broke), as opposed to a fault of
// the statement itself. Only a PostgreSQL connection can be lost; a SQLite file cannot.
#pragma once

#include <QSqlDatabase>
#include <QSqlError>

namespace kestrin::devserver {

bool connectionLost(const QSqlDatabase& db, const QSqlError& error);

}  // namespace kestrin::devserver
