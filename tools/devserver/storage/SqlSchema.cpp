// Versions 1 to 3 were SQLite files only and kept their number in user_version; from
// version 4 on it is in the table schema_version, which every database can hold. The
// statements name column types by placeholder ({id}, {int}, {real}, {bytes}), which the
// dialect fills in.
#include "storage/SqlSchema.h"

#include <QDateTime>
#include <QStringList>
#include <array>
#include <string>

#include "storage/SqlConnection.h"
#include "storage/SqlDialect.h"
#include "storage/StorageRecords.h"

namespace kestrin::devserver {

namespace {

constexpr int kSchemaVersion = 11;

const char* const kVersionTable = "CREATE TABLE schema_version (version {int} NOT NULL)";

const char* const kSessionsTable[] = {
    "CREATE TABLE sessions ("
    " session_sha256 TEXT PRIMARY KEY,"
    " user_id {int} NOT NULL REFERENCES users(id),"
    " generation {int} NOT NULL,"
    " last_used_ms {int} NOT NULL)",
    "CREATE INDEX sessions_by_last_use ON sessions(last_used_ms)",
};

// One row for every stored save, in the order they were stored.
const char* const kAuditTable[] = {
    "CREATE TABLE audit ("
    " id {id},"
    " drawing_id {int} NOT NULL REFERENCES drawings(id),"
    " revision {int} NOT NULL,"
    " user_id {int} NOT NULL REFERENCES users(id),"
    " user_email TEXT NOT NULL,"
    " saved_at TEXT NOT NULL)",
    "CREATE INDEX audit_by_drawing ON audit(drawing_id, id)",
};

// Blueprint files: one row each, and on PostgreSQL their bytes in chunks of a fixed size
// (SqlStorage's), numbered from 0; on SQLite the bytes are files of the files folder.
const char* const kBlueprintTables[] = {
    "CREATE TABLE blueprint_files ("
    " id {id},"
    " name TEXT NOT NULL UNIQUE,"
    " size {int} NOT NULL,"
    " sha256 TEXT NOT NULL,"
    " created_at TEXT NOT NULL)",
    "CREATE TABLE blueprint_chunks ("
    " file_id {int} NOT NULL REFERENCES blueprint_files(id),"
    " seq {int} NOT NULL,"
    " data {bytes} NOT NULL,"
    " PRIMARY KEY (file_id, seq))",
};

// The revision of each drawing a session last fetched, which a save without a base revision
// (an older app's) is checked against; it goes with its session.
const char* const kSessionRevisionsTable =
    "CREATE TABLE session_revisions ("
    " session_sha256 TEXT NOT NULL REFERENCES sessions(session_sha256) ON DELETE CASCADE,"
    " drawing_id {int} NOT NULL,"
    " revision {int} NOT NULL,"
    " PRIMARY KEY (session_sha256, drawing_id))";

// Failed sign-ins in a row, by e-mail address ("email:…") and by client address ("peer:…"),
// so that every server on the database slows the same guesser down.
const char* const kSignInFailuresTables[] = {
    "CREATE TABLE sign_in_failures ("
    " key TEXT PRIMARY KEY,"
    " failures {int} NOT NULL,"
    " last_ms {int} NOT NULL)",
    "CREATE INDEX sign_in_failures_by_time ON sign_in_failures(last_ms)",
};

// What a sync asks for "since": one counter for the whole database, moved on by every write
// of a drawing, project or user, whose row then keeps the value it was moved to. A writer
// moves it in the transaction that writes the row, so its row lock orders the writers: any
// value read from it belongs to writes that are all committed.
const char* const kChangeCounter[] = {
    "CREATE TABLE change_counter (value {int} NOT NULL)",
    "INSERT INTO change_counter (value) VALUES (0)",
    "ALTER TABLE drawings ADD COLUMN change_seq {int} NOT NULL DEFAULT 0",
    "ALTER TABLE projects ADD COLUMN change_seq {int} NOT NULL DEFAULT 0",
    "ALTER TABLE users ADD COLUMN change_seq {int} NOT NULL DEFAULT 0",
    "CREATE INDEX drawings_by_change ON drawings(change_seq)",
    "CREATE INDEX projects_by_change ON projects(company_id, change_seq)",
};

// The blueprint revisions of each drawing, in the order they were issued (by id); the last
// one's file is the drawing's original_path.
const char* const kRevisionsTable[] = {
    "CREATE TABLE blueprint_revisions ("
    " id {id},"
    " drawing_id {int} NOT NULL REFERENCES drawings(id),"
    " label TEXT NOT NULL,"
    " original_path TEXT NOT NULL,"
    " issued_at TEXT NOT NULL,"
    " issued_by {int} REFERENCES users(id),"
    " issued_by_name TEXT)",
    "CREATE INDEX blueprint_revisions_by_drawing ON blueprint_revisions(drawing_id, id)",
};

// E-mail addresses are unique as lower-cased ASCII, the way both databases' lower() and the
// lookups compare them.
const char* const kSchema[] = {
    // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): each statement spans several lines
    "CREATE TABLE companies ("
    " id {id},"
    " name TEXT NOT NULL)",
    "CREATE TABLE users ("
    " id {id},"
    " company_id {int} NOT NULL REFERENCES companies(id),"
    " name TEXT NOT NULL,"
    " email TEXT NOT NULL,"
    " role TEXT NOT NULL,"
    " password_algorithm TEXT NOT NULL,"
    " password_iterations {int} NOT NULL,"
    " password_salt {bytes} NOT NULL,"
    " password_hash {bytes} NOT NULL,"
    " session_generation {int} NOT NULL DEFAULT 0,"
    " disabled {int} NOT NULL DEFAULT 0)",
    "CREATE UNIQUE INDEX users_by_email ON users(lower(email))",
    "CREATE TABLE remember_tokens ("
    " token_sha256 TEXT PRIMARY KEY,"
    " user_id {int} NOT NULL REFERENCES users(id),"
    " created_at TEXT NOT NULL,"
    " last_used_ms {int} NOT NULL DEFAULT 0,"
    " device_id TEXT)",
    "CREATE TABLE projects ("
    " id {id},"
    " company_id {int} NOT NULL REFERENCES companies(id),"
    " name TEXT NOT NULL)",
    "CREATE TABLE drawings ("
    " id {id},"
    " project_id {int} NOT NULL REFERENCES projects(id),"
    " name TEXT NOT NULL,"
    " original_path TEXT NOT NULL,"
    " annotated_path TEXT,"
    " scale_ratio {real},"
    " annotations_data TEXT,"
    " updated_by {int} REFERENCES users(id),"
    " updated_by_name TEXT,"
    " updated_at TEXT,"
    " revision {int} NOT NULL DEFAULT 0,"
    " removed_at TEXT)",
    "CREATE INDEX drawings_by_project ON drawings(project_id)",
    "CREATE INDEX projects_by_company ON projects(company_id)",
    kSessionsTable[0],
    kSessionsTable[1],
    kAuditTable[0],
    kAuditTable[1],
    kBlueprintTables[0],
    kBlueprintTables[1],
    kVersionTable,
    kSessionRevisionsTable,
    kSignInFailuresTables[0],
    kSignInFailuresTables[1],
    kChangeCounter[0],
    kChangeCounter[1],
    kChangeCounter[2],
    kChangeCounter[3],
    kChangeCounter[4],
    kChangeCounter[5],
    kChangeCounter[6],
    kRevisionsTable[0],
    kRevisionsTable[1],
};

// What takes a database of the version before `version` to `version`.
struct Upgrade {
    int version;
    void (*apply)(SqlConnection&, const SqlDialect&);
};

void runSchema(SqlConnection& db, const SqlDialect& dialect, const char* statement) {
    db.run(dialect.schema(QString::fromLatin1(statement)));
}

template <std::size_t N>
void runSchema(SqlConnection& db, const SqlDialect& dialect, const char* const (&statements)[N]) {
    for (const char* statement : statements) runSchema(db, dialect, statement);
}

const std::array<Upgrade, 10> kUpgrades{{
    // Version 1 counted no revisions: its drawings start at 0 like newly created ones.
    {2,
     [](SqlConnection& db, const SqlDialect&) {
         db.run(
             QStringLiteral("ALTER TABLE drawings ADD COLUMN revision INTEGER NOT NULL DEFAULT 0"));
     }},
    // Version 2 let sessions and tokens live for ever: its tokens start a fresh idle time.
    {3,
     [](SqlConnection& db, const SqlDialect&) {
         db.run(QStringLiteral(
             "ALTER TABLE users ADD COLUMN session_generation INTEGER NOT NULL DEFAULT 0"));
         db.run(QStringLiteral(
             "ALTER TABLE remember_tokens ADD COLUMN last_used_ms INTEGER NOT NULL DEFAULT 0"));
         db.run(QStringLiteral("UPDATE remember_tokens SET last_used_ms = ?"),
                {QVariant::fromValue(QDateTime::currentMSecsSinceEpoch())});
     }},
    {4,
     [](SqlConnection& db, const SqlDialect& dialect) { runSchema(db, dialect, kVersionTable); }},
    // Sessions were kept in each server's memory: they are in the database, so several
    // servers can share it.
    {5,
     [](SqlConnection& db, const SqlDialect& dialect) { runSchema(db, dialect, kSessionsTable); }},
    // Saves were not audited: the audit starts with the first save after the upgrade.
    {6, [](SqlConnection& db, const SqlDialect& dialect) { runSchema(db, dialect, kAuditTable); }},
    // Sign-ins named no device: the tokens of then belong to none.
    {7,
     [](SqlConnection& db, const SqlDialect&) {
         db.run(QStringLiteral("ALTER TABLE remember_tokens ADD COLUMN device_id TEXT"));
     }},
    // Accounts could not be disabled nor drawings removed, every user was an engineer, and
    // blueprint files were files of each server's own folder, where they stay readable.
    {8,
     [](SqlConnection& db, const SqlDialect& dialect) {
         runSchema(db, dialect, "ALTER TABLE users ADD COLUMN disabled {int} NOT NULL DEFAULT 0");
         db.run(
             QStringLiteral("UPDATE users SET role = 'engineer'"
                            " WHERE role NOT IN ('engineer', 'manager', 'admin')"));
         db.run(QStringLiteral("ALTER TABLE drawings ADD COLUMN removed_at TEXT"));
         runSchema(db, dialect, kBlueprintTables);
     }},
    // Saves without a base revision were stored over anything, and sign-in failures were
    // counted in each server's memory.
    {9,
     [](SqlConnection& db, const SqlDialect& dialect) {
         runSchema(db, dialect, kSessionRevisionsTable);
         runSchema(db, dialect, kSignInFailuresTables);
     }},
    // Syncs could only ask for everything: the rows of then count as changed before any
    // sync, so only a sync that asks for everything lists them.
    {10,
     [](SqlConnection& db, const SqlDialect& dialect) { runSchema(db, dialect, kChangeCounter); }},
    // Drawings had one blueprint each: it becomes their revision A, issued when they last
    // changed (or at the upgrade), by whoever changed them.
    {11,
     [](SqlConnection& db, const SqlDialect& dialect) {
         runSchema(db, dialect, kRevisionsTable);
         db.run(QStringLiteral(
                    "INSERT INTO blueprint_revisions (drawing_id, label, original_path, issued_at,"
                    " issued_by, issued_by_name)"
                    " SELECT id, 'A', original_path, COALESCE(updated_at, ?), updated_by,"
                    " updated_by_name FROM drawings ORDER BY id"),
                {QDateTime::currentDateTimeUtc().toString(Qt::ISODate)});
     }},
}};

// 0 for an empty database.
int storedVersion(SqlConnection& db, const SqlDialect& dialect) {
    const QStringList tables = db.tables();
    if (tables.contains(QStringLiteral("schema_version"))) {
        const QVariant version = db.single(QStringLiteral("SELECT version FROM schema_version"));
        if (!version.isValid()) throw DatabaseError("the table schema_version is empty");
        return version.toInt();
    }
    if (!tables.contains(QStringLiteral("users"))) return 0;
    if (dialect.legacyVersionQuery.isEmpty()) {
        throw DatabaseError("the database has tables but no schema version");
    }
    return db.single(dialect.legacyVersionQuery).toInt();
}

void recordVersion(SqlConnection& db) {
    db.run(QStringLiteral("DELETE FROM schema_version"));
    db.run(QStringLiteral("INSERT INTO schema_version (version) VALUES (?)"), {kSchemaVersion});
}

}  // namespace

void bringSchemaUpToDate(SqlConnection& db, const SqlDialect& dialect) {
    db.inTransaction([&db, &dialect] {
        if (!dialect.schemaLock.isEmpty()) db.run(dialect.schemaLock);
        const int current = storedVersion(db, dialect);
        if (current == kSchemaVersion) return;
        if (current < 0 || current > kSchemaVersion) {
            throw DatabaseError("database schema version " + std::to_string(current) +
                                " is not supported");
        }
        if (current == 0) {
            runSchema(db, dialect, kSchema);
        } else {
            for (const Upgrade& upgrade : kUpgrades) {
                if (upgrade.version > current) upgrade.apply(db, dialect);
            }
        }
        recordVersion(db);
    });
}

}  // namespace kestrin::devserver
