// KestrinApiClient::issueBlueprintRevision: the manager's "Issue new revision…", the file as
// the body of upload_revision.
#include <QFile>
#include <QUrlQuery>

#include "model/JsonReader.h"
#include "protocol/ApiUrls.h"
#include "services/DeviceStorage.h"
#include "services/HttpExchange.h"
#include "services/KestrinApiClient.h"

namespace kestrin::services {

namespace {

// Used for a local file that cannot be read as well as for the server's refusal; only the message
// tells them apart.
constexpr std::int64_t kRevisionRefused = -23;

protocol::ClientError revisionRefused(std::string reason) {
    protocol::ClientError error;
    error.code = kRevisionRefused;
    error.message = reason.empty() ? "The server did not issue the revision" : std::move(reason);
    return error;
}

}  // namespace

// Sends the file and returns the drawing record from the answer. The path and label are taken by
// value because the coroutine uses them after it has been suspended, when a caller's own strings
// may be gone.
QCoro::Task<protocol::ApiResult<DrawingRecord>> KestrinApiClient::issueBlueprintRevision(
    std::int64_t drawingId, QString filePath, std::optional<QString> label) {
    co_await storesReady();
    // The endpoint as every action names it; the query is this action's own.
    auto url = parseHttpUrl(QString::fromStdString(
        protocol::saveAnnotationUrl(storage_->baseUrl().toStdString())));
    if (!url) co_return protocol::ClientError::invalidUrl();
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("action"), QStringLiteral("upload_revision"));
    query.addQueryItem(QStringLiteral("drawing_id"), QString::number(drawingId));
    if (label) query.addQueryItem(QStringLiteral("label"), *label);
    // Replaces whatever query the URL already carried. A label that is present but empty is still
    // sent; only an absent one is left out.
    url->setQuery(query);
    QFile file(filePath);
    // An unreadable file ends the call before anything is sent.
    if (!file.open(QIODevice::ReadOnly)) {
        co_return revisionRefused("Cannot read " + filePath.toStdString());
    }
    HttpRequest request = HttpRequest::post(*url, QByteArrayLiteral("application/octet-stream"),
                                            file.readAll(), timeouts_.post);
    // Not needsSession: a 403 here is the server's refusal for this account, with its reason.
    HttpResult sent = co_await exchange(session_, request);
    if (auto* error = std::get_if<protocol::ClientError>(&sent)) co_return std::move(*error);
    const QByteArray& body = std::get<QByteArray>(sent);
    const std::optional<Json> answer = readJsonText(std::string_view(body.data(), body.size()));
    // The lookups below need an object; an array or a plain value is turned away here.
    if (!answer || !answer->is_object()) {
        co_return protocol::ClientError::invalidServerResponse();
    }
    const auto drawing = answer->find("drawing");
    const bool success = answer->value("success", false);
    // Success without a drawing counts as refused too. {"success": false, "error": "No access"}
    // gives the message "No access", while {"success": true} alone gives the general sentence.
    if (!success || drawing == answer->end()) {
        std::string reason;
        // An error that is not a string is passed over, leaving the reason empty.
        if (const auto found = answer->find("error"); found != answer->end() && found->is_string()) {
            reason = found->get<std::string>();
        }
        co_return revisionRefused(std::move(reason));
    }
    const std::optional<DrawingRecord> record = DrawingRecord::fromJson(*drawing);
    // The server has reported success by this point, so this error does not mean that the revision
    // was not issued.
    if (!record) co_return protocol::ClientError::invalidServerResponse();
    co_return withoutPhoneFields(*record);
}

}  // namespace kestrin::services
