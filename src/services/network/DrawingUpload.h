// Sending a blueprint file to the server as a new drawing of a project (upload_drawing): the
// file is read as it is sent, never held whole, with its progress reported and a way to stop
// it. KestrinApiClient::uploadDrawing is the app's call; this is its transfer.
#pragma once

#include <QCoroTask>
#include <QString>
#include <QUrl>
#include <chrono>
#include <cstdint>
#include <functional>

#include "model/DrawingRecord.h"
#include "protocol/ApiAnswers.h"
#include "services/network/BlueprintDownload.h"
#include "services/network/NetworkSession.h"

namespace kestrin::services {

// Bytes of the file sent so far, and its size; called on the session's thread.
using UploadProgress = std::function<void(std::int64_t sent, std::int64_t total)>;

// POSTs the file at `filePath` to `url` as the request's body and reads the answer
// (protocol::readUploadDrawingAnswer). A file that cannot be read is a "File" error before
// anything is sent; `cancel` stops the transfer (-21 "The upload was cancelled.") unless the
// answer has already come, which then counts. Transfer failures are the network's errors.
QCoro::Task<protocol::ApiResult<DrawingRecord>> uploadBlueprintFile(
    NetworkSession& session, QUrl url, QString filePath, std::chrono::milliseconds idleTimeout,
    UploadProgress progress = nullptr, DownloadCancelPtr cancel = nullptr);

}  // namespace kestrin::services
