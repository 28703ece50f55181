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

// What a save writes; the editor's identity comes from the session, never from the request.
struct AnnotationSave {
    std::int64_t drawingId = 0;
    std::int64_t companyId = 0;  // the drawing must belong to this company
    QString annotationsData;
    std::optional<QString> annotatedPath;  // absent: keep the stored one
    std::optional<double> scaleRatio;      // absent: keep the stored one
    std::int64_t updatedBy = 0;
    QString updatedByName;
    QString updatedAt;  // ISO-8601 UTC
};

class DevDatabase {
public:
    DevDatabase();
    ~DevDatabase();
    DevDatabase(const DevDatabase&) = delete;
    DevDatabase& operator=(const DevDatabase&) = delete;

    // Opens (or creates) the file and brings the schema up to date.
    void open(const QString& filePath);

    bool hasUsers();

    std::optional<UserWithPassword> userByEmail(const QString& email);
    std::optional<User> userById(std::int64_t id);
    std::vector<User> usersOfCompany(std::int64_t companyId);

    void addRememberToken(std::int64_t userId, const QByteArray& tokenHash);
    std::optional<std::int64_t> userIdForRememberToken(const QByteArray& tokenHash);

    std::vector<Project> projectsOfCompany(std::int64_t companyId);
    std::vector<DrawingRecord> drawingsOfCompany(std::int64_t companyId);
    // Absent when the drawing does not exist or belongs to another company.
    std::optional<DrawingRecord> drawingOfCompany(std::int64_t drawingId, std::int64_t companyId);
    // False when the drawing does not exist or belongs to another company.
    bool saveAnnotations(const AnnotationSave& save);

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

    QString connectionName_;
    bool opened_ = false;
};

}  // namespace kestrin::devserver
