// Versions 1 to 3 kept their number in SQLite's user_version; from version 4 on it is in
// the table schema_version, which every database can hold.
#include "SqlSchema.h"

#include <QDateTime>
#include <QStringList>
#include <array>
#include <string>

#include "SqlConnection.h"
#include "StorageRecords.h"

namespace kestrin::devserver {

namespace {

constexpr int kSchemaVersion = 4;

const char* const kSchema[] = {
    "CREATE TABLE companies ("
    " id INTEGER PRIMARY KEY,"
    " name TEXT NOT NULL)",
    "CREATE TABLE users ("
    " id INTEGER PRIMARY KEY,"
    " company_id INTEGER NOT NULL REFERENCES companies(id),"
    " name TEXT NOT NULL,"
    " email TEXT NOT NULL UNIQUE COLLATE NOCASE,"
    " role TEXT NOT NULL,"
    " password_algorithm TEXT NOT NULL,"
    " password_iterations INTEGER NOT NULL,"
    " password_salt BLOB NOT NULL,"
    " password_hash BLOB NOT NULL,"
    " session_generation INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE remember_tokens ("
    " token_sha256 TEXT PRIMARY KEY,"
    " user_id INTEGER NOT NULL REFERENCES users(id),"
    " created_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%SZ', 'now')),"
    " last_used_ms INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE projects ("
    " id INTEGER PRIMARY KEY,"
    " company_id INTEGER NOT NULL REFERENCES companies(id),"
    " name TEXT NOT NULL)",
    "CREATE TABLE drawings ("
    " id INTEGER PRIMARY KEY,"
    " project_id INTEGER NOT NULL REFERENCES projects(id),"
    " name TEXT NOT NULL,"
    " original_path TEXT NOT NULL,"
    " annotated_path TEXT,"
    " scale_ratio REAL,"
    " annotations_data TEXT,"
    " updated_by INTEGER REFERENCES users(id),"
    " updated_by_name TEXT,"
    " updated_at TEXT,"
    " revision INTEGER NOT NULL DEFAULT 0)",
    "CREATE INDEX drawings_by_project ON drawings(project_id)",
    "CREATE INDEX projects_by_company ON projects(company_id)",
    "CREATE TABLE schema_version (version INTEGER NOT NULL)",
};

// What takes a database of the version before `version` to `version`.
struct Upgrade {
    int version;
    void (*apply)(SqlConnection&);
};

const std::array<Upgrade, 3> kUpgrades{{
    // Version 1 counted no revisions: its drawings start at 0 like newly created ones.
    {2,
     [](SqlConnection& db) {
         db.run(
             QStringLiteral("ALTER TABLE drawings ADD COLUMN revision INTEGER NOT NULL DEFAULT 0"));
     }},
    // Version 2 let sessions and tokens live for ever: its tokens start a fresh idle time.
    {3,
     [](SqlConnection& db) {
         db.run(QStringLiteral(
             "ALTER TABLE users ADD COLUMN session_generation INTEGER NOT NULL DEFAULT 0"));
         db.run(QStringLiteral(
             "ALTER TABLE remember_tokens ADD COLUMN last_used_ms INTEGER NOT NULL DEFAULT 0"));
         db.run(QStringLiteral("UPDATE remember_tokens SET last_used_ms = ?"),
                {QVariant::fromValue(QDateTime::currentMSecsSinceEpoch())});
     }},
    {4,
     [](SqlConnection& db) {
         db.run(QStringLiteral("CREATE TABLE schema_version (version INTEGER NOT NULL)"));
     }},
}};

// 0 for an empty database.
int storedVersion(SqlConnection& db) {
    const QStringList tables = db.tables();
    if (tables.contains(QStringLiteral("schema_version"))) {
        const QVariant version = db.single(QStringLiteral("SELECT version FROM schema_version"));
        if (!version.isValid()) throw DatabaseError("the table schema_version is empty");
        return version.toInt();
    }
    if (!tables.contains(QStringLiteral("users"))) return 0;
    return db.single(QStringLiteral("PRAGMA user_version")).toInt();
}

void recordVersion(SqlConnection& db) {
    db.run(QStringLiteral("DELETE FROM schema_version"));
    db.run(QStringLiteral("INSERT INTO schema_version (version) VALUES (?)"), {kSchemaVersion});
}

}  // namespace

void bringSchemaUpToDate(SqlConnection& db) {
    db.inTransaction([&db] {
        const int current = storedVersion(db);
        if (current == kSchemaVersion) return;
        if (current < 0 || current > kSchemaVersion) {
            throw DatabaseError("database schema version " + std::to_string(current) +
                                " is not supported");
        }
        if (current == 0) {
            for (const char* statement : kSchema) db.run(QString::fromLatin1(statement));
        } else {
            for (const Upgrade& upgrade : kUpgrades) {
                if (upgrade.version > current) upgrade.apply(db);
            }
        }
        recordVersion(db);
    });
}

}  // namespace kestrin::devserver
