/*
 * Derives the SQLite file, the files folder and the uploads folder from one data directory and
 * chooses the database: a set PostgreSQL address wins, even when a SQLite file exists. Either way
 * open() hands over the same local files folder.
 */
#include "storage/StorageLocation.h"

#include <QDir>
#include <QFileInfo>

#include "storage/SqlStorage.h"

namespace kestrin::devserver {

QString StorageLocation::sqliteFile() const {
    return QDir(dataDir).filePath(QStringLiteral("kestrin.sqlite"));
}

QString StorageLocation::filesDir() const {
    return QDir(dataDir).filePath(QStringLiteral("files"));
}

QString StorageLocation::uploadsDir() const {
    return QDir(dataDir).filePath(QStringLiteral("uploads"));
}

bool StorageLocation::hasDatabase() const {
    return postgres || QFileInfo::exists(sqliteFile());
}

std::unique_ptr<ServerStorage> StorageLocation::open() const {
    if (postgres) return SqlStorage::openPostgres(*postgres, filesDir());
    return SqlStorage::openSqlite(sqliteFile(), filesDir());
}

}  // namespace kestrin::devserver
