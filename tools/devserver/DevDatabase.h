// The server's SQLite database: companies, users with their password hashes, remembered
// sign-in tokens (hashed), projects and drawings. Every statement is prepared with bound
// values; a failing statement throws DatabaseError, which the HTTP layer turns into a 500.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <vector>

#include "PasswordHashing.h"
#include "model/DrawingRecord.h"
#include "model/Project.h"
#include "model/User.h"

class QSqlQuery;

namespace kestrin::devserver {

class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct UserWithPassword {
    User user;
    PasswordHash password;
};

// A drawing with its revision: 0 when created, one more with every accepted save. Phones send
// the revision their merge was based on, so a save on top of an unseen one is refused.
struct StoredDrawing {
    DrawingRecord record;
    std::int64_t revision = 0;
};

// What a save writes; the editor's identity comes from the session, never from the request.
struct AnnotationSave {
    std::int64_t drawingId = 0;
    std::int64_t companyId = 0;            // the drawing must belong to this company
    QByteArray annotationsData;            // the document's bytes, stored as they are
    std::optional<QString> annotatedPath;  // absent: keep the stored one
    std::optional<double> scaleRatio;      // absent: keep the stored one
    std::int64_t updatedBy = 0;
    QString updatedByName;
    QString updatedAt;  // ISO-8601 UTC
    // Present: store only while the drawing is still at this revision.
    std::optional<std::int64_t> baseRevision;
};

struct AnnotationSaveResult {
    enum class Outcome { saved, conflict, notFound };
    Outcome outcome = Outcome::notFound;
    // The drawing as it stands after the attempt: the saved one, or the one that is in the
    // way of a conflicting save. Absent when not found.
    std::optional<StoredDrawing> drawing;
};

class DevDatabase {
public:
    DevDatabase();
    ~DevDatabase();
    DevDatabase(const DevDatabase&) = delete;
    DevDatabase& operator=(const DevDatabase&) = delete;

    // Opens (or creates) the file and brings the schema up to date, also the schema of a file
    // an older server wrote.
    void open(const QString& filePath);

    bool hasUsers();

    std::optional<UserWithPassword> userByEmail(const QString& email);
    std::optional<User> userById(std::int64_t id);
    std::vector<User> usersOfCompany(std::int64_t companyId);

    void addRememberToken(std::int64_t userId, const QByteArray& tokenHash, qint64 nowMs);
    // The token's user, when the token was used within `idleMs` before `nowMs`; the use
    // starts its idle time anew. An expired token is deleted.
    std::optional<std::int64_t> useRememberToken(const QByteArray& tokenHash, qint64 nowMs,
                                                 qint64 idleMs);

    // A session is valid only while its user's generation is the one it began in; -1 when
    // the user does not exist.
    std::int64_t sessionGeneration(std::int64_t userId);
    // Ends every session and remember token of the user with this address; the number of
    // tokens deleted, or absent when no user has the address.
    std::optional<int> revokeSessions(const QString& email);

    std::vector<Project> projectsOfCompany(std::int64_t companyId);
    std::vector<StoredDrawing> drawingsOfCompany(std::int64_t companyId);
    // Absent when the drawing does not exist or belongs to another company.
    std::optional<StoredDrawing> drawingOfCompany(std::int64_t drawingId, std::int64_t companyId);
    // Whether a drawing of the company has `fileName` (a name below the files folder) as its
    // blueprint, stored as "files/<name>" or "/files/<name>".
    bool companyHasBlueprint(std::int64_t companyId, const QString& fileName);
    // Not found when the drawing does not exist or belongs to another company. The revision
    // check and the write are one statement, so no other save can come in between.
    AnnotationSaveResult saveAnnotations(const AnnotationSave& save);

    std::int64_t addCompany(const QString& name);
    std::int64_t addUser(std::int64_t companyId, const QString& name, const QString& email,
                         const QString& role, const PasswordHash& password);
    std::int64_t addProject(std::int64_t companyId, const QString& name);
    // Stores the server-side fields of `drawing` under its projectId.
    std::int64_t addDrawing(const DrawingRecord& drawing);

    void beginTransaction();
    void commit();
    void rollback();

private:
    QSqlQuery run(const QString& sql, std::initializer_list<QVariant> values = {});
    void createSchema();
    void upgradeSchema(int fromVersion);

    QString connectionName_;
    bool opened_ = false;
};

}  // namespace kestrin::devserver
