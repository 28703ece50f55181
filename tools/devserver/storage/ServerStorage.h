// What the server keeps: companies, users with their password hashes and roles, sessions and
// remembered sign-in tokens (both hashed), projects, drawings with their revisions, and the
// blueprint files. One interface, so the handlers and the administration commands do not know
// which database holds them. Every method throws DatabaseError when the database fails.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "model/Project.h"
#include "storage/StorageRecords.h"

namespace kestrin::devserver {

class ServerStorage {
public:
    virtual ~ServerStorage() = default;

    virtual bool hasUsers() = 0;

    virtual std::optional<UserWithPassword> userByEmail(const QString& email) = 0;
    virtual std::optional<UserAccount> accountById(std::int64_t id) = 0;
    virtual std::vector<User> usersOfCompany(std::int64_t companyId) = 0;
    // Every user, or those of one company, by id.
    virtual std::vector<UserAccount> listUsers(std::optional<std::int64_t> companyId) = 0;

    // With a device id, the token is the one of that device (claimDevice) from the start.
    virtual void addRememberToken(std::int64_t userId, const QByteArray& tokenHash, qint64 nowMs,
                                  const std::optional<QString>& deviceId) = 0;
    // Makes the token the only one of the user's tokens that belongs to the device: it is marked
    // with the device id, and the user's other tokens of that device are deleted, in one step.
    virtual void claimDevice(std::int64_t userId, const QByteArray& tokenHash,
                             const QString& deviceId) = 0;
    // The token's user, when the token was used within `idleMs` before `nowMs`; the use
    // starts its idle time anew (written at most about once a minute). An expired token is
    // deleted.
    virtual std::optional<User> useRememberToken(const QByteArray& tokenHash, qint64 nowMs,
                                                 qint64 idleMs) = 0;

    virtual void addSession(const QByteArray& sessionHash, const Session& session,
                            qint64 nowMs) = 0;
    // The session's user, when the session was used within `idleMs` before `nowMs` and began
    // in the user's current session generation; the use starts its idle time anew (written at
    // most about once a minute). An expired or revoked session is deleted.
    virtual std::optional<User> useSession(const QByteArray& sessionHash, qint64 nowMs,
                                           qint64 idleMs) = 0;
    // Deletes every session unused for longer than `idleMs` before `nowMs`.
    virtual void forgetIdleSessions(qint64 nowMs, qint64 idleMs) = 0;

    // A session is valid only while its user's generation is the one it began in; -1 when
    // the user does not exist.
    virtual std::int64_t sessionGeneration(std::int64_t userId) = 0;
    // Ends every session and remember token of the user with this address; the number of
    // tokens deleted, or absent when no user has the address.
    virtual std::optional<int> revokeSessions(const QString& email) = 0;
    // Disables or enables the account with this address. Disabling also ends every session and
    // remember token of the user, in the same step. The number of tokens ended, or absent when
    // no user has the address.
    virtual std::optional<int> setUserDisabled(const QString& email, bool disabled) = 0;
    // Stores a new password hash and ends every session and remember token of the user; the
    // number of tokens ended, or absent when no user has the address.
    virtual std::optional<int> setPassword(const QString& email, const PasswordHash& password) = 0;

    virtual std::vector<CompanyListing> listCompanies() = 0;
    // The company of that name (letter case ignored), if any.
    virtual std::optional<std::int64_t> companyNamed(const QString& name) = 0;
    virtual bool companyExists(std::int64_t companyId) = 0;

    virtual std::vector<Project> projectsOfCompany(std::int64_t companyId) = 0;
    virtual std::optional<Project> projectById(std::int64_t projectId) = 0;
    // The project of the company with that name (letter case ignored), if any.
    virtual std::optional<std::int64_t> projectNamed(std::int64_t companyId,
                                                     const QString& name) = 0;
    // Every project, or those of one company, by id.
    virtual std::vector<ProjectListing> listProjects(std::optional<std::int64_t> companyId) = 0;

    // A removed drawing is in no list and answers as a drawing that does not exist; its row,
    // its audit entries and its file stay for the record.
    virtual std::vector<StoredDrawing> drawingsOfCompany(std::int64_t companyId) = 0;
    // Absent when the drawing does not exist, was removed or belongs to another company.
    virtual std::optional<StoredDrawing> drawingOfCompany(std::int64_t drawingId,
                                                          std::int64_t companyId) = 0;
    // Every drawing, or those of one project, by id, without their documents.
    virtual std::vector<StoredDrawing> listDrawings(std::optional<std::int64_t> projectId) = 0;
    // Takes the drawing out of the lists; false when there is no such drawing in them.
    virtual bool removeDrawing(std::int64_t drawingId, const QString& removedAt) = 0;
    // Whether a drawing of the project has this name and a blueprint file with this SHA-256.
    virtual bool projectHasDrawing(std::int64_t projectId, const QString& name,
                                   const QByteArray& sha256) = 0;
    // Whether a drawing of the company has `fileName` (a name below the files folder) as its
    // blueprint, stored as "files/<name>" or "/files/<name>".
    virtual bool companyHasBlueprint(std::int64_t companyId, const QString& fileName) = 0;
    // Not found when the drawing does not exist or belongs to another company. The revision
    // check and the write are one step, so no other save can come in between. A stored save
    // and its audit entry are kept together or not at all.
    virtual AnnotationSaveResult saveAnnotations(const AnnotationSave& save) = 0;
    // Remembers that the session fetched the drawing at `revision`, for its saves that name no
    // base revision (AnnotationSave::sessionHash).
    virtual void rememberFetchedRevision(const QByteArray& sessionHash, std::int64_t drawingId,
                                         std::int64_t revision) = 0;
    // Failed sign-ins in a row, kept under keys such as "email:…" and "peer:…" so that every
    // server on the database counts them alike. A count whose last failure was before
    // `sinceMs` is forgotten. The larger count of the two keys:
    virtual int signInFailures(const QString& firstKey, const QString& secondKey,
                               qint64 sinceMs) = 0;
    // One more failure for both keys at `nowMs` (a forgotten count starts again at one).
    virtual void addSignInFailure(const QString& firstKey, const QString& secondKey, qint64 nowMs,
                                  qint64 sinceMs) = 0;
    virtual void clearSignInFailures(const QString& key) = 0;

    // The company's projects, users and drawings changed since the change counter stood at
    // `since`, the drawings without their documents (see CompanyChanges).
    virtual CompanyChanges changesOfCompany(std::int64_t companyId, std::int64_t since) = 0;
    // Every stored save of the drawing, oldest first; absent when no drawing has that id.
    virtual std::optional<std::vector<AuditEntry>> auditOfDrawing(std::int64_t drawingId) = 0;

    // The blueprint revisions of the drawing, oldest first; absent when no drawing in the lists
    // has that id, or it belongs to another company than `companyId` (when given).
    virtual std::optional<std::vector<BlueprintRevision>> blueprintRevisions(
        std::int64_t drawingId, std::optional<std::int64_t> companyId) = 0;
    // Issues `revision` as the drawing's newest: its file becomes the drawing's original_path.
    // Only within inTransaction, with the label checked unused (blueprintRevisions).
    virtual void addBlueprintRevision(std::int64_t drawingId,
                                      const BlueprintRevision& revision) = 0;

    virtual std::int64_t addCompany(const QString& name) = 0;
    virtual std::int64_t addUser(std::int64_t companyId, const QString& name, const QString& email,
                                 const QString& role, const PasswordHash& password) = 0;
    virtual std::int64_t addProject(std::int64_t companyId, const QString& name) = 0;
    // Stores the server-side fields of `drawing` under its projectId.
    virtual std::int64_t addDrawing(const DrawingRecord& drawing) = 0;

    // Blueprint files, by their names below the files folder. On SQLite they are files in the
    // folder; on PostgreSQL they are in the database, so every server on it serves them.
    // Stores the bytes of `content` from its position to its end as the file `name`, read in
    // pieces; only within inTransaction, whose undoing removes the file again.
    virtual BlueprintFile addBlueprintFile(const QString& name, QIODevice& content) = 0;
    // The file's bytes, open for reading in pieces; null when there is no such file.
    virtual std::unique_ptr<QIODevice> openBlueprintFile(const QString& name) = 0;
    // Whether a file of that name is stored (or lies in the files folder).
    virtual bool hasBlueprintFile(const QString& name) = 0;

    // Runs `work` so that all or nothing of what it writes is kept; an exception from `work`
    // undoes it and goes on.
    virtual void inTransaction(const std::function<void()>& work) = 0;
};

}  // namespace kestrin::devserver
