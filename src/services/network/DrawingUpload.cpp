/*
 * Sends a file as the body of one POST and turns the reply into a drawing record or an error. The
 * client's method waits for its stores, renews the session and builds the address, then hands over
 * to the transfer coroutine. There, signal handlers report progress and can abort the reply while
 * the coroutine is suspended; once it resumes, the order of its checks decides which cause an
 * aborted reply is given.
 */
#include "services/network/DrawingUpload.h"

#include <QCoroNetworkReply>
#include <QFile>
#include <utility>

#include "protocol/ApiUrls.h"
#include "protocol/DrawingUpload.h"
#include "services/network/HttpExchange.h"
#include "services/network/KestrinApiClient.h"

namespace kestrin::services {

QCoro::Task<protocol::ApiResult<DrawingRecord>> uploadBlueprintFile(
    NetworkSession& session, QUrl url, QString filePath, std::chrono::milliseconds idleTimeout,
    UploadProgress progress, DownloadCancelPtr cancel) {
    if (cancel && cancel->cancelled()) co_return protocol::uploadCancelled();
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) co_return fileError(file.error(), file.errorString());

    ReplyPtr reply(session.postStreamed(url, QByteArrayLiteral("application/octet-stream"), &file,
                                        file.size(), idleTimeout));
    bool tooLarge = false;
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(),
                     [&tooLarge, watched = reply.get()](qint64 received, qint64 total) {
                         // Qt gives an unknown total as -1, which passes, so then only the
                         // received bytes count against the cap.
                         if (tooLarge || (received <= kMaxAnswerBytes && total <= kMaxAnswerBytes))
                             return;
                         // Set before abort(), which can finish the reply at once and resume the
                         // coroutine that reads this flag.
                         tooLarge = true;
                         watched->abort();
                     });
    if (progress) {
        QObject::connect(reply.get(), &QNetworkReply::uploadProgress, reply.get(),
                         [progress](qint64 sent, qint64 total) { progress(sent, total); });
    }
    // Stopped from the event loop: cancel() may be called from within a signal the reply is
    // about to resume this coroutine from.
    if (cancel) {
        cancel->whileRunning([watched = reply.get()] {
            QMetaObject::invokeMethod(watched, &QNetworkReply::abort, Qt::QueuedConnection);
        });
    }
    co_await reply.get();
    // The stop function holds a bare pointer to the reply, so it is dropped once the transfer
    // ends; a later cancel() only sets the flag.
    if (cancel) cancel->whileRunning(nullptr);
    const bool aborted = reply->error() == QNetworkReply::OperationCanceledError;
    if (aborted && cancel && cancel->cancelled()) co_return protocol::uploadCancelled();
    // Tested before the general abort below, where transferError would report this one as a
    // timeout.
    if (tooLarge) co_return protocol::ClientError::answerTooLarge();
    // For an aborted reply transferError always has an error, a refused redirect or a timeout, so
    // the result can be dereferenced.
    if (aborted) co_return *transferError(*reply, 0);
    const QByteArray body = reply->readAll();
    // An HTTP error status whose body arrived whole passes this check; the status and body are
    // then read together.
    if (auto error = transferError(*reply, body.size())) co_return std::move(*error);
    co_return protocol::readUploadDrawingAnswer(
        httpStatus(*reply),
        std::string_view(body.constData(), static_cast<std::size_t>(body.size())));
}

QCoro::Task<protocol::ApiResult<DrawingRecord>> KestrinApiClient::uploadDrawing(
    QString filePath, std::int64_t projectId, QString name, UploadProgress progress,
    DownloadCancelPtr cancel) {
    co_await storesReady();
    const std::string baseUrl = storage_->baseUrl().toStdString();
    // The file goes with the session's cookie: renewed first, as a sync does, so an expired
    // session does not cost a whole upload.
    co_await renewSession(baseUrl);
    const auto url = parseHttpUrl(
        QString::fromStdString(protocol::uploadDrawingUrl(baseUrl, projectId, name.toStdString())));
    if (!url) co_return protocol::ClientError::invalidUrl();
    co_return co_await uploadBlueprintFile(session_, *url, std::move(filePath), timeouts_.post,
                                           std::move(progress), std::move(cancel));
}

}  // namespace kestrin::services
