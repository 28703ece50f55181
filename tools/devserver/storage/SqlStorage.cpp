// Drawings belong to projects and projects to companies; every read of company data takes the
// company id, so one company's session cannot reach another's rows.
#include "storage/SqlStorage.h"

#include <QDateTime>
#include <algorithm>
#include <cstdio>
#include <limits>

#include "storage/PostgresAddress.h"
#include "storage/SqlConnection.h"
#include "storage/SqlDialect.h"
#include "storage/SqlSchema.h"

namespace kestrin::devserver {

namespace {

// The columns drawingFromRow reads, the document as its bytes (`document`).
QString drawingColumns(const QString& document) {
    // The order of these columns is a contract with drawingFromRow, which reads them by index from
    // 0 to 13; a new column belongs at the end or shifts the numbers there. The label and its date
    // come from two subselects with the same order, so both describe the revision with the highest
    // id, and a drawing without revisions still yields a row with NULL in both. There is no WHERE
    // clause, as callers append their own.
    return QStringLiteral(
               "SELECT d.id, d.project_id, p.name, d.name, d.original_path, d.annotated_path,"
               " d.scale_ratio, %1, d.updated_by, d.updated_by_name, d.updated_at,"
               " d.revision, (SELECT r.label FROM blueprint_revisions r"
               " WHERE r.drawing_id = d.id ORDER BY r.id DESC LIMIT 1),"
               " (SELECT r.issued_at FROM blueprint_revisions r"
               " WHERE r.drawing_id = d.id ORDER BY r.id DESC LIMIT 1)"
               " FROM drawings d JOIN projects p ON p.id = d.project_id")
        .arg(document);
}

// The start of the idle time that a secret used at `nowMs` must not have passed.
qint64 usedSince(qint64 nowMs, qint64 idleMs) {
    // With nowMs 1,000,000 and idleMs 300,000 the limit is 700,000: a secret last used at 700,000
    // still passes, one at 699,999 does not. An idle time that reaches back to the epoch or before
    // it sets no limit.
    return idleMs >= nowMs ? std::numeric_limits<qint64>::min() : nowMs - idleMs;
}

// A use renews a secret's idle time only when its last renewal is older than this, so that a
// busy session costs a write about once a minute, not two with every request: a minute, or a
// quarter of a shorter idle time. An unused secret ends at most that much early.
qint64 renewalStep(qint64 idleMs) {
    // An idle time of 1,800,000 ms gives min(60,000, 450,000) = 60,000; one of 100,000 ms gives
    // 25,000.
    return std::min<qint64>(60'000, idleMs / 4);
}

// A NULL column comes out as an empty string here, so columns that may be NULL go through
// optionalText, which keeps the difference.
std::string text(const QVariant& value) {
    return value.toString().toStdString();
}

std::optional<std::string> optionalText(const QVariant& value) {
    if (value.isNull()) return std::nullopt;
    return text(value);
}

// The reverse of optionalText: an absent value becomes an invalid QVariant, which Qt binds as SQL
// NULL.
QVariant orNull(const std::optional<std::string>& value) {
    return value ? QVariant(QString::fromStdString(*value)) : QVariant();
}

// The user in the row's columns from `first` on: id, company_id, name, email, role.
User userFromRow(const SqlRows& row, int first = 0) {
    // Queries that put something before the user shift the start: useSecret selects last_used_ms
    // first and passes 1. The five columns must follow each other in the stated order.
    User user;
    user.id = row.value(first).toLongLong();
    user.companyId = row.value(first + 1).toLongLong();
    user.name = text(row.value(first + 2));
    user.email = text(row.value(first + 3));
    user.role = text(row.value(first + 4));
    return user;
}

// Reads one row of a query built by drawingColumns. Optional fields stay unset for NULL. That
// includes the document, so a drawing read through drawingColumnsWithoutDocument_ has no
// annotationsData even where the database holds some.
StoredDrawing drawingFromRow(const SqlRows& row) {
    StoredDrawing stored;
    DrawingRecord& drawing = stored.record;
    drawing.id = row.value(0).toLongLong();
    // Derived from the database id on each read: drawing 42 becomes "srv_42".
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
    // Two different revisions meet in this record: this number counts the stored annotation saves,
    // while blueprintRevision below is the label of the newest blueprint.
    stored.revision = row.value(11).toLongLong();
    if (!row.value(12).isNull()) stored.blueprintRevision = text(row.value(12));
    if (!row.value(13).isNull()) stored.blueprintRevisionIssuedAt = text(row.value(13));
    return stored;
}

// std::int64_t may be long where qint64 is long long. The cast gives the QVariant the type Qt
// itself uses for 64-bit integers on each platform.
QVariant integer(std::int64_t value) {
    return QVariant::fromValue(static_cast<qint64>(value));
}

}  // namespace

// Secrets kept by their hash, with the time of their last use and their user; `valid` is a
// further condition on the secret's row `t` and its user's row `u`.
struct SecretTable {
    // Table and column names cannot be bound as values, so useSecret puts all three strings into
    // the SQL text itself. They must therefore stay constants.
    const char* table;
    const char* key;
    // Refers to the aliases t and u, so it fits the joined SELECT in useSecret but not the UPDATE
    // there, which has no join.
    const char* valid;
};

namespace {

// A disabled account's secrets are deleted when it is disabled; the check keeps it so.
const SecretTable kRememberTokens{"remember_tokens", "token_sha256", "u.disabled = 0"};
// A session ends when its user's sessions are revoked, by any server on the database.
const SecretTable kSessions{"sessions", "session_sha256",
                            "u.session_generation = t.generation AND u.disabled = 0"};

// A bound integer that may be absent, for "(CAST(? AS BIGINT) IS NULL OR column = ?)".
QVariant optionalInteger(const std::optional<std::int64_t>& value) {
    // Callers bind the result twice, once for each question mark. NULL makes the first half of the
    // condition true and so turns the filter off. The CAST is for PostgreSQL, which cannot work
    // out the type of a parameter that is only compared with NULL.
    return value ? integer(*value) : QVariant();
}

QString nowText() {
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
}

}  // namespace

// Opens the connection with the dialect's setup statements and hands it to opened(), which
// PostgreSQL shares. The driver, the setup and the storage must all come from the same dialect.
std::unique_ptr<SqlStorage> SqlStorage::openSqlite(const QString& filePath,
                                                   const QString& filesDir) {
    auto connection = std::make_unique<SqlConnection>(sqliteDialect().driver);
    connection->open([&filePath](QSqlDatabase& db) { db.setDatabaseName(filePath); }, filePath,
                     sqliteDialect().connectionSetup);
    return opened(std::move(connection), sqliteDialect(), filesDir);
}

std::unique_ptr<SqlStorage> SqlStorage::openPostgres(const PostgresAddress& address,
                                                     const QString& filesDir) {
    auto connection = std::make_unique<SqlConnection>(postgresDialect().driver);
    connection->open(
        [&address](QSqlDatabase& db) {
            db.setHostName(address.host);
            db.setPort(address.port);
            db.setUserName(address.user);
            // Without a password in the address none is set, which leaves libpq to its own
            // sources, such as the PGPASSWORD variable or the password file.
            if (address.password) db.setPassword(*address.password);
            db.setDatabaseName(address.database);
            // A reopening after a lost connection holds the event loop at most this long.
            db.setConnectOptions(QStringLiteral("connect_timeout=2"));
        },
        address.display(), postgresDialect().connectionSetup);
    return opened(std::move(connection), postgresDialect(), filesDir);
}

// The common end of both ways to open a storage. The schema is brought up to date before the
// object exists, so the methods below can rely on the newest tables and columns. If that throws,
// no storage is returned and the connection is freed with its unique_ptr.
std::unique_ptr<SqlStorage> SqlStorage::opened(std::unique_ptr<SqlConnection> connection,
                                               const SqlDialect& dialect, const QString& filesDir) {
    bringSchemaUpToDate(*connection, dialect);
    return std::unique_ptr<SqlStorage>(new SqlStorage(std::move(connection), dialect, filesDir));
}

// Builds the two drawing queries once. The one without the document selects NULL in the same
// position, so drawingFromRow can read the rows of both by the same indexes. The dialect is not
// kept: the parts needed later are copied into members.
SqlStorage::SqlStorage(std::unique_ptr<SqlConnection> connection, const SqlDialect& dialect,
                       const QString& filesDir)
    : db_(std::move(connection)),
      drawingColumns_(
          drawingColumns(dialect.bytesFromText.arg(QStringLiteral("d.annotations_data")))),
      drawingColumnsWithoutDocument_(drawingColumns(QStringLiteral("NULL"))),
      documentParameter_(dialect.textFromBytes),
      documentsAsText_(dialect.documentsAsText),
      filesInDatabase_(dialect.filesInDatabase),
      folder_(filesDir) {}

// Goes together with documentParameter_, the SQL expression around the question mark. Both come
// from the same dialect, and a statement that writes a document needs both: the expression in its
// text and this value in its list.
QVariant SqlStorage::document(const QByteArray& bytes) const {
    // The bytes are UTF-8, checked when the request was read, so the text holds them all.
    return documentsAsText_ ? QVariant(QString::fromUtf8(bytes)) : QVariant(bytes);
}

// Stands here, where SqlConnection is a complete type, because destroying db_ deletes the
// connection.
SqlStorage::~SqlStorage() = default;

// The statement must end in RETURNING with the id as its first column. That yields the new key in
// the same round trip and in the same way on both databases.
std::int64_t SqlStorage::insert(const QString& sql, std::initializer_list<QVariant> values) {
    const QVariant id = db_->single(sql, values);
    if (!id.isValid()) throw DatabaseError("an insert returned no id");
    return id.toLongLong();
}

bool SqlStorage::hasUsers() {
    return db_->single(QStringLiteral("SELECT EXISTS (SELECT 1 FROM users)")).toBool();
}

// Both sides are lower-cased, which matches the unique index users_by_email, so at most one row is
// found. Disabled accounts are found too; a caller has to look at `disabled` before it accepts a
// password.
std::optional<UserWithPassword> SqlStorage::userByEmail(const QString& email) {
    SqlRows query = db_->run(QStringLiteral("SELECT id, company_id, name, email, role,"
                                            " password_algorithm, password_iterations,"
                                            " password_salt, password_hash, disabled"
                                            " FROM users WHERE lower(email) = lower(?)"),
                             {email});
    if (!query.next()) return std::nullopt;
    UserWithPassword out;
    out.user = userFromRow(query);
    out.password.algorithm = query.value(5).toString();
    out.password.iterations = query.value(6).toInt();
    out.password.salt = query.value(7).toByteArray();
    out.password.hash = query.value(8).toByteArray();
    out.disabled = query.value(9).toLongLong() != 0;
    return out;
}

// The first five columns are in the order userFromRow expects, and `disabled` follows at index 5.
// A disabled account is returned with its flag, not hidden.
std::optional<UserAccount> SqlStorage::accountById(std::int64_t id) {
    SqlRows query = db_->run(QStringLiteral("SELECT id, company_id, name, email, role, disabled"
                                            " FROM users WHERE id = ?"),
                             {integer(id)});
    if (!query.next()) return std::nullopt;
    return UserAccount{userFromRow(query), query.value(5).toLongLong() != 0};
}

// Without a company id the users of all companies are listed, disabled ones included with their
// flag.
std::vector<UserAccount> SqlStorage::listUsers(std::optional<std::int64_t> companyId) {
    const QVariant company = optionalInteger(companyId);
    SqlRows query = db_->run(QStringLiteral("SELECT id, company_id, name, email, role, disabled"
                                            " FROM users WHERE (CAST(? AS BIGINT) IS NULL"
                                            " OR company_id = ?) ORDER BY id"),
                             {company, company});
    std::vector<UserAccount> out;
    while (query.next()) out.push_back({userFromRow(query), query.value(5).toLongLong() != 0});
    return out;
}

// Disabled users are in this list as well, and User is filled without the flag; listUsers is the
// one that tells them apart.
std::vector<User> SqlStorage::usersOfCompany(std::int64_t companyId) {
    SqlRows query = db_->run(QStringLiteral("SELECT id, company_id, name, email, role FROM users"
                                            " WHERE company_id = ? ORDER BY id"),
                             {integer(companyId)});
    std::vector<User> out;
    while (query.next()) out.push_back(userFromRow(query));
    return out;
}

// The new token and the removal of the device's older ones commit together. Without the
// transaction, a failure in between could leave the device with two tokens or with a token that
// names no device.
void SqlStorage::addRememberToken(std::int64_t userId, const QByteArray& tokenHash, qint64 nowMs,
                                  const std::optional<QString>& deviceId) {
    db_->inTransaction([&] {
        // The same moment is stored twice: created_at as ISO text in UTC, last_used_ms as the
        // number the idle time is measured from.
        db_->run(QStringLiteral("INSERT INTO remember_tokens (token_sha256, user_id, created_at,"
                                " last_used_ms) VALUES (?, ?, ?, ?)"),
                 {QString::fromLatin1(tokenHash), integer(userId),
                  QDateTime::fromMSecsSinceEpoch(nowMs, Qt::UTC).toString(Qt::ISODate),
                  QVariant::fromValue(nowMs)});
        // Without a device id the column stays NULL, and no other token of the user is touched.
        if (deviceId) markDeviceToken(userId, tokenHash, *deviceId);
    });
}

// Ties a token that is already stored to a device, for instance one from a sign-in that named
// none.
void SqlStorage::claimDevice(std::int64_t userId, const QByteArray& tokenHash,
                             const QString& deviceId) {
    db_->inTransaction([&] { markDeviceToken(userId, tokenHash, deviceId); });
}

// Keeps at most one token for a user and device. Callers wrap it in a transaction, since the
// delete and the update belong together.
void SqlStorage::markDeviceToken(std::int64_t userId, const QByteArray& tokenHash,
                                 const QString& deviceId) {
    const QVariant key = QString::fromLatin1(tokenHash);
    // Spares the token being marked, so claiming the same device again with the same token changes
    // nothing. If device X holds token 1 and token 2 claims it, token 1 is deleted and token 2
    // takes its place. Another user's token for that device is left alone.
    db_->run(QStringLiteral("DELETE FROM remember_tokens WHERE user_id = ? AND device_id = ?"
                            " AND token_sha256 <> ?"),
             {integer(userId), deviceId, key});
    db_->run(QStringLiteral("UPDATE remember_tokens SET device_id = ? WHERE token_sha256 = ?"),
             {deviceId, key});
}

// Finds the user of a session or remember token and renews its idle time when due. There are three
// ways through: a recently renewed secret returns after one SELECT, an older one after a further
// UPDATE, and one that is unknown, idle too long or no longer valid is deleted and gives nullopt.
std::optional<User> SqlStorage::useSecret(const SecretTable& table, const QByteArray& hash,
                                          qint64 nowMs, qint64 idleMs) {
    // The names come from this file's constants, never from a request. One statement finds
    // the secret with its user, so a signed-in request costs one round trip to the database.
    const QVariant key = QString::fromLatin1(hash);
    // The lookup and the renewal share this limit, so both judge the idle time by the same moment.
    const QVariant since = QVariant::fromValue(usedSince(nowMs, idleMs));
    SqlRows found = db_->run(
        QStringLiteral("SELECT t.last_used_ms, u.id, u.company_id, u.name, u.email, u.role"
                       " FROM %1 t JOIN users u ON u.id = t.user_id"
                       " WHERE t.%2 = ? AND t.last_used_ms >= ? AND %3")
            .arg(QLatin1String(table.table), QLatin1String(table.key), QLatin1String(table.valid)),
        {key, since});
    if (found.next()) {
        const User user = userFromRow(found, 1);
        // With an idle time of 1,800,000 ms the step is 60,000: a secret renewed 30 seconds ago
        // returns here without a write, one renewed 90 seconds ago goes on to the UPDATE. A time
        // later than nowMs, from a server whose clock runs ahead, also returns here.
        if (found.value(0).toLongLong() >= nowMs - renewalStep(idleMs)) return user;
        // Ends the SELECT before the same connection writes to the table it reads. The user was
        // copied out of the row above, so nothing is needed from it afterwards.
        found.finish();
        // Checks once more and renews in one step, so servers sharing the database agree.
        const int renewed = db_->change(
            QStringLiteral("UPDATE %1 SET last_used_ms = ? WHERE %2 = ? AND last_used_ms >= ?")
                .arg(QLatin1String(table.table), QLatin1String(table.key)),
            {QVariant::fromValue(nowMs), key, since});
        // No changed row means the secret was deleted between the two statements, for instance by
        // endSessionsOf on another server. The request is then refused, although the SELECT had
        // found it.
        if (renewed == 1) return user;
    }
    // Clears away an expired or revoked row at the moment it is presented. For an unknown hash it
    // deletes nothing. When a session goes, its session_revisions rows go with it through the
    // foreign key's cascade.
    db_->run(QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                 .arg(QLatin1String(table.table), QLatin1String(table.key)),
             {key});
    return std::nullopt;
}

std::optional<User> SqlStorage::useRememberToken(const QByteArray& tokenHash, qint64 nowMs,
                                                 qint64 idleMs) {
    return useSecret(kRememberTokens, tokenHash, nowMs, idleMs);
}

// Stores the generation the session was created with, not the user's current one. If a sign-in
// reads generation 3 and a revocation moves the user to 4 before this row is written, the row
// still says 3 and useSession refuses it.
void SqlStorage::addSession(const QByteArray& sessionHash, const Session& session, qint64 nowMs) {
    db_->run(QStringLiteral("INSERT INTO sessions (session_sha256, user_id, generation,"
                            " last_used_ms) VALUES (?, ?, ?, ?)"),
             {QString::fromLatin1(sessionHash), integer(session.userId),
              integer(session.generation), QVariant::fromValue(nowMs)});
}

std::optional<User> SqlStorage::useSession(const QByteArray& sessionHash, qint64 nowMs,
                                           qint64 idleMs) {
    return useSecret(kSessions, sessionHash, nowMs, idleMs);
}

// The exact complement of the test in useSecret: that accepts last_used_ms >= limit, this deletes
// what is < limit. A session that could still be used is therefore not removed. It clears the
// sessions nobody presents again, which useSecret would not come across.
void SqlStorage::forgetIdleSessions(qint64 nowMs, qint64 idleMs) {
    db_->run(QStringLiteral("DELETE FROM sessions WHERE last_used_ms < ?"),
             {QVariant::fromValue(usedSince(nowMs, idleMs))});
}

std::int64_t SqlStorage::sessionGeneration(std::int64_t userId) {
    const QVariant generation = db_->single(
        QStringLiteral("SELECT session_generation FROM users WHERE id = ?"), {integer(userId)});
    // -1 stands for an unknown user. Stored generations start at 0 and are only counted up, so it
    // equals none of them.
    return generation.isValid() ? generation.toLongLong() : -1;
}

// Signs a user out everywhere: sessions and remember tokens. The count returned is that of the
// deleted remember tokens; sessions are not in it. The three statements need a transaction around
// them, which each caller opens. An unknown address changes nothing and gives 0, so callers check
// for the user themselves.
int SqlStorage::endSessionsOf(const QString& email) {
    // Deleting the sessions is not enough by itself: one whose sign-in is still under way may be
    // inserted after the delete. It carries the old generation, which no longer matches the
    // user's.
    db_->run(QStringLiteral("UPDATE users SET session_generation = session_generation + 1"
                            " WHERE lower(email) = lower(?)"),
             {email});
    db_->run(QStringLiteral("DELETE FROM sessions WHERE user_id ="
                            " (SELECT id FROM users WHERE lower(email) = lower(?))"),
             {email});
    return db_->change(QStringLiteral("DELETE FROM remember_tokens WHERE user_id ="
                                      " (SELECT id FROM users WHERE lower(email) = lower(?))"),
                       {email});
}

// nullopt means there is no such user, while 0 means a user who had no remember tokens. The check
// and the revocation share a transaction, so both see the same account.
std::optional<int> SqlStorage::revokeSessions(const QString& email) {
    std::optional<int> tokens;
    db_->inTransaction([&] {
        if (!userByEmail(email)) return;
        tokens = endSessionsOf(email);
    });
    return tokens;
}

// Disabling also ends the user's sessions and tokens, in the same transaction. Enabling brings
// none of them back: it returns 0, and the user has to sign in again. nullopt means the address is
// unknown.
std::optional<int> SqlStorage::setUserDisabled(const QString& email, bool disabled) {
    std::optional<int> tokens;
    db_->inTransaction([&] {
        // Both databases count the rows that match, even where the value stays the same. Disabling
        // an account twice therefore still counts 1 and is not mistaken for an unknown user.
        const int users = db_->change(
            QStringLiteral("UPDATE users SET disabled = ? WHERE lower(email) = lower(?)"),
            {disabled ? 1 : 0, email});
        if (users != 1) return;
        tokens = disabled ? endSessionsOf(email) : 0;
    });
    return tokens;
}

// Algorithm, iterations, salt and hash are replaced together, since a hash can be checked only
// with the parameters it was made with.
std::optional<int> SqlStorage::setPassword(const QString& email, const PasswordHash& password) {
    std::optional<int> tokens;
    db_->inTransaction([&] {
        const int users = db_->change(
            QStringLiteral("UPDATE users SET password_algorithm = ?, password_iterations = ?,"
                           " password_salt = ?, password_hash = ? WHERE lower(email) = lower(?)"),
            {password.algorithm, password.iterations, password.salt, password.hash, email});
        if (users != 1) return;
        // Whoever signed in with the old password has to sign in with the new one, on each device.
        tokens = endSessionsOf(email);
    });
    return tokens;
}

// The counts are subselects, not joins: a company without users or projects still gets a row with
// 0, and users and projects do not multiply each other. With 3 users and 2 projects a plain join
// would yield 6 rows. Disabled users are counted.
std::vector<CompanyListing> SqlStorage::listCompanies() {
    SqlRows query =
        db_->run(QStringLiteral("SELECT c.id, c.name,"
                                " (SELECT COUNT(*) FROM users u WHERE u.company_id = c.id),"
                                " (SELECT COUNT(*) FROM projects p WHERE p.company_id = c.id)"
                                " FROM companies c ORDER BY c.id"));
    std::vector<CompanyListing> out;
    while (query.next()) {
        out.push_back({query.value(0).toLongLong(), query.value(1).toString(),
                       query.value(2).toInt(), query.value(3).toInt()});
    }
    return out;
}

// Company names are not unique in the schema, so two rows may match, such as "Nord" and "nord".
// Ordering by id puts the older one first and keeps the answer the same from call to call.
std::optional<std::int64_t> SqlStorage::companyNamed(const QString& name) {
    const QVariant id = db_->single(
        QStringLiteral("SELECT id FROM companies WHERE lower(name) = lower(?) ORDER BY id"),
        {name});
    if (!id.isValid()) return std::nullopt;
    return id.toLongLong();
}

bool SqlStorage::companyExists(std::int64_t companyId) {
    return db_
        ->single(QStringLiteral("SELECT EXISTS (SELECT 1 FROM companies WHERE id = ?)"),
                 {integer(companyId)})
        .toBool();
}

std::vector<Project> SqlStorage::projectsOfCompany(std::int64_t companyId) {
    SqlRows query =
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

// Finds the project whatever its company; companyId in the result tells whose it is.
std::optional<Project> SqlStorage::projectById(std::int64_t projectId) {
    SqlRows query =
        db_->run(QStringLiteral("SELECT id, name, company_id FROM projects WHERE id = ?"),
                 {integer(projectId)});
    if (!query.next()) return std::nullopt;
    Project project;
    project.id = query.value(0).toLongLong();
    project.name = text(query.value(1));
    project.companyId = query.value(2).toLongLong();
    return project;
}

// Ignores case as companyNamed does, but looks only within one company, so two companies can each
// have a project of the same name.
std::optional<std::int64_t> SqlStorage::projectNamed(std::int64_t companyId, const QString& name) {
    const QVariant id = db_->single(QStringLiteral("SELECT id FROM projects WHERE company_id = ?"
                                                   " AND lower(name) = lower(?) ORDER BY id"),
                                    {integer(companyId), name});
    if (!id.isValid()) return std::nullopt;
    return id.toLongLong();
}

// Removed drawings are not counted, and a project without drawings is listed with 0. Without a
// company id the projects of all companies are listed.
std::vector<ProjectListing> SqlStorage::listProjects(std::optional<std::int64_t> companyId) {
    const QVariant company = optionalInteger(companyId);
    SqlRows query = db_->run(
        QStringLiteral("SELECT p.id, p.name, p.company_id, (SELECT COUNT(*) FROM drawings d"
                       " WHERE d.project_id = p.id AND d.removed_at IS NULL)"
                       " FROM projects p WHERE (CAST(? AS BIGINT) IS NULL OR p.company_id = ?)"
                       " ORDER BY p.id"),
        {company, company});
    std::vector<ProjectListing> out;
    while (query.next()) {
        ProjectListing listing;
        listing.project.id = query.value(0).toLongLong();
        listing.project.name = text(query.value(1));
        listing.project.companyId = query.value(2).toLongLong();
        listing.drawings = query.value(3).toInt();
        out.push_back(listing);
    }
    return out;
}

// Reads each drawing with its whole document, so the answer grows with the annotations.
// listDrawings and changesOfCompany leave the documents out.
std::vector<StoredDrawing> SqlStorage::drawingsOfCompany(std::int64_t companyId) {
    SqlRows query = db_->run(drawingColumns_ + QStringLiteral(" WHERE p.company_id = ?"
                                                              " AND d.removed_at IS NULL"
                                                              " ORDER BY d.id"),
                             {integer(companyId)});
    std::vector<StoredDrawing> out;
    while (query.next()) out.push_back(drawingFromRow(query));
    return out;
}

// An unknown id, a removed drawing and another company's drawing all give nullopt, so the caller
// cannot tell them apart and reveals nothing about other companies.
std::optional<StoredDrawing> SqlStorage::drawingOfCompany(std::int64_t drawingId,
                                                          std::int64_t companyId) {
    return findDrawing(drawingColumns_, drawingId, companyId);
}

// `columns` is one of the two queries built in the constructor and decides whether the document is
// read. The condition uses their aliases d and p, and its leading space keeps the two pieces of
// SQL apart.
std::optional<StoredDrawing> SqlStorage::findDrawing(const QString& columns, std::int64_t drawingId,
                                                     std::int64_t companyId) {
    SqlRows query = db_->run(columns + QStringLiteral(" WHERE d.id = ? AND p.company_id = ?"
                                                      " AND d.removed_at IS NULL"),
                             {integer(drawingId), integer(companyId)});
    if (!query.next()) return std::nullopt;
    return drawingFromRow(query);
}

// Leaves annotationsData unset in each entry, whether or not the drawing has annotations.
std::vector<StoredDrawing> SqlStorage::listDrawings(std::optional<std::int64_t> projectId) {
    const QVariant project = optionalInteger(projectId);
    SqlRows query = db_->run(drawingColumnsWithoutDocument_ +
                                 QStringLiteral(" WHERE d.removed_at IS NULL AND"
                                                " (CAST(? AS BIGINT) IS NULL OR d.project_id = ?)"
                                                " ORDER BY d.id"),
                             {project, project});
    std::vector<StoredDrawing> out;
    while (query.next()) out.push_back(drawingFromRow(query));
    return out;
}

// Marks the row instead of deleting it, because audit entries and blueprint revisions refer to it.
// The new change_seq lets the next sync find the drawing among the removed ones. Removing it a
// second time returns false and keeps the first removal time.
bool SqlStorage::removeDrawing(std::int64_t drawingId, const QString& removedAt) {
    bool removed = false;
    changing([&] {
        removed = db_->change(QStringLiteral("UPDATE drawings SET removed_at = ?, change_seq = ?"
                                             " WHERE id = ? AND removed_at IS NULL"),
                              {removedAt, integer(nextChange()), integer(drawingId)}) == 1;
    });
    return removed;
}

// Compares the content by hash, not the file's name, so the same bytes stored under another file
// name are recognised as the same drawing. Name and content must both match. It looks at the
// current blueprint alone: a file that a later revision replaced no longer counts.
bool SqlStorage::projectHasDrawing(std::int64_t projectId, const QString& name,
                                   const QByteArray& sha256) {
    return db_
        ->single(QStringLiteral("SELECT EXISTS (SELECT 1 FROM drawings d"
                                " JOIN blueprint_files f ON d.original_path = 'files/' || f.name"
                                " WHERE d.project_id = ? AND d.name = ? AND f.sha256 = ?"
                                " AND d.removed_at IS NULL)"),
                 {integer(projectId), name, QString::fromLatin1(sha256)})
        .toBool();
}

// A path may be stored with or without the leading slash, so "plan.pdf" is looked for as
// "files/plan.pdf" and "/files/plan.pdf". The pair is bound twice, for the drawing's own path and
// for its revisions. Once a drawing is removed, its files count only if another drawing of the
// company uses them.
bool SqlStorage::companyHasBlueprint(std::int64_t companyId, const QString& fileName) {
    // Only the original path counts, the current one or an earlier revision's: the annotated
    // path is written by the phones.
    return db_
        ->single(QStringLiteral("SELECT EXISTS (SELECT 1 FROM drawings d"
                                " JOIN projects p ON p.id = d.project_id"
                                " WHERE p.company_id = ? AND d.removed_at IS NULL AND"
                                " (d.original_path IN (?, ?) OR EXISTS (SELECT 1 FROM"
                                " blueprint_revisions r WHERE r.drawing_id = d.id"
                                " AND r.original_path IN (?, ?))))"),
                 {integer(companyId), QStringLiteral("files/") + fileName,
                  QStringLiteral("/files/") + fileName, QStringLiteral("files/") + fileName,
                  QStringLiteral("/files/") + fileName})
        .toBool();
}

AnnotationSaveResult SqlStorage::saveAnnotations(const AnnotationSave& save) {
    AnnotationSaveResult result;
    // The update alone checks and writes in one step; the transaction keeps its audit entry
    // with it and makes the answer (the drawing read back) match what the update decided.
    // The document is not read back: a stored one is the save's, and a refused save is
    // answered with the revision alone.
    // Run once more when the connection is cut: a retry after a lost commit of a save with a
    // base finds the drawing moved on to the save's own revision and is refused as any late
    // save, never stored over a colleague's.
    db_->inTransaction(
        [&] {
            // The work may run a second time after a lost connection, so nothing the first run
            // left in the result may survive into the second.
            result = AnnotationSaveResult{};
            // Taken before the drawing's row is touched, so concurrent saves queue at the counter
            // and not while holding the drawing. A refused save still moves the counter on; the
            // skipped number does no harm, since syncs only compare by greater than.
            const std::int64_t change = nextChange();
            // An older app names no base: the revision its session fetched stands in for it.
            const bool remembered = !save.baseRevision && !save.sessionHash.isEmpty();
            // The revision the save was made on, from the request or from what the session last
            // fetched. If neither exists, NULL is bound and the condition in the UPDATE accepts
            // any revision. With base 4 and a drawing at 4, the save is stored as 5; a second save
            // with base 4 then matches no row and becomes a conflict.
            const QVariant baseRevision =
                save.baseRevision ? integer(*save.baseRevision)
                : remembered
                    ? db_->single(QStringLiteral("SELECT revision FROM"
                                                 " session_revisions WHERE"
                                                 " session_sha256 = ? AND"
                                                 " drawing_id = ?"),
                                  {QString::fromLatin1(save.sessionHash), integer(save.drawingId)})
                    : QVariant();
            // COALESCE keeps the stored path and scale when the save brings none, so an absent
            // value cannot clear them. The condition compares the revision before it is counted
            // up. Because test and write are one statement, of two saves with the same base only
            // one can match.
            const int stored = db_->change(
                QStringLiteral("UPDATE drawings SET annotations_data = %1,"
                               " annotated_path = COALESCE(?, annotated_path),"
                               " scale_ratio = COALESCE(?, scale_ratio),"
                               " updated_by = ?, updated_by_name = ?, updated_at = ?,"
                               " revision = revision + 1, change_seq = ?"
                               " WHERE id = ? AND removed_at IS NULL AND project_id IN"
                               " (SELECT id FROM projects WHERE company_id = ?)"
                               " AND (CAST(? AS BIGINT) IS NULL OR revision = ?)")
                    .arg(documentParameter_),
                {document(save.annotationsData),
                 save.annotatedPath ? QVariant(*save.annotatedPath) : QVariant(),
                 save.scaleRatio ? QVariant(*save.scaleRatio) : QVariant(), integer(save.updatedBy),
                 save.updatedByName, save.updatedAt, integer(change), integer(save.drawingId),
                 integer(save.companyId), baseRevision, baseRevision});
            // Read in the same transaction, so the revision is the one this save produced or, for
            // a refused save, the one it lost to. An empty result means the drawing is unknown,
            // removed or another company's.
            result.drawing =
                findDrawing(drawingColumnsWithoutDocument_, save.drawingId, save.companyId);
            if (stored == 1 && result.drawing) {
                result.drawing->record.annotationsData = save.annotationsData.toStdString();
                // Records the revision as counted up by the UPDATE, so each audit entry names the
                // state its save created. The e-mail address is stored as it was then, beside the
                // user id.
                db_->run(
                    QStringLiteral("INSERT INTO audit (drawing_id, revision, user_id, user_email,"
                                   " saved_at) VALUES (?, ?, ?, ?, ?)"),
                    {integer(save.drawingId), integer(result.drawing->revision),
                     integer(save.updatedBy), save.updatedByEmail, save.updatedAt});
                result.outcome = AnnotationSaveResult::Outcome::saved;
                // The session knows the revision it wrote, as if it had fetched it.
                if (baseRevision.isValid() && remembered) {
                    // Without this a session that fetched revision 4 and saved 5 would still be
                    // remembered at 4, and its next save would conflict with its own. Sessions for
                    // which no revision was remembered stay without one.
                    rememberFetchedRevision(save.sessionHash, save.drawingId,
                                            result.drawing->revision);
                }
            } else if (result.drawing) {
                // The drawing is there but its revision did not match the base. When it is not
                // there either, the outcome keeps the value it was reset to above and the drawing
                // stays empty.
                result.outcome = AnnotationSaveResult::Outcome::conflict;
            }
        },
        SqlConnection::Retry::once);
    return result;
}

// Keeps one row for each session and drawing: a first fetch inserts it, a later one replaces the
// number. saveAnnotations falls back on it when a save names no base revision.
void SqlStorage::rememberFetchedRevision(const QByteArray& sessionHash, std::int64_t drawingId,
                                         std::int64_t revision) {
    // A session that ended meanwhile (another server revoked it) has nothing to remember.
    const QVariant session = QString::fromLatin1(sessionHash);
    // Selecting the values under a condition inserts nothing when the session's row is gone, where
    // plain VALUES would fail on the foreign key. The WHERE also serves SQLite's parser, which
    // could otherwise take ON CONFLICT after a SELECT for a join condition.
    db_->run(QStringLiteral("INSERT INTO session_revisions (session_sha256, drawing_id, revision)"
                            " SELECT ?, ?, ? WHERE EXISTS"
                            " (SELECT 1 FROM sessions WHERE session_sha256 = ?)"
                            " ON CONFLICT (session_sha256, drawing_id)"
                            " DO UPDATE SET revision = excluded.revision"),
             {session, integer(drawingId), integer(revision), session});
}

// The larger of the two counts decides, not their sum: 3 failures under one key and 7 under the
// other give 7. Counts whose last failure lies before sinceMs are ignored even if they are not
// deleted yet, and without any the answer is 0.
int SqlStorage::signInFailures(const QString& firstKey, const QString& secondKey, qint64 sinceMs) {
    return db_
        ->single(QStringLiteral("SELECT COALESCE(MAX(failures), 0) FROM sign_in_failures"
                                " WHERE key IN (?, ?) AND last_ms >= ?"),
                 {firstKey, secondKey, QVariant::fromValue(sinceMs)})
        .toInt();
}

void SqlStorage::addSignInFailure(const QString& firstKey, const QString& secondKey, qint64 nowMs,
                                  qint64 sinceMs) {
    // Forgotten counts go as new ones come, so a flood of made-up addresses costs rows for
    // the forgetting time only.
    db_->run(QStringLiteral("DELETE FROM sign_in_failures WHERE last_ms < ?"),
             {QVariant::fromValue(sinceMs)});
    // One failure counts under both keys, so a guesser who changes the e-mail address still adds
    // to the count of the client address, and the other way round.
    for (const QString& key : {firstKey, secondKey}) {
        // Inserting and counting up are one statement, so two servers recording failures at the
        // same moment lose neither. The first failure stores 1; each later one adds 1 and moves
        // last_ms on, which restarts the forgetting time.
        db_->run(QStringLiteral("INSERT INTO sign_in_failures (key, failures, last_ms)"
                                " VALUES (?, 1, ?) ON CONFLICT (key) DO UPDATE SET"
                                " failures = sign_in_failures.failures + 1,"
                                " last_ms = excluded.last_ms"),
                 {key, QVariant::fromValue(nowMs)});
    }
}

// Clears a single key, so the count under the other key of the same sign-in stays until it is
// cleared or forgotten.
void SqlStorage::clearSignInFailures(const QString& key) {
    db_->run(QStringLiteral("DELETE FROM sign_in_failures WHERE key = ?"), {key});
}

// nullopt means the drawing does not exist, an empty list that nothing was saved to it since saves
// are audited. Removed drawings still have their audit, as the check does not look at removed_at.
std::optional<std::vector<AuditEntry>> SqlStorage::auditOfDrawing(std::int64_t drawingId) {
    if (!db_->single(QStringLiteral("SELECT EXISTS (SELECT 1 FROM drawings WHERE id = ?)"),
                     {integer(drawingId)})
             .toBool()) {
        return std::nullopt;
    }
    SqlRows query = db_->run(QStringLiteral("SELECT revision, user_id, user_email, saved_at"
                                            " FROM audit WHERE drawing_id = ? ORDER BY id"),
                             {integer(drawingId)});
    std::vector<AuditEntry> out;
    while (query.next()) {
        out.push_back(AuditEntry{query.value(0).toLongLong(), query.value(1).toLongLong(),
                                 query.value(2).toString(), query.value(3).toString()});
    }
    return out;
}

// Takes no change number, unlike the other inserts here: companies have no change_seq column, and
// changesOfCompany does not list them.
std::int64_t SqlStorage::addCompany(const QString& name) {
    return insert(QStringLiteral("INSERT INTO companies (name) VALUES (?) RETURNING id"), {name});
}

// An address that is already taken, in this company or another and in whatever case, violates the
// unique index users_by_email, so the insert fails and the transaction is rolled back with its
// change number.
std::int64_t SqlStorage::addUser(std::int64_t companyId, const QString& name, const QString& email,
                                 const QString& role, const PasswordHash& password) {
    std::int64_t id = 0;
    changing([&] {
        id = insert(QStringLiteral("INSERT INTO users (company_id, name, email, role,"
                                   " password_algorithm, password_iterations, password_salt,"
                                   " password_hash, change_seq) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"
                                   " RETURNING id"),
                    {integer(companyId), name, email, role, password.algorithm, password.iterations,
                     password.salt, password.hash, integer(nextChange())});
    });
    return id;
}

// The change number and the row that carries it are written in one transaction, as nextChange
// requires.
std::int64_t SqlStorage::addProject(std::int64_t companyId, const QString& name) {
    std::int64_t id = 0;
    changing([&] {
        id = insert(QStringLiteral("INSERT INTO projects (company_id, name, change_seq)"
                                   " VALUES (?, ?, ?) RETURNING id"),
                    {integer(companyId), name, integer(nextChange())});
    });
    return id;
}

// Stores the drawing together with its first blueprint revision, so that drawingColumns finds a
// label for it at once. The annotation revision is not listed and starts at the column's default,
// 0.
std::int64_t SqlStorage::addDrawing(const DrawingRecord& drawing) {
    std::int64_t id = 0;
    changing([&] {
        // %1 stands for the dialect's expression, which contains the question mark of the
        // document. It is the sixth value, so the list below must keep it between the scale and
        // updated_by.
        id = insert(
            QStringLiteral("INSERT INTO drawings (project_id, name, original_path,"
                           " annotated_path, scale_ratio, annotations_data, updated_by,"
                           " updated_by_name, updated_at, change_seq)"
                           " VALUES (?, ?, ?, ?, ?, %1, ?, ?, ?, ?) RETURNING id")
                .arg(documentParameter_),
            {integer(drawing.projectId), QString::fromStdString(drawing.name),
             QString::fromStdString(drawing.originalPath), orNull(drawing.annotatedPath),
             drawing.scaleRatio ? QVariant(*drawing.scaleRatio) : QVariant(),
             drawing.annotationsData ? document(QByteArray::fromStdString(*drawing.annotationsData))
                                     : QVariant(),
             drawing.updatedBy ? integer(*drawing.updatedBy) : QVariant(),
             orNull(drawing.updatedByName), orNull(drawing.updatedAt), integer(nextChange())});
        // Its blueprint is its revision A.
        db_->run(QStringLiteral("INSERT INTO blueprint_revisions (drawing_id, label,"
                                " original_path, issued_at, issued_by, issued_by_name)"
                                " VALUES (?, 'A', ?, ?, ?, ?)"),
                 {integer(id), QString::fromStdString(drawing.originalPath),
                  QString::fromStdString(drawing.updatedAt.value_or("")),
                  drawing.updatedBy ? integer(*drawing.updatedBy) : QVariant(),
                  orNull(drawing.updatedByName)});
    });
    return id;
}

// Must be called in the transaction that writes the row, which holds the counter's row lock until
// it commits. Otherwise a sync could read 8 before the row numbered 8 is visible, and the next
// one, asking for numbers above 8, would miss that row for good.
std::int64_t SqlStorage::nextChange() {
    const QVariant value =
        db_->single(QStringLiteral("UPDATE change_counter SET value = value + 1 RETURNING value"));
    if (!value.isValid()) throw DatabaseError("the change counter has no row");
    return value.toLongLong();
}

// Lets a write run by itself or as part of a larger one. Within inTransaction it joins the open
// transaction and commits or rolls back with it; otherwise it gets its own, since transactions do
// not nest.
void SqlStorage::changing(const std::function<void()>& work) {
    if (inTransaction_) {
        work();
    } else {
        db_->inTransaction(work);
    }
}

// Collects what a company's client has to learn since its last sync. The client sends the returned
// `revision` as its next `since`. The order of the reads matters: the counter first, the removed
// drawings last.
CompanyChanges SqlStorage::changesOfCompany(std::int64_t companyId, std::int64_t since) {
    CompanyChanges changes;
    // Read first: every write that moved the counter up to this value has committed (the
    // counter's row lock orders them), so none of them is missed below. Later writes may be
    // listed too; the next sync lists them again, which changes nothing.
    changes.revision = db_->single(QStringLiteral("SELECT value FROM change_counter")).toLongLong();
    // A first sync starts from 0. A number above the counter cannot come from this database's
    // present state, for example after an older copy was restored: a client at 120 with the
    // counter at 90 gets everything instead of an empty answer.
    changes.complete = since <= 0 || since > changes.revision;
    // Rows of before the counter existed keep 0, so a complete answer takes every row.
    const QVariant after = integer(changes.complete ? -1 : since);
    const QVariant company = integer(companyId);

    // Strictly greater, because the rows numbered exactly `since` were already committed, and so
    // listed, when that number was handed out.
    SqlRows projects = db_->run(QStringLiteral("SELECT id, name, company_id FROM projects"
                                               " WHERE company_id = ? AND change_seq > ?"
                                               " ORDER BY id"),
                                {company, after});
    while (projects.next()) {
        Project project;
        project.id = projects.value(0).toLongLong();
        project.name = text(projects.value(1));
        project.companyId = projects.value(2).toLongLong();
        changes.projects.push_back(project);
    }
    SqlRows users = db_->run(QStringLiteral("SELECT id, company_id, name, email, role FROM users"
                                            " WHERE company_id = ? AND change_seq > ?"
                                            " ORDER BY id"),
                             {company, after});
    while (users.next()) changes.users.push_back(userFromRow(users));
    // The documents are left out to keep syncs small; each entry carries its revision, by which a
    // client can see that its copy is out of date.
    SqlRows drawings = db_->run(drawingColumnsWithoutDocument_ +
                                    QStringLiteral(" WHERE p.company_id = ? AND d.change_seq > ?"
                                                   " AND d.removed_at IS NULL ORDER BY d.id"),
                                {company, after});
    while (drawings.next()) changes.drawings.push_back(drawingFromRow(drawings));
    // A complete answer lists all that exists, so whatever is missing from it is gone and needs no
    // list of removals.
    if (changes.complete) return changes;
    // Read after the list: a drawing removed in between is named here too, and removal wins.
    SqlRows removed = db_->run(QStringLiteral("SELECT d.id FROM drawings d"
                                              " JOIN projects p ON p.id = d.project_id"
                                              " WHERE p.company_id = ? AND d.change_seq > ?"
                                              " AND d.removed_at IS NOT NULL ORDER BY d.id"),
                               {company, after});
    while (removed.next()) changes.removedDrawingIds.push_back(removed.value(0).toLongLong());
    return changes;
}

// Stores the bytes either in the server's folder or as chunks in the database, with a row in
// blueprint_files in both cases. The transaction is required because several writes belong
// together, and because inTransaction is what deletes a folder file again when the work fails.
BlueprintFile SqlStorage::addBlueprintFile(const QString& name, QIODevice& content) {
    if (!inTransaction_) throw DatabaseError("a blueprint file is added only in a transaction");
    if (!filesInDatabase_) {
        BlueprintFile file;
        try {
            file = folder_.write(name, content);
        } catch (const std::runtime_error& error) {
            // Callers then have one exception type to handle, wherever the file is kept.
            throw DatabaseError(error.what());
        }
        // A rollback undoes the row but not the file on disk. The name is noted before the INSERT,
        // so that a failure of the INSERT itself, such as a name already taken, also leads to the
        // file's removal.
        writtenFiles_.push_back(name);
        db_->run(
            QStringLiteral("INSERT INTO blueprint_files (name, size, sha256, created_at)"
                           " VALUES (?, ?, ?, ?)"),
            {name, QVariant::fromValue(file.size), QString::fromLatin1(file.sha256), nowText()});
        return file;
    }
    // The chunks refer to the file's id, so its row has to exist first. Size and hash are known
    // only once the content has been read through, so placeholders stand here until the UPDATE
    // below. Other connections see none of this before the commit.
    const std::int64_t id =
        insert(QStringLiteral("INSERT INTO blueprint_files (name, size, sha256, created_at)"
                              " VALUES (?, 0, '', ?) RETURNING id"),
               {name, nowText()});
    qint64 seq = 0;
    BlueprintFile file;
    try {
        // Each piece is written as it is read, so the file need not fit in memory. The pieces are
        // numbered from 0, and openBlueprintFile finds them by that number with the same
        // kChunkBytes. Changing the constant would make files that are already stored unreadable.
        file = copyInPieces(name, content, kChunkBytes, [&](const QByteArray& piece) {
            db_->run(QStringLiteral("INSERT INTO blueprint_chunks (file_id, seq, data)"
                                    " VALUES (?, ?, ?)"),
                     {integer(id), QVariant::fromValue(seq++), piece});
        });
    } catch (const DatabaseError&) {
        // A failed chunk insert goes on as it is; the handler below is for failures in reading the
        // content.
        throw;
    } catch (const std::runtime_error& error) {
        throw DatabaseError(error.what());
    }
    db_->run(QStringLiteral("UPDATE blueprint_files SET size = ?, sha256 = ? WHERE id = ?"),
             {QVariant::fromValue(file.size), QString::fromLatin1(file.sha256), integer(id)});
    return file;
}

// Looks in the database first where files are kept there, then in the folder. Opening reads only
// the id and size; the bytes are fetched chunk by chunk as the device is read.
std::unique_ptr<QIODevice> SqlStorage::openBlueprintFile(const QString& name) {
    if (filesInDatabase_) {
        SqlRows query =
            db_->run(QStringLiteral("SELECT id, size FROM blueprint_files WHERE name = ?"), {name});
        if (query.next()) {
            const std::int64_t id = query.value(0).toLongLong();
            // The reader keeps `this` and queries db_ later, so the storage must outlive the
            // device returned here.
            auto reader = std::make_unique<ChunkedReader>(
                query.value(1).toLongLong(), kChunkBytes, [this, id](qint64 index) {
                    // This runs inside a QIODevice read, and Qt code is not made for exceptions
                    // passing through it. The error goes to stderr and the reader gets an empty
                    // chunk instead.
                    try {
                        return db_
                            ->single(QStringLiteral("SELECT data FROM blueprint_chunks"
                                                    " WHERE file_id = ? AND seq = ?"),
                                     {integer(id), QVariant::fromValue(index)})
                            .toByteArray();
                    } catch (const DatabaseError& error) {
                        std::fprintf(stderr, "kestrin-devserver: %s\n", error.what());
                        return QByteArray();
                    }
                });
            // Unbuffered keeps QIODevice from holding a second copy of data that already arrives
            // in whole chunks.
            reader->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
            return reader;
        }
    }
    // SQLite's files, and on PostgreSQL those an older server kept in its own folder.
    return folder_.open(name);
}

// A name counts as present in either place, as openBlueprintFile can serve both. The folder is
// asked first, which saves the query when it has the file.
bool SqlStorage::hasBlueprintFile(const QString& name) {
    return folder_.contains(name) ||
           db_->single(QStringLiteral("SELECT EXISTS (SELECT 1 FROM blueprint_files"
                                      " WHERE name = ?)"),
                       {name})
               .toBool();
}

// Runs several storage calls as one transaction and extends it to the files folder, which the
// database cannot roll back. addBlueprintFile and addBlueprintRevision refuse to work outside it.
void SqlStorage::inTransaction(const std::function<void()>& work) {
    if (inTransaction_) throw DatabaseError("transactions do not nest");
    // Set before the work starts, so that changing() joins this transaction and the methods that
    // require one accept the call.
    inTransaction_ = true;
    writtenFiles_.clear();
    try {
        db_->inTransaction(work);
    } catch (...) {
        // The flag is reset on this path too; otherwise each later transaction would be refused as
        // nested. The files written by the failed work are deleted, since the rows that named them
        // were not committed, and the exception goes on to the caller.
        inTransaction_ = false;
        for (const QString& name : writtenFiles_) folder_.remove(name);
        writtenFiles_.clear();
        throw;
    }
    // The files now belong to committed rows, so their names are forgotten and a later failure
    // cannot delete them.
    inTransaction_ = false;
    writtenFiles_.clear();
}

}  // namespace kestrin::devserver
