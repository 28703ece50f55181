// The blueprint revisions of SqlStorage, kept apart from the rest of its statements.
#include "storage/SqlConnection.h"
#include "storage/SqlStorage.h"

namespace kestrin::devserver {

namespace {

QVariant wholeNumber(std::int64_t value) {
    return QVariant::fromValue(static_cast<qint64>(value));
}

}  // namespace

// Returns nullopt when the drawing is unknown, removed or belongs to another company than the one
// given, so a caller can tell that from an empty list. Without a company id the drawing is found
// whatever its company.
std::optional<std::vector<BlueprintRevision>> SqlStorage::blueprintRevisions(
    std::int64_t drawingId, std::optional<std::int64_t> companyId) {
    // %1 takes either the company condition or nothing. That condition brings its own question
    // mark, so the list of bound values grows with it: two values with a company, one without.
    const QString listedSql = QStringLiteral(
        "SELECT EXISTS (SELECT 1 FROM drawings d JOIN projects p ON p.id = d.project_id"
        " WHERE d.id = ? AND d.removed_at IS NULL%1)");
    const bool listed =
        companyId ? db_->single(listedSql.arg(QStringLiteral(" AND p.company_id = ?")),
                                {wholeNumber(drawingId), wholeNumber(*companyId)})
                        .toBool()
                  : db_->single(listedSql.arg(QString()), {wholeNumber(drawingId)}).toBool();
    if (!listed) return std::nullopt;
    std::vector<BlueprintRevision> revisions;
    SqlRows rows =
        db_->run(QStringLiteral("SELECT label, original_path, issued_at, issued_by, issued_by_name"
                                " FROM blueprint_revisions WHERE drawing_id = ? ORDER BY id"),
                 {wholeNumber(drawingId)});
    // Ordering by id gives the order of issue, so the last element is the drawing's current
    // blueprint.
    while (rows.next()) {
        BlueprintRevision revision;
        revision.label = rows.value(0).toString();
        revision.originalPath = rows.value(1).toString();
        revision.issuedAt = rows.value(2).toString();
        if (!rows.value(3).isNull()) revision.issuedBy = rows.value(3).toLongLong();
        if (!rows.value(4).isNull()) revision.issuedByName = rows.value(4).toString();
        revisions.push_back(revision);
    }
    return revisions;
}

// Adds the row and points the drawing's original_path at the same file. Both writes must commit
// together, because readers take the label from the newest row and the path from the drawing; with
// only one of them stored, revision B's label would stand beside revision A's file.
void SqlStorage::addBlueprintRevision(std::int64_t drawingId, const BlueprintRevision& revision) {
    if (!inTransaction_) throw DatabaseError("a revision is issued only in a transaction");
    db_->run(QStringLiteral("INSERT INTO blueprint_revisions (drawing_id, label, original_path,"
                            " issued_at, issued_by, issued_by_name) VALUES (?, ?, ?, ?, ?, ?)"),
             {wholeNumber(drawingId), revision.label, revision.originalPath, revision.issuedAt,
              revision.issuedBy ? wholeNumber(*revision.issuedBy) : QVariant(),
              revision.issuedByName ? QVariant(*revision.issuedByName) : QVariant()});
    // A new file is a change of the drawing that syncs asking for changes since must see.
    db_->run(QStringLiteral("UPDATE drawings SET original_path = ?, change_seq = ? WHERE id = ?"),
             {revision.originalPath, wholeNumber(nextChange()), wholeNumber(drawingId)});
}

}  // namespace kestrin::devserver
