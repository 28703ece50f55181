// Where a server's data lives: the folder of --data (its SQLite file, its files folder, the
// uploads being received) and, with --database, the PostgreSQL database instead of the file.
// The server, its one-shot commands and its upload workers open the storage from here.
#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "storage/PostgresAddress.h"

namespace kestrin::devserver {

class ServerStorage;

struct StorageLocation {
    QString dataDir;
    std::optional<PostgresAddress> postgres;

    QString sqliteFile() const;  // DIR/kestrin.sqlite
    QString filesDir() const;    // DIR/files
    QString uploadsDir() const;  // DIR/uploads: bodies of uploads while they arrive
    // Whether there is a database to open: always with PostgreSQL, else when the SQLite file
    // exists.
    bool hasDatabase() const;
    // Opens (and creates, for SQLite) the database and brings it up to date; throws
    // DatabaseError.
    std::unique_ptr<ServerStorage> open() const;
};

}  // namespace kestrin::devserver
