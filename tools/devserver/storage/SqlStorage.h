// The server's storage in a database reached through Qt SQL. Every statement is prepared
// with bound values.
#pragma once

#include <memory>
#include <vector>

#include "storage/BlueprintFiles.h"
#include "storage/ServerStorage.h"
#include "storage/SqlConnection.h"

namespace kestrin::devserver {

struct PostgresAddress;
struct SqlDialect;
struct SecretTable;

class SqlStorage : public ServerStorage {
public:
    // Opens (or creates) the SQLite file and brings its schema up to date, also the schema of
    // a file an older server wrote. Blueprint files are kept in `filesDir`.
    static std::unique_ptr<SqlStorage> openSqlite(const QString& filePath, const QString& filesDir);
    // Connects to the PostgreSQL database and brings its schema up to date. Blueprint files
    // are kept in the database; `filesDir` is read for those an older server kept there.
    static std::unique_ptr<SqlStorage> openPostgres(const PostgresAddress& address,
                                                    const QString& filesDir);
    ~SqlStorage() override;

    bool hasUsers() override;

    std::optional<UserWithPassword> userByEmail(const QString& email) override;
    std::optional<UserAccount> accountById(std::int64_t id) override;
    std::vector<User> usersOfCompany(std::int64_t companyId) override;
    std::vector<UserAccount> listUsers(std::optional<std::int64_t> companyId) override;

    void addRememberToken(std::int64_t userId, const QByteArray& tokenHash, qint64 nowMs,
                          const std::optional<QString>& deviceId) override;
    void claimDevice(std::int64_t userId, const QByteArray& tokenHash,
                     const QString& deviceId) override;
    std::optional<User> useRememberToken(const QByteArray& tokenHash, qint64 nowMs,
                                         qint64 idleMs) override;

    void addSession(const QByteArray& sessionHash, const Session& session, qint64 nowMs) override;
    std::optional<User> useSession(const QByteArray& sessionHash, qint64 nowMs,
                                   qint64 idleMs) override;
    void forgetIdleSessions(qint64 nowMs, qint64 idleMs) override;

    std::int64_t sessionGeneration(std::int64_t userId) override;
    std::optional<int> revokeSessions(const QString& email) override;
    std::optional<int> setUserDisabled(const QString& email, bool disabled) override;
    std::optional<int> setPassword(const QString& email, const PasswordHash& password) override;

    std::vector<CompanyListing> listCompanies() override;
    std::optional<std::int64_t> companyNamed(const QString& name) override;
    bool companyExists(std::int64_t companyId) override;

    std::vector<Project> projectsOfCompany(std::int64_t companyId) override;
    std::optional<Project> projectById(std::int64_t projectId) override;
    std::optional<std::int64_t> projectNamed(std::int64_t companyId, const QString& name) override;
    std::vector<ProjectListing> listProjects(std::optional<std::int64_t> companyId) override;

    std::vector<StoredDrawing> drawingsOfCompany(std::int64_t companyId) override;
    std::optional<StoredDrawing> drawingOfCompany(std::int64_t drawingId,
                                                  std::int64_t companyId) override;
    std::vector<StoredDrawing> listDrawings(std::optional<std::int64_t> projectId) override;
    bool removeDrawing(std::int64_t drawingId, const QString& removedAt) override;
    bool projectHasDrawing(std::int64_t projectId, const QString& name,
                           const QByteArray& sha256) override;
    bool companyHasBlueprint(std::int64_t companyId, const QString& fileName) override;
    AnnotationSaveResult saveAnnotations(const AnnotationSave& save) override;
    void rememberFetchedRevision(const QByteArray& sessionHash, std::int64_t drawingId,
                                 std::int64_t revision) override;
    std::optional<std::vector<AuditEntry>> auditOfDrawing(std::int64_t drawingId) override;
    int signInFailures(const QString& firstKey, const QString& secondKey, qint64 sinceMs) override;
    void addSignInFailure(const QString& firstKey, const QString& secondKey, qint64 nowMs,
                          qint64 sinceMs) override;
    void clearSignInFailures(const QString& key) override;
    CompanyChanges changesOfCompany(std::int64_t companyId, std::int64_t since) override;

    std::optional<std::vector<BlueprintRevision>> blueprintRevisions(
        std::int64_t drawingId, std::optional<std::int64_t> companyId) override;
    void addBlueprintRevision(std::int64_t drawingId, const BlueprintRevision& revision) override;
    std::int64_t addCompany(const QString& name) override;
    std::int64_t addUser(std::int64_t companyId, const QString& name, const QString& email,
                         const QString& role, const PasswordHash& password) override;
    std::int64_t addProject(std::int64_t companyId, const QString& name) override;
    std::int64_t addDrawing(const DrawingRecord& drawing) override;

    BlueprintFile addBlueprintFile(const QString& name, QIODevice& content) override;
    std::unique_ptr<QIODevice> openBlueprintFile(const QString& name) override;
    bool hasBlueprintFile(const QString& name) override;

    void inTransaction(const std::function<void()>& work) override;

    // The size of the chunks of a file kept in the database.
    static constexpr qint64 kChunkBytes = 1024 * 1024;

private:
    SqlStorage(std::unique_ptr<SqlConnection> connection, const SqlDialect& dialect,
               const QString& filesDir);
    static std::unique_ptr<SqlStorage> opened(std::unique_ptr<SqlConnection> connection,
                                              const SqlDialect& dialect, const QString& filesDir);
    // Within a transaction: ends every session and remember token of the user with this
    // address, if there is one; the number of tokens ended.
    int endSessionsOf(const QString& email);
    // The user of the secret `hash` in `table`, when it was used within `idleMs` before
    // `nowMs` and is still valid, its idle time started anew unless it was renewed moments
    // ago; an expired or invalid one is deleted.
    std::optional<User> useSecret(const SecretTable& table, const QByteArray& hash, qint64 nowMs,
                                  qint64 idleMs);
    // A document's UTF-8 bytes as this database's driver binds them (SqlDialect), so that
    // they are stored without a character changed.
    QVariant document(const QByteArray& bytes) const;
    // The drawing of the company, its columns selected by `columns` (drawingFromRow's).
    std::optional<StoredDrawing> findDrawing(const QString& columns, std::int64_t drawingId,
                                             std::int64_t companyId);
    // claimDevice within a transaction already open.
    void markDeviceToken(std::int64_t userId, const QByteArray& tokenHash, const QString& deviceId);
    // Within a transaction: moves the change counter on and answers its new value, which
    // the row the transaction writes keeps as its change_seq.
    std::int64_t nextChange();
    // Runs `work` in the transaction under way, or in one of its own when there is none, so
    // that the change counter and the row it stamps are written together.
    void changing(const std::function<void()>& work);
    // The id of the row that `sql`, an INSERT … RETURNING id, added.
    std::int64_t insert(const QString& sql, std::initializer_list<QVariant> values);

    std::unique_ptr<SqlConnection> db_;
    QString drawingColumns_;
    QString drawingColumnsWithoutDocument_;  // the same, with the document left out
    QString documentParameter_;
    bool documentsAsText_;
    bool filesInDatabase_;
    BlueprintFolder folder_;
    bool inTransaction_ = false;
    std::vector<QString> writtenFiles_;  // to the folder, in the transaction under way
};

}  // namespace kestrin::devserver
