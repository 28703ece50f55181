// KestrinApiClient::issueBlueprintRevision: the manager's "Issue new revision…", the file as
// the body of upload_revision, sent as upload_drawing sends its file (read as it goes).
#include <QUrlQuery>

#include "protocol/ApiActions.h"
#include "protocol/ApiUrls.h"
#include "services/network/DrawingUpload.h"
#include "services/network/HttpExchange.h"
#include "services/network/KestrinApiClient.h"
#include "services/storage/DeviceStorage.h"

namespace kestrin::services {

QCoro::Task<protocol::ApiResult<DrawingRecord>> KestrinApiClient::issueBlueprintRevision(
    std::int64_t drawingId, QString filePath, std::optional<QString> label) {
    co_await storesReady();
    const std::string baseUrl = storage_->baseUrl().toStdString();
    // As for an upload of a drawing: the session renewed first, so an expired one does not
    // cost the whole file.
    co_await renewSession(baseUrl);
    // The endpoint as every action names it; the query is this action's own.
    auto url = parseHttpUrl(QString::fromStdString(protocol::saveAnnotationUrl(baseUrl)));
    if (!url) co_return protocol::ClientError::invalidUrl();
    QUrlQuery query;
    const std::string_view action = protocol::actionName(protocol::ApiAction::uploadRevision);
    query.addQueryItem(QStringLiteral("action"),
                       QString::fromUtf8(action.data(), static_cast<qsizetype>(action.size())));
    query.addQueryItem(QStringLiteral("drawing_id"), QString::number(drawingId));
    if (label) query.addQueryItem(QStringLiteral("label"), *label);
    url->setQuery(query);
    co_return co_await uploadBlueprintFile(session_, *url, std::move(filePath), timeouts_.post);
}

}  // namespace kestrin::services
