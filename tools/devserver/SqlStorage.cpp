// Drawings belong to projects and projects to companies; every read of company data takes the
// company id, so one company's session cannot reach another's rows.
#include "SqlStorage.h"

#include <QDateTime>
#include <QSqlQuery>

#include "SqlConnection.h"
#include "SqlSchema.h"

namespace kestrin::devserver {

namespace {

const QString kDrawingColumns = QStringLiteral(
    "SELECT d.id, d.project_id, p.name, d.name, d.original_path, d.annotated_path,"
    " d.scale_ratio, CAST(d.annotations_data AS BLOB), d.updated_by, d.updated_by_name,"
    " d.updated_at,"
    " d.revision FROM drawings d JOIN projects p ON p.id = d.project_id");

std::string text(const QVariant& value) {
    return value.toString().toStdString();
}

std::optional<std::string> optionalText(const QVariant& value) {
    if (value.isNull()) return std::nullopt;
    return text(value);
}

QVariant orNull(const std::optional<std::string>& value) {
    return value ? QVariant(QString::fromStdString(*value)) : QVariant();
}

User userFromRow(const QSqlQuery& row) {
    User user;
    user.id = row.value(0).toLongLong();
    user.companyId = row.value(1).toLongLong();
    user.name = text(row.value(2));
    user.email = text(row.value(3));
    user.role = text(row.value(4));
    return user;
}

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

QVariant integer(std::int64_t value) {
    return QVariant::fromValue(static_cast<qint64>(value));
}

}  // namespace

std::unique_ptr<SqlStorage> SqlStorage::openSqlite(const QString& filePath) {
    auto connection = std::make_unique<SqlConnection>(QStringLiteral("QSQLITE"));
    connection->open([&filePath](QSqlDatabase& db) { db.setDatabaseName(filePath); }, filePath);
    connection->run(QStringLiteral("PRAGMA foreign_keys = ON"));
    // A second reader (a test, the sqlite3 shell) waits briefly instead of failing at once.
    connection->run(QStringLiteral("PRAGMA busy_timeout = 5000"));
    bringSchemaUpToDate(*connection);
    return std::unique_ptr<SqlStorage>(new SqlStorage(std::move(connection)));
}

SqlStorage::SqlStorage(std::unique_ptr<SqlConnection> connection) : db_(std::move(connection)) {}

SqlStorage::~SqlStorage() = default;

std::int64_t SqlStorage::insert(const QString& sql, std::initializer_list<QVariant> values) {
    const QVariant id = db_->single(sql, values);
    if (!id.isValid()) throw DatabaseError("an insert returned no id");
    return id.toLongLong();
}

bool SqlStorage::hasUsers() {
    return db_->single(QStringLiteral("SELECT EXISTS (SELECT 1 FROM users)")).toBool();
}

std::optional<UserWithPassword> SqlStorage::userByEmail(const QString& email) {
    QSqlQuery query = db_->run(QStringLiteral("SELECT id, company_id, name, email, role,"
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

std::optional<User> SqlStorage::userById(std::int64_t id) {
    QSqlQuery query =
        db_->run(QStringLiteral("SELECT id, company_id, name, email, role FROM users WHERE id = ?"),
                 {integer(id)});
    if (!query.next()) return std::nullopt;
    return userFromRow(query);
}

std::vector<User> SqlStorage::usersOfCompany(std::int64_t companyId) {
    QSqlQuery query = db_->run(QStringLiteral("SELECT id, company_id, name, email, role FROM users"
                                              " WHERE company_id = ? ORDER BY id"),
                               {integer(companyId)});
    std::vector<User> out;
    while (query.next()) out.push_back(userFromRow(query));
    return out;
}

void SqlStorage::addRememberToken(std::int64_t userId, const QByteArray& tokenHash, qint64 nowMs) {
    db_->run(QStringLiteral("INSERT INTO remember_tokens (token_sha256, user_id, last_used_ms)"
                            " VALUES (?, ?, ?)"),
             {QString::fromLatin1(tokenHash), integer(userId), QVariant::fromValue(nowMs)});
}

std::optional<std::int64_t> SqlStorage::useRememberToken(const QByteArray& tokenHash, qint64 nowMs,
                                                         qint64 idleMs) {
    const QVariant hash = QString::fromLatin1(tokenHash);
    QSqlQuery query = db_->run(
        QStringLiteral("SELECT user_id, last_used_ms FROM remember_tokens WHERE token_sha256 = ?"),
        {hash});
    if (!query.next()) return std::nullopt;
    const std::int64_t userId = query.value(0).toLongLong();
    const qint64 lastUsed = query.value(1).toLongLong();
    query.finish();
    if (nowMs - lastUsed > idleMs) {
        db_->run(QStringLiteral("DELETE FROM remember_tokens WHERE token_sha256 = ?"), {hash});
        return std::nullopt;
    }
    db_->run(QStringLiteral("UPDATE remember_tokens SET last_used_ms = ? WHERE token_sha256 = ?"),
             {QVariant::fromValue(nowMs), hash});
    return userId;
}

std::int64_t SqlStorage::sessionGeneration(std::int64_t userId) {
    const QVariant generation = db_->single(
        QStringLiteral("SELECT session_generation FROM users WHERE id = ?"), {integer(userId)});
    return generation.isValid() ? generation.toLongLong() : -1;
}

std::optional<int> SqlStorage::revokeSessions(const QString& email) {
    std::optional<int> tokens;
    db_->inTransaction([&] {
        const int users = db_->change(
            QStringLiteral("UPDATE users SET session_generation = session_generation + 1"
                           " WHERE email = ?"),
            {email});
        if (users != 1) return;
        tokens = db_->change(QStringLiteral("DELETE FROM remember_tokens WHERE user_id ="
                                            " (SELECT id FROM users WHERE email = ?)"),
                             {email});
    });
    return tokens;
}

std::vector<Project> SqlStorage::projectsOfCompany(std::int64_t companyId) {
    QSqlQuery query =
        db_->run(QStringLiteral(
                     "SELECT id, name, company_id FROM projects WHERE company_id = ? ORDER BY id"),
                 {integer(companyId)});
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

std::vector<StoredDrawing> SqlStorage::drawingsOfCompany(std::int64_t companyId) {
    QSqlQuery query =
        db_->run(kDrawingColumns + QStringLiteral(" WHERE p.company_id = ? ORDER BY d.id"),
                 {integer(companyId)});
    std::vector<StoredDrawing> out;
    while (query.next()) out.push_back(drawingFromRow(query));
    return out;
}

std::optional<StoredDrawing> SqlStorage::drawingOfCompany(std::int64_t drawingId,
                                                          std::int64_t companyId) {
    QSqlQuery query =
        db_->run(kDrawingColumns + QStringLiteral(" WHERE d.id = ? AND p.company_id = ?"),
                 {integer(drawingId), integer(companyId)});
    if (!query.next()) return std::nullopt;
    return drawingFromRow(query);
}

bool SqlStorage::companyHasBlueprint(std::int64_t companyId, const QString& fileName) {
    // Only the original path counts: the annotated path is written by the phones.
    return db_
        ->single(QStringLiteral("SELECT EXISTS (SELECT 1 FROM drawings d"
                                " JOIN projects p ON p.id = d.project_id"
                                " WHERE p.company_id = ? AND d.original_path IN (?, ?))"),
                 {integer(companyId), QStringLiteral("files/") + fileName,
                  QStringLiteral("/files/") + fileName})
        .toBool();
}

AnnotationSaveResult SqlStorage::saveAnnotations(const AnnotationSave& save) {
    const QVariant baseRevision = save.baseRevision ? integer(*save.baseRevision) : QVariant();
    AnnotationSaveResult result;
    // The transaction only makes the answer (the drawing read back) match what the update
    // decided; the update alone already checks and writes in one step.
    db_->inTransaction([&] {
        const int stored = db_->change(
            QStringLiteral("UPDATE drawings SET annotations_data = CAST(? AS TEXT),"
                           " annotated_path = COALESCE(?, annotated_path),"
                           " scale_ratio = COALESCE(?, scale_ratio),"
                           " updated_by = ?, updated_by_name = ?, updated_at = ?,"
                           " revision = revision + 1"
                           " WHERE id = ? AND project_id IN"
                           " (SELECT id FROM projects WHERE company_id = ?)"
                           " AND (? IS NULL OR revision = ?)"),
            {save.annotationsData, save.annotatedPath ? QVariant(*save.annotatedPath) : QVariant(),
             save.scaleRatio ? QVariant(*save.scaleRatio) : QVariant(), integer(save.updatedBy),
             save.updatedByName, save.updatedAt, integer(save.drawingId), integer(save.companyId),
             baseRevision, baseRevision});
        result.drawing = drawingOfCompany(save.drawingId, save.companyId);
        if (stored == 1) {
            result.outcome = AnnotationSaveResult::Outcome::saved;
        } else if (result.drawing) {
            result.outcome = AnnotationSaveResult::Outcome::conflict;
        }
    });
    return result;
}

std::int64_t SqlStorage::addCompany(const QString& name) {
    return insert(QStringLiteral("INSERT INTO companies (name) VALUES (?) RETURNING id"), {name});
}

std::int64_t SqlStorage::addUser(std::int64_t companyId, const QString& name, const QString& email,
                                 const QString& role, const PasswordHash& password) {
    return insert(QStringLiteral("INSERT INTO users (company_id, name, email, role,"
                                 " password_algorithm, password_iterations, password_salt,"
                                 " password_hash) VALUES (?, ?, ?, ?, ?, ?, ?, ?) RETURNING id"),
                  {integer(companyId), name, email, role, password.algorithm, password.iterations,
                   password.salt, password.hash});
}

std::int64_t SqlStorage::addProject(std::int64_t companyId, const QString& name) {
    return insert(
        QStringLiteral("INSERT INTO projects (company_id, name) VALUES (?, ?) RETURNING id"),
        {integer(companyId), name});
}

std::int64_t SqlStorage::addDrawing(const DrawingRecord& drawing) {
    return insert(QStringLiteral("INSERT INTO drawings (project_id, name, original_path,"
                                 " annotated_path, scale_ratio, annotations_data, updated_by,"
                                 " updated_by_name, updated_at)"
                                 " VALUES (?, ?, ?, ?, ?, CAST(? AS TEXT), ?, ?, ?) RETURNING id"),
                  {integer(drawing.projectId), QString::fromStdString(drawing.name),
                   QString::fromStdString(drawing.originalPath), orNull(drawing.annotatedPath),
                   drawing.scaleRatio ? QVariant(*drawing.scaleRatio) : QVariant(),
                   documentOrNull(drawing.annotationsData),
                   drawing.updatedBy ? integer(*drawing.updatedBy) : QVariant(),
                   orNull(drawing.updatedByName), orNull(drawing.updatedAt)});
}

void SqlStorage::inTransaction(const std::function<void()>& work) {
    db_->inTransaction(work);
}

}  // namespace kestrin::devserver
