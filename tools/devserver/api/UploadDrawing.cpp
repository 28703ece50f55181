// The project is checked again in the transaction that stores the drawing: the header was
// allowed on the event loop's connection, the file is stored on a worker's.
#include "api/UploadDrawing.h"

#include <QFile>
#include <QUrl>
#include <algorithm>

#include "api/UploadRevision.h"
#include "http/RequestHeader.h"
#include "protocol/ApiActions.h"
#include "storage/BlueprintCheck.h"
#include "storage/NewDrawings.h"
#include "storage/ServerStorage.h"

namespace kestrin::devserver {

namespace {

// Counted in QString's UTF-16 units, so a character outside the basic plane, such as an emoji,
// counts as two.
constexpr qsizetype kLongestName = 200;

// One refusal for a role that may not add, an unknown project and another company's project, so
// the answer does not reveal which project ids exist.
HttpAnswer mayNotAdd() {
    return HttpAnswer::failure(403, "Your account may not add drawings to this project.");
}

QUrl targetUrl(const QByteArray& header) {
    return QUrl::fromEncoded(requestLine(header).target);
}

// Expects a name already trimmed: one of spaces alone arrives empty and is refused. Control
// characters such as a line break or a tab inside the name are refused as well.
bool isUsableName(const QString& name) {
    if (name.isEmpty() || name.size() > kLongestName) return false;
    return std::none_of(name.begin(), name.end(),
                        [](QChar c) { return c.category() == QChar::Other_Control; });
}

// Thrown in the storing transaction when the project is no longer the user's company's.
struct ProjectGone {};

}  // namespace

// Decides from the request line alone, without session or parameters; those are left to
// allowUpload(), which can answer with a reason.
bool isUploadRequest(const QByteArray& header) {
    if (requestLine(header).method != "POST") return false;
    const QUrl url = targetUrl(header);
    const std::string action =
        QUrlQuery(url).queryItemValue(QStringLiteral("action")).toStdString();
    return url.path(QUrl::FullyEncoded) == QLatin1String("/api.php") &&
           (action == protocol::actionName(protocol::ApiAction::uploadDrawing) ||
            action == protocol::actionName(protocol::ApiAction::uploadRevision));
}

std::variant<HttpAnswer, UploadTarget> allowUpload(ApiContext& context, const QByteArray& header) {
    // A request may carry several cookie headers; joined with "; " they read as one.
    const std::optional<User> user =
        sessionUser(context, headerValues(header, "cookie").join("; "));
    if (!user) return notSignedIn();
    const QUrlQuery query(targetUrl(header));
    // A revision names a drawing, not a project, so it branches off before project_id and name are
    // demanded.
    if (query.queryItemValue(QStringLiteral("action")).toStdString() ==
        protocol::actionName(protocol::ApiAction::uploadRevision)) {
        return allowRevisionUpload(context, *user, query);
    }
    HttpAnswer error;
    const std::optional<std::int64_t> projectId =
        integerParameter(query, QStringLiteral("project_id"), error);
    if (!projectId) return error;
    // Decoded before trimming, so an encoded space at either end goes too: "Floor%201%20" becomes
    // "Floor 1". A plus sign stays a plus sign, as QUrlQuery does not read it as a space.
    const QString name = query.queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded).trimmed();
    if (!isUsableName(name)) {
        return HttpAnswer::failure(400,
                                   "Parameter name must hold a drawing's name of 1 to 200 "
                                   "characters");
    }
    const std::optional<Project> project = context.storage.projectById(*projectId);
    // The order matters: the project's company is looked at only once the project is known to
    // exist.
    if (!mayAddDrawings(user->role) || !project || project->companyId != user->companyId) {
        return mayNotAdd();
    }
    // `revision` stays empty here, and that is what sends storeUpload() down the path of a new
    // drawing.
    return UploadTarget{*user, *projectId, name};
}

HttpAnswer storeUpload(ServerStorage& storage, const UploadTarget& target, const QString& path) {
    if (target.revision) return storeRevisionUpload(storage, target, path);
    // The content is checked before the transaction opens, so a refused file never reaches the
    // database and a slow check does not lengthen the transaction.
    const auto checked = checkBlueprintFile(path);
    if (const auto* refusal = std::get_if<QString>(&checked)) {
        return HttpAnswer::failure(415, ("The file " + *refusal).toStdString());
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return HttpAnswer::failure(500, "The server cannot read the file it received");
    }
    const std::int64_t companyId = target.user.companyId;
    std::optional<StoredDrawing> drawing;
    try {
        storage.inTransaction([&] {
            const std::optional<Project> project = storage.projectById(target.projectId);
            // Throwing leaves the lambda before anything is added, and the catch below turns it
            // into the same 403 as allowUpload() gives.
            if (!project || project->companyId != companyId) throw ProjectGone{};
            const NewDrawing added{target.projectId, target.name,
                                   std::get<CheckedBlueprint>(checked).kind, target.user};
            // Adds the drawing and reads it back within the same transaction, so the answer shows
            // the record as stored, including what the storage filled in. The project was just
            // found to be the company's, so the lookup uses that company.
            drawing = storage.drawingOfCompany(addDrawingWithFile(storage, added, file), companyId);
        });
    } catch (const ProjectGone&) {
        return mayNotAdd();
    } catch (const DatabaseError& error) {
        return serverError(error);
    }
    if (!drawing) return HttpAnswer::failure(500, "Server database error");
    return HttpAnswer::json(Json{{"success", true}, {"drawing", serverDrawingJson(*drawing)}});
}

}  // namespace kestrin::devserver
