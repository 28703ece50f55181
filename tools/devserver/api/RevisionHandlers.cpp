// get_blueprint_revisions: the blueprint revisions of one of the company's drawings, oldest
// first, each with the path its file is downloaded by.
#include "api/ApiHandlers.h"
#include "storage/ServerStorage.h"

namespace kestrin::devserver {

// Refusals come in a fixed order: no session, then an unusable drawing_id, for which
// integerParameter has filled `error`, then a drawing the storage does not yield for this company.
HttpAnswer getBlueprintRevisions(ApiContext& context, const ApiRequest& request) {
    const std::optional<User> user = sessionUser(context, request.cookieHeader);
    if (!user) return notSignedIn();
    HttpAnswer error;
    const std::optional<std::int64_t> drawingId =
        integerParameter(request.query, QStringLiteral("drawing_id"), error);
    if (!drawingId) return error;
    const auto revisions = context.storage.blueprintRevisions(*drawingId, user->companyId);
    // No value means there is no such drawing for the company and gives 404; an empty list is a
    // value and is answered as success with an empty "revisions".
    if (!revisions) return HttpAnswer::failure(404, "Drawing not found");
    Json list = Json::array();
    for (const BlueprintRevision& revision : *revisions) {
        Json entry{{"label", revision.label.toStdString()},
                   {"path", revision.originalPath.toStdString()},
                   {"issued_at", revision.issuedAt.toStdString()}};
        // Without a known issuer the key is left out rather than sent as null or an empty text, so
        // a reader must test for it.
        if (revision.issuedByName) entry["issued_by_name"] = revision.issuedByName->toStdString();
        list.push_back(std::move(entry));
    }
    return HttpAnswer::json(Json{{"success", true}, {"revisions", std::move(list)}});
}

}  // namespace kestrin::devserver
