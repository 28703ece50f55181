// Filling a blueprint file: from a "data:" URL or from the network. Both write through a
// QSaveFile, so the destination gets the whole file at once or not at all, and an earlier
// file there stays whenever anything fails.
//
// Neither path holds the whole file in memory: a data URL is decoded piece by piece on a
// worker thread, and a network body is written as it arrives.
//
// Errors: the client's own (-3, -4, -5, domain "Kestrin"); the file system's, with the domain
// "File", the QFileDevice::FileError code and Qt's message; and the network's (HttpExchange).
// A network answer with an HTTP status of 400 or more is an error too (the reply's own code and
// message): an error page must never replace a blueprint.
#pragma once

#include <QCoroTask>
#include <QFileDevice>
#include <QString>
#include <QUrl>
#include <atomic>
#include <functional>
#include <memory>
#include <variant>

#include "protocol/ApiAnswers.h"
#include "services/network/NetworkSession.h"

namespace kestrin::services {

inline constexpr char fileErrorDomain[] = "File";

using DownloadResult = protocol::ApiResult<std::monostate>;

// Lets whoever started a download stop it: the download then ends with -11 "The download was
// cancelled." and writes nothing. Shared between the caller and the download; cancel() and the
// network side run on the thread the download was started on, the data URL's decoding only
// reads the flag.
class DownloadCancel {
public:
    void cancel();
    bool cancelled() const { return cancelled_; }
    // While a transfer runs: what cancel() must do to stop it (none once it has ended).
    void whileRunning(std::function<void()> stop);

private:
    std::atomic<bool> cancelled_{false};
    std::function<void()> stop_;
};
using DownloadCancelPtr = std::shared_ptr<DownloadCancel>;

// The URL a server-relative path or an absolute address is fetched from: the address as
// given when it parses, else its percent-encoded form; -5 "Invalid file URL" when neither
// parses or the text cannot be encoded.
protocol::ApiResult<QUrl> blueprintUrl(const QString& baseUrl, const QString& remotePath);

// Decodes the data URL (which must begin with "data:") into `destFile`.
QCoro::Task<DownloadResult> writeDataUrlToFile(QString dataUrl, QString destFile,
                                               DownloadCancelPtr cancel = nullptr);

// The largest blueprint the app downloads; real A0 sheets are tens of megabytes.
inline constexpr qint64 kMaxBlueprintBytes = qint64{2} * 1024 * 1024 * 1024;

// GETs `url` on the session and streams the body into `destFile`. A body announced or grown
// past `maxBytes` stops with -10 "The blueprint is too large to download.", and one announced
// larger than the free space of the destination's disk stops before anything is written
// (domain "File", QFileDevice::ResourceError, "Not enough free space for the blueprint.").
QCoro::Task<DownloadResult> downloadToFile(NetworkSession& session, QUrl url, QString destFile,
                                           qint64 maxBytes = kMaxBlueprintBytes,
                                           DownloadCancelPtr cancel = nullptr);

protocol::ClientError fileError(QFileDevice::FileError code, const QString& message);

}  // namespace kestrin::services
