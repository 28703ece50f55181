// The drawing and the label are checked again in the transaction that stores the file: the
// header was allowed on the event loop's connection, the file is stored on a worker's.
#include "api/UploadRevision.h"

#include <QFile>

#include "storage/BlueprintCheck.h"
#include "storage/NewRevisions.h"
#include "storage/ServerStorage.h"

namespace kestrin::devserver {

namespace {

// Counted in UTF-16 units after trimming; the message in allowRevisionUpload repeats the number.
constexpr qsizetype kLongestLabel = 20;

HttpAnswer mayNotIssue() {
    return HttpAnswer::failure(403, "Your account may not issue revisions of this drawing.");
}

// The company is the signed-in user's and never comes from the query. Both the check before the
// body and the final store build their revision here, so they differ only in the file's kind.
NewRevision revisionOf(const UploadTarget& target, BlueprintKind kind) {
    return {target.revision->drawingId, target.revision->label, kind, target.user,
            target.user.companyId};
}

}  // namespace

std::variant<HttpAnswer, UploadTarget> allowRevisionUpload(ApiContext& context, const User& user,
                                                           const QUrlQuery& query) {
    HttpAnswer error;
    const std::optional<std::int64_t> drawingId =
        integerParameter(query, QStringLiteral("drawing_id"), error);
    if (!drawingId) return error;
    // A missing label stays nullopt and is passed on as such, while one that is present but blank,
    // such as "label=%20", is refused.
    std::optional<QString> label;
    if (query.hasQueryItem(QStringLiteral("label"))) {
        label = query.queryItemValue(QStringLiteral("label"), QUrl::FullyDecoded).trimmed();
        if (label->isEmpty() || label->size() > kLongestLabel) {
            return HttpAnswer::failure(400, "Parameter label must hold 1 to 20 characters");
        }
    }
    if (!mayAddDrawings(user.role)) return mayNotIssue();
    UploadTarget target{user, 0, QString(), RevisionTarget{*drawingId, label}};
    try {
        // Called only for the RevisionRefusal it may throw; the label it finds is not kept. The
        // file's kind is unknown before the body arrives, so pdf is passed here and
        // storeRevisionUpload sets the kind it detects. A DatabaseError goes on to the caller.
        revisionLabelFor(context.storage, revisionOf(target, BlueprintKind::pdf));
    } catch (const RevisionRefusal& refusal) {
        // Looked up only to choose the answer: a drawing the company does not have gets the same
        // 403 as a wrong role, any other refusal a 400 with its reason.
        if (!context.storage.blueprintRevisions(*drawingId, user.companyId)) return mayNotIssue();
        return HttpAnswer::failure(400, refusal.what());
    }
    return target;
}

HttpAnswer storeRevisionUpload(ServerStorage& storage, const UploadTarget& target,
                               const QString& path) {
    // Judged before the transaction begins, so a file of the wrong sort costs no database work.
    // The refusal is the rest of a sentence that starts with "The file".
    const auto checked = checkBlueprintFile(path);
    if (const auto* refusal = std::get_if<QString>(&checked)) {
        return HttpAnswer::failure(415, ("The file " + *refusal).toStdString());
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return HttpAnswer::failure(500, "The server cannot read the file it received");
    }
    const NewRevision revision = revisionOf(target, std::get<CheckedBlueprint>(checked).kind);
    std::optional<StoredDrawing> drawing;
    try {
        storage.inTransaction([&] {
            issueRevisionWithFile(storage, revision, file);
            // Read in the same transaction as the issue, so the answer shows the record with the
            // revision just added.
            drawing = storage.drawingOfCompany(revision.drawingId, target.user.companyId);
        });
    } catch (const RevisionRefusal& refusal) {
        // The drawing may have changed since the header was allowed, so the refusal is sorted into
        // 403 and 400 once more.
        if (!storage.blueprintRevisions(revision.drawingId, target.user.companyId)) {
            return mayNotIssue();
        }
        return HttpAnswer::failure(400, refusal.what());
    } catch (const DatabaseError& error) {
        return serverError(error);
    }
    if (!drawing) return HttpAnswer::failure(500, "Server database error");
    return HttpAnswer::json(Json{{"success", true}, {"drawing", serverDrawingJson(*drawing)}});
}

}  // namespace kestrin::devserver
