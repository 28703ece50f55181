// SQLite through Qt SQL. Drawings belong to projects and projects to companies; every read of
// company data takes the company id, so one company's session cannot reach another's rows.
#include "DevDatabase.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <atomic>

namespace kestrin::devserver {

namespace {

// Stored in the file as SQLite's user_version, which open() compares with this number to create,
// upgrade or refuse. A change to kSchema needs a higher number here and a matching step in
// upgradeSchema(), so that new and upgraded files end up with the same columns.
constexpr int kSchemaVersion = 3;

// createSchema() runs these one at a time and in order. The NOCASE collation on email also applies
// to every "email = ?" comparison, so "Ann@x" and "ann@x" are one user, and adding the second
// fails on the UNIQUE constraint.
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
};

// The order of these columns is a contract with drawingFromRow(), which reads them by position, 0
// to 11. Callers append their own WHERE clause; the join makes p.company_id available to it.
const QString kDrawingColumns = QStringLiteral(
    "SELECT d.id, d.project_id, p.name, d.name, d.original_path, d.annotated_path,"
    " d.scale_ratio, CAST(d.annotations_data AS BLOB), d.updated_by, d.updated_by_name,"
    " d.updated_at,"
    " d.revision FROM drawings d JOIN projects p ON p.id = d.project_id");

// NULL becomes an empty string here, so this suits columns declared NOT NULL; nullable ones go
// through optionalText(), which keeps NULL apart from an empty text.
std::string text(const QVariant& value) {
    return value.toString().toStdString();
}

std::optional<std::string> optionalText(const QVariant& value) {
    if (value.isNull()) return std::nullopt;
    return text(value);
}

// An invalid QVariant is bound as SQL NULL, the counterpart of optionalText() when reading.
QVariant orNull(const std::optional<std::string>& value) {
    return value ? QVariant(QString::fromStdString(*value)) : QVariant();
}

// Needs a query already moved onto a row, whose first five columns are id, company_id, name, email
// and role. Further columns may follow, as the password columns do in userByEmail().
User userFromRow(const QSqlQuery& row) {
    User user;
    user.id = row.value(0).toLongLong();
    user.companyId = row.value(1).toLongLong();
    user.name = text(row.value(2));
    user.email = text(row.value(3));
    user.role = text(row.value(4));
    return user;
}

// Reads a row selected with kDrawingColumns. The local id is derived from the row id, so drawing
// 42 becomes "srv_42".
StoredDrawing drawingFromRow(const QSqlQuery& row) {
    StoredDrawing stored;
    DrawingRecord& drawing = stored.record;
    drawing.id = row.value(0).toLongLong();
    drawing.localId = "srv_" + std::to_string(drawing.id);
    drawing.projectId = row.value(1).toLongLong();
    drawing.projectName = text(row.value(2));
    drawing.name = text(row.value(3));
    drawing.originalPath = text(row.value(4));
    drawing.annotatedPath = optionalText(row.value(5));
    if (!row.value(6).isNull()) drawing.scaleRatio = row.value(6).toDouble();
    if (!row.value(7).isNull()) drawing.annotationsData = row.value(7).toByteArray().toStdString();
    if (!row.value(8).isNull()) drawing.updatedBy = row.value(8).toLongLong();
    drawing.updatedByName = optionalText(row.value(9));
    drawing.updatedAt = optionalText(row.value(10));
    stored.revision = row.value(11).toLongLong();
    return stored;
}

// A document is bound as bytes and cast to text in SQL: text bound as text passes SQLite's
// UTF-16 conversion, which turns U+FFFE and U+FFFF into U+FFFD. It is read back cast to bytes
// for the same reason.
QVariant documentOrNull(const std::optional<std::string>& document) {
    return document ? QVariant(QByteArray::fromStdString(*document)) : QVariant();
}

// On platforms where std::int64_t is long, QVariant has no constructor that fits it exactly; the
// cast to qint64 picks the 64-bit integer type that Qt SQL binds.
QVariant integer(std::int64_t value) {
    return QVariant::fromValue(static_cast<qint64>(value));
}

}  // namespace

// Qt keeps connections in a process-wide registry by name, and adding a name again replaces the
// earlier connection. The counter gives each object its own name, starting with
// "kestrin-devserver-0", and being atomic it allows objects to be made on several threads.
DevDatabase::DevDatabase() {
    static std::atomic<int> counter{0};
    connectionName_ = QStringLiteral("kestrin-devserver-%1").arg(counter++);
}

DevDatabase::~DevDatabase() {
    if (!opened_) return;
    {
        // This handle lives in its own block because removeDatabase() needs every QSqlDatabase
        // copy of the connection to be gone; otherwise Qt warns that it is still in use. The false
        // argument keeps the lookup from opening the connection.
        QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName_);
}

void DevDatabase::open(const QString& filePath) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
    // Set as soon as the name is registered, before the file is opened, so the destructor also
    // removes the connection when a later step of open() throws.
    opened_ = true;
    db.setDatabaseName(filePath);
    if (!db.open()) {
        throw DatabaseError("cannot open " + filePath.toStdString() + ": " +
                            db.lastError().text().toStdString());
    }
    run(QStringLiteral("PRAGMA foreign_keys = ON"));
    // A second reader (a test, the sqlite3 shell) waits briefly instead of failing at once.
    run(QStringLiteral("PRAGMA busy_timeout = 5000"));
    QSqlQuery version = run(QStringLiteral("PRAGMA user_version"));
    const int current = version.next() ? version.value(0).toInt() : 0;
    // A newly created SQLite file reports version 0, which is taken to mean that it has no tables
    // yet.
    if (current == 0) {
        createSchema();
    } else if (current > 0 && current < kSchemaVersion) {
        upgradeSchema(current);
    } else if (current != kSchemaVersion) {
        // Reached for a version above kSchemaVersion, such as 4, or a negative one. Nothing in the
        // schema has been changed at this point.
        throw DatabaseError("database schema version " + std::to_string(current) +
                            " is not supported");
    }
}

// The version number is written in the same transaction as the tables. If a statement fails, the
// file stays at version 0 without tables, and the next open() starts over.
void DevDatabase::createSchema() {
    beginTransaction();
    try {
        for (const char* statement : kSchema) run(QString::fromLatin1(statement));
        run(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion));
        commit();
    } catch (...) {
        rollback();
        throw;
    }
}

// The steps build on each other: a file at version 1 runs both blocks, one at version 2 only the
// second. All of them share one transaction with the new version number, so a failure leaves the
// file at its old version and columns.
void DevDatabase::upgradeSchema(int fromVersion) {
    beginTransaction();
    try {
        // Version 1 counted no revisions: its drawings start at 0 like newly created ones.
        if (fromVersion < 2) {
            run(QStringLiteral(
                "ALTER TABLE drawings ADD COLUMN revision INTEGER NOT NULL DEFAULT 0"));
        }
        // Version 2 let sessions and tokens live for ever: its tokens start a fresh idle time.
        if (fromVersion < 3) {
            run(
                QStringLiteral("ALTER TABLE users ADD COLUMN"
                               " session_generation INTEGER NOT NULL DEFAULT 0"));
            run(
                QStringLiteral("ALTER TABLE remember_tokens ADD COLUMN"
                               " last_used_ms INTEGER NOT NULL DEFAULT 0"));
            // The new column's default of 0 would mean last used in 1970, and useRememberToken()
            // would then treat the existing tokens as long expired and delete them.
            run(QStringLiteral("UPDATE remember_tokens SET last_used_ms = ?"),
                {QVariant::fromValue(QDateTime::currentMSecsSinceEpoch())});
        }
        run(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion));
        commit();
    } catch (...) {
        rollback();
        throw;
    }
}

// Binds the values to the question marks by position, so their order must follow the SQL text. The
// returned query stands before its first row: callers must call next() before reading a value.
QSqlQuery DevDatabase::run(const QString& sql, std::initializer_list<QVariant> values) {
    QSqlQuery query(QSqlDatabase::database(connectionName_, false));
    if (!query.prepare(sql)) {
        throw DatabaseError("prepare failed: " + query.lastError().text().toStdString());
    }
    for (const QVariant& value : values) query.addBindValue(value);
    if (!query.exec()) {
        throw DatabaseError("query failed: " + query.lastError().text().toStdString());
    }
    return query;
}

bool DevDatabase::hasUsers() {
    QSqlQuery query = run(QStringLiteral("SELECT EXISTS (SELECT 1 FROM users)"));
    return query.next() && query.value(0).toBool();
}

// The first five columns are laid out for userFromRow(); the password fields follow at positions 5
// to 8 and must stay behind them.
std::optional<UserWithPassword> DevDatabase::userByEmail(const QString& email) {
    QSqlQuery query = run(QStringLiteral("SELECT id, company_id, name, email, role,"
                                         " password_algorithm, password_iterations,"
                                         " password_salt, password_hash"
                                         " FROM users WHERE email = ?"),
                          {email});
    if (!query.next()) return std::nullopt;
    UserWithPassword out;
    out.user = userFromRow(query);
    out.password.algorithm = query.value(5).toString();
    out.password.iterations = query.value(6).toInt();
    out.password.salt = query.value(7).toByteArray();
    out.password.hash = query.value(8).toByteArray();
    return out;
}

std::optional<User> DevDatabase::userById(std::int64_t id) {
    QSqlQuery query =
        run(QStringLiteral("SELECT id, company_id, name, email, role FROM users WHERE id = ?"),
            {QVariant::fromValue(static_cast<qint64>(id))});
    if (!query.next()) return std::nullopt;
    return userFromRow(query);
}

std::vector<User> DevDatabase::usersOfCompany(std::int64_t companyId) {
    QSqlQuery query = run(QStringLiteral("SELECT id, company_id, name, email, role FROM users"
                                         " WHERE company_id = ? ORDER BY id"),
                          {QVariant::fromValue(static_cast<qint64>(companyId))});
    std::vector<User> out;
    while (query.next()) out.push_back(userFromRow(query));
    return out;
}

// The hash is the table's primary key, so storing the same one twice throws DatabaseError.
void DevDatabase::addRememberToken(std::int64_t userId, const QByteArray& tokenHash, qint64 nowMs) {
    run(QStringLiteral("INSERT INTO remember_tokens (token_sha256, user_id, last_used_ms)"
                       " VALUES (?, ?, ?)"),
        {QString::fromLatin1(tokenHash), integer(userId), QVariant::fromValue(nowMs)});
}

// The limit itself still counts as valid: with idleMs 1000 and a last use at 5000, a use at 6000
// succeeds and moves the last use to 6000, while one at 6001 deletes the token and returns
// nothing.
std::optional<std::int64_t> DevDatabase::useRememberToken(const QByteArray& tokenHash, qint64 nowMs,
                                                          qint64 idleMs) {
    const QVariant hash = QString::fromLatin1(tokenHash);
    QSqlQuery query = run(
        QStringLiteral("SELECT user_id, last_used_ms FROM remember_tokens WHERE token_sha256 = ?"),
        {hash});
    if (!query.next()) return std::nullopt;
    const std::int64_t userId = query.value(0).toLongLong();
    const qint64 lastUsed = query.value(1).toLongLong();
    // Ends the SELECT before the DELETE or UPDATE below writes to the same table, so no read
    // statement stays open on it.
    query.finish();
    if (nowMs - lastUsed > idleMs) {
        run(QStringLiteral("DELETE FROM remember_tokens WHERE token_sha256 = ?"), {hash});
        return std::nullopt;
    }
    run(QStringLiteral("UPDATE remember_tokens SET last_used_ms = ? WHERE token_sha256 = ?"),
        {QVariant::fromValue(nowMs), hash});
    return userId;
}

// Generations start at 0 and revokeSessions() only raises them, so -1 matches no generation a
// session can have begun in.
std::int64_t DevDatabase::sessionGeneration(std::int64_t userId) {
    QSqlQuery query =
        run(QStringLiteral("SELECT session_generation FROM users WHERE id = ?"), {integer(userId)});
    return query.next() ? query.value(0).toLongLong() : -1;
}

// Raising the generation invalidates running sessions, and deleting the tokens stops them from
// signing in again. One transaction covers both, so neither happens without the other.
std::optional<int> DevDatabase::revokeSessions(const QString& email) {
    beginTransaction();
    try {
        const QSqlQuery ended =
            run(QStringLiteral("UPDATE users SET session_generation = session_generation + 1"
                               " WHERE email = ?"),
                {email});
        // Addresses are unique, so the update touches one row or none. With none, the transaction
        // begun above must still be ended before returning.
        if (ended.numRowsAffected() != 1) {
            rollback();
            return std::nullopt;
        }
        const QSqlQuery tokens = run(QStringLiteral("DELETE FROM remember_tokens WHERE user_id ="
                                                    " (SELECT id FROM users WHERE email = ?)"),
                                     {email});
        const int count = tokens.numRowsAffected();
        commit();
        // A result of 0 means that the user exists but had no remembered tokens, which differs
        // from the absent result above.
        return count;
    } catch (...) {
        rollback();
        throw;
    }
}

std::vector<Project> DevDatabase::projectsOfCompany(std::int64_t companyId) {
    QSqlQuery query =
        run(QStringLiteral(
                "SELECT id, name, company_id FROM projects WHERE company_id = ? ORDER BY id"),
            {QVariant::fromValue(static_cast<qint64>(companyId))});
    std::vector<Project> out;
    while (query.next()) {
        Project project;
        project.id = query.value(0).toLongLong();
        project.name = text(query.value(1));
        project.companyId = query.value(2).toLongLong();
        out.push_back(project);
    }
    return out;
}

std::vector<StoredDrawing> DevDatabase::drawingsOfCompany(std::int64_t companyId) {
    QSqlQuery query = run(kDrawingColumns + QStringLiteral(" WHERE p.company_id = ? ORDER BY d.id"),
                          {QVariant::fromValue(static_cast<qint64>(companyId))});
    std::vector<StoredDrawing> out;
    while (query.next()) out.push_back(drawingFromRow(query));
    return out;
}

std::optional<StoredDrawing> DevDatabase::drawingOfCompany(std::int64_t drawingId,
                                                           std::int64_t companyId) {
    QSqlQuery query = run(kDrawingColumns + QStringLiteral(" WHERE d.id = ? AND p.company_id = ?"),
                          {QVariant::fromValue(static_cast<qint64>(drawingId)),
                           QVariant::fromValue(static_cast<qint64>(companyId))});
    if (!query.next()) return std::nullopt;
    return drawingFromRow(query);
}

// Both stored spellings are compared exactly, including case: "plan.pdf" matches "files/plan.pdf"
// and "/files/plan.pdf", but not "files/Plan.pdf".
bool DevDatabase::companyHasBlueprint(std::int64_t companyId, const QString& fileName) {
    // Only the original path counts: the annotated path is written by the phones.
    QSqlQuery query = run(QStringLiteral("SELECT EXISTS (SELECT 1 FROM drawings d"
                                         " JOIN projects p ON p.id = d.project_id"
                                         " WHERE p.company_id = ? AND d.original_path IN (?, ?))"),
                          {integer(companyId), QStringLiteral("files/") + fileName,
                           QStringLiteral("/files/") + fileName});
    return query.next() && query.value(0).toBool();
}

// With the drawing at revision 4, a save based on 4 is stored and returns revision 5. One based on
// 3 changes no row, but the drawing is found, so the result is a conflict carrying revision 4. For
// another company's drawing both steps find nothing and the outcome stays notFound.
AnnotationSaveResult DevDatabase::saveAnnotations(const AnnotationSave& save) {
    // Bound twice below: as NULL it makes "? IS NULL" true, so a save without a base revision is
    // stored whatever the current revision is.
    const QVariant baseRevision = save.baseRevision ? integer(*save.baseRevision) : QVariant();
    // The transaction only makes the answer (the drawing read back) match what the update
    // decided; the update alone already checks and writes in one step.
    beginTransaction();
    try {
        bool stored = false;
        {
            // COALESCE keeps the stored path or scale when NULL is bound, so a save can replace
            // these two but not clear them. The surrounding block destroys the update statement
            // before the drawing is read back.
            const QSqlQuery update =
                run(QStringLiteral("UPDATE drawings SET annotations_data = CAST(? AS TEXT),"
                                   " annotated_path = COALESCE(?, annotated_path),"
                                   " scale_ratio = COALESCE(?, scale_ratio),"
                                   " updated_by = ?, updated_by_name = ?, updated_at = ?,"
                                   " revision = revision + 1"
                                   " WHERE id = ? AND project_id IN"
                                   " (SELECT id FROM projects WHERE company_id = ?)"
                                   " AND (? IS NULL OR revision = ?)"),
                    {save.annotationsData,
                     save.annotatedPath ? QVariant(*save.annotatedPath) : QVariant(),
                     save.scaleRatio ? QVariant(*save.scaleRatio) : QVariant(),
                     integer(save.updatedBy), save.updatedByName, save.updatedAt,
                     integer(save.drawingId), integer(save.companyId), baseRevision, baseRevision});
            stored = update.numRowsAffected() == 1;
        }
        AnnotationSaveResult result;
        // Must run after the update and before the commit: it then sees the raised revision of
        // this save, or the row that stood in its way.
        result.drawing = drawingOfCompany(save.drawingId, save.companyId);
        commit();
        if (stored) {
            result.outcome = AnnotationSaveResult::Outcome::saved;
        } else if (result.drawing) {
            result.outcome = AnnotationSaveResult::Outcome::conflict;
        }
        return result;
    } catch (...) {
        rollback();
        throw;
    }
}

// The id column is an INTEGER PRIMARY KEY, SQLite's own row id, so lastInsertId() is the new
// company's id. The other add methods rely on the same.
std::int64_t DevDatabase::addCompany(const QString& name) {
    return run(QStringLiteral("INSERT INTO companies (name) VALUES (?)"), {name})
        .lastInsertId()
        .toLongLong();
}

// Throws when the address is already taken, also in different letter case, or when the company
// does not exist.
std::int64_t DevDatabase::addUser(std::int64_t companyId, const QString& name, const QString& email,
                                  const QString& role, const PasswordHash& password) {
    return run(QStringLiteral("INSERT INTO users (company_id, name, email, role,"
                              " password_algorithm, password_iterations, password_salt,"
                              " password_hash) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
               {QVariant::fromValue(static_cast<qint64>(companyId)), name, email, role,
                password.algorithm, password.iterations, password.salt, password.hash})
        .lastInsertId()
        .toLongLong();
}

std::int64_t DevDatabase::addProject(std::int64_t companyId, const QString& name) {
    return run(QStringLiteral("INSERT INTO projects (company_id, name) VALUES (?, ?)"),
               {QVariant::fromValue(static_cast<qint64>(companyId)), name})
        .lastInsertId()
        .toLongLong();
}

// The record's own id, localId and projectName are not used: the database assigns the id, which is
// returned, and the revision starts at its default of 0. The project must exist, and so must the
// user in updatedBy when one is set.
std::int64_t DevDatabase::addDrawing(const DrawingRecord& drawing) {
    return run(QStringLiteral("INSERT INTO drawings (project_id, name, original_path,"
                              " annotated_path, scale_ratio, annotations_data, updated_by,"
                              " updated_by_name, updated_at)"
                              " VALUES (?, ?, ?, ?, ?, CAST(? AS TEXT), ?, ?, ?)"),
               {QVariant::fromValue(static_cast<qint64>(drawing.projectId)),
                QString::fromStdString(drawing.name), QString::fromStdString(drawing.originalPath),
                orNull(drawing.annotatedPath),
                drawing.scaleRatio ? QVariant(*drawing.scaleRatio) : QVariant(),
                documentOrNull(drawing.annotationsData),
                drawing.updatedBy ? QVariant::fromValue(static_cast<qint64>(*drawing.updatedBy))
                                  : QVariant(),
                orNull(drawing.updatedByName), orNull(drawing.updatedAt)})
        .lastInsertId()
        .toLongLong();
}

// SQLite transactions do not nest, so a second begin throws. Methods that begin their own, such as
// saveAnnotations() and revokeSessions(), must not be called between beginTransaction() and
// commit(). They begin outside their try block, so a failed begin does not roll back a transaction
// that was already running.
void DevDatabase::beginTransaction() {
    if (!QSqlDatabase::database(connectionName_, false).transaction()) {
        throw DatabaseError("cannot begin a transaction");
    }
}

// Throws on failure, so the methods above reach their catch block and roll back instead of
// reporting success.
void DevDatabase::commit() {
    if (!QSqlDatabase::database(connectionName_, false).commit()) {
        throw DatabaseError("cannot commit");
    }
}

// The result is not checked, so a failing rollback does not replace the exception that the catch
// blocks rethrow.
void DevDatabase::rollback() {
    QSqlDatabase::database(connectionName_, false).rollback();
}

}  // namespace kestrin::devserver
