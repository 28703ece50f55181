// KestrinApiClient's photo uploads: the picture a marker names on this device, posted as the
// body of upload_photo for the drawing.
#include <QFile>

#include "protocol/PhotoUpload.h"
#include "services/network/HttpExchange.h"
#include "services/network/KestrinApiClient.h"

namespace kestrin::services {

// Sends the raw bytes of the file as the body; the drawing is named only in the address. The file
// is opened after the address has been checked, so a bad server address is reported even when the
// picture is missing too.
QCoro::Task<protocol::ApiResult<std::string>> KestrinApiClient::uploadPhoto(std::int64_t drawingId,
                                                                            QString filePath) {
    co_await storesReady();
    const protocol::ClientError failed{"Kestrin", -13, "Failed to upload the photo"};
    const auto url = parseHttpUrl(QString::fromStdString(
        protocol::uploadPhotoUrl(storage_->baseUrl().toStdString(), drawingId)));
    if (!url) co_return protocol::ClientError::invalidUrl();
    QFile file(filePath);
    // A picture that cannot be opened gives the general upload error, and nothing is sent.
    if (!file.open(QIODevice::ReadOnly)) co_return failed;
    // The whole picture is held in memory for the request, so the file itself is not read again
    // during the exchange.
    HttpRequest request = HttpRequest::post(*url, QByteArrayLiteral("application/octet-stream"),
                                            file.readAll(), timeouts_.post);
    request.needsSession = true;
    HttpResult sent = co_await exchange(session_, std::move(request));
    if (auto* error = std::get_if<protocol::ClientError>(&sent)) co_return std::move(*error);
    // Refers into `sent`, which must stay alive while the reader uses the view.
    const QByteArray& body = std::get<QByteArray>(sent);
    co_return protocol::readUploadPhotoAnswer(
        std::string_view(body.constData(), static_cast<std::size_t>(body.size())));
}

}  // namespace kestrin::services
