// The values the server's storage reads and writes, whatever database holds them.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

#include "model/DrawingRecord.h"
#include "model/Project.h"
#include "model/User.h"
#include "storage/PasswordHashing.h"

namespace kestrin::devserver {

// A statement that failed, or a database that cannot be opened or brought up to date; the
// HTTP layer turns it into a 500 (a 503 for DatabaseUnavailable).
class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The connection to the database is lost and not yet back: the request is answered 503, to be
// tried again, never 500.
class DatabaseUnavailable : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};

// A signed-in session, as kept under the SHA-256 of its id.
struct Session {
    std::int64_t userId = 0;
    std::int64_t generation = 0;  // the user's session generation when it began
};

// The roles a user can have: an engineer marks up; a manager may also add drawings to the
// company's projects from the app; an admin may do what a manager does.
inline constexpr const char* kRoleEngineer = "engineer";
inline constexpr const char* kRoleManager = "manager";
inline constexpr const char* kRoleAdmin = "admin";

// Whether `role` is one of the three.
inline bool isKnownRole(const QString& role) {
    return role == QLatin1String(kRoleEngineer) || role == QLatin1String(kRoleManager) ||
           role == QLatin1String(kRoleAdmin);
}
// Whether a user of `role` may add drawings to the projects of their company.
inline bool mayAddDrawings(const std::string& role) {
    return role == kRoleManager || role == kRoleAdmin;
}

// A user with what only the server knows of them: a disabled account cannot sign in.
struct UserAccount {
    User user;
    bool disabled = false;
};

struct UserWithPassword {
    User user;
    PasswordHash password;
    bool disabled = false;
};

struct CompanyListing {
    std::int64_t id = 0;
    QString name;
    int users = 0;
    int projects = 0;
};

struct ProjectListing {
    Project project;
    int drawings = 0;  // the drawings in its lists
};

// A blueprint file the storage holds: its name below the files folder ("<name>" of a
// drawing's "files/<name>"), its size and the SHA-256 of its bytes (lower-case hex).
struct BlueprintFile {
    QString name;
    qint64 size = 0;
    QByteArray sha256;
};

// A drawing with its revision: 0 when created, one more with every accepted save. Phones send
// the revision their merge was based on, so a save on top of an unseen one is refused.
struct StoredDrawing {
    DrawingRecord record;
    std::int64_t revision = 0;
    // The label of the blueprint revision in use, the one original_path names.
    std::string blueprintRevision = "A";
    std::string blueprintRevisionIssuedAt;  // UTC, ISO 8601; "" when unknown
};

// One issued blueprint revision of a drawing.
struct BlueprintRevision {
    QString label;
    QString originalPath;  // "files/<name>"
    QString issuedAt;      // UTC, ISO 8601
    std::optional<std::int64_t> issuedBy;
    std::optional<QString> issuedByName;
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
    QString updatedByEmail;  // kept in the save's audit entry
    QString updatedAt;       // ISO-8601 UTC
    // Present: store only while the drawing is still at this revision.
    std::optional<std::int64_t> baseRevision;
    // The SHA-256 of the saving session's id. Without a base revision, the save is checked
    // against the revision this session last fetched of the drawing, if it fetched it.
    QByteArray sessionHash;
};

struct AnnotationSaveResult {
    enum class Outcome { saved, conflict, notFound };
    Outcome outcome = Outcome::notFound;
    // The drawing as it stands after the attempt: the saved one, or the one that is in the
    // way of a conflicting save, whose document is left out. Absent when not found.
    std::optional<StoredDrawing> drawing;
};

// What changed in a company's data since a value of the change counter: the rows written
// since, the drawings among them without their documents, and the counter's value when the
// changes were read, which the next sync asks from. A drawing removed since is named in
// `removedDrawingIds`, not listed. With `complete`, everything is listed (the counter value
// asked for was 0, or one this database never reached) and anything not listed is gone.
struct CompanyChanges {
    std::int64_t revision = 0;
    bool complete = false;
    std::vector<Project> projects;
    std::vector<User> users;
    std::vector<StoredDrawing> drawings;
    std::vector<std::int64_t> removedDrawingIds;
};

// One accepted save, as the audit keeps it: who saved which revision, and when.
struct AuditEntry {
    std::int64_t revision = 0;
    std::int64_t userId = 0;
    QString userEmail;  // as it was at the save
    QString savedAt;    // ISO-8601 UTC
};

}  // namespace kestrin::devserver
