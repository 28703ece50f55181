// Where a PostgreSQL database is: the value of --database, postgresql://USER[:PASSWORD]@HOST
// [:PORT]/DBNAME, read into its parts.
#pragma once

#include <QString>
#include <optional>

namespace kestrin::devserver {

struct PostgresAddress {
    QString user;
    // Absent: the client library finds one itself (PGPASSWORD, ~/.pgpass), which keeps it off
    // the command line.
    std::optional<QString> password;
    QString host;
    int port = 5432;
    QString database;

    // The address without its password, for messages.
    QString display() const;
};

// Absent when `url` is not such an address; the user, password and database name may be
// percent-encoded.
std::optional<PostgresAddress> parsePostgresUrl(const QString& url);

}  // namespace kestrin::devserver
