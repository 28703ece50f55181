#include "services/network/BlueprintDownload.h"

#include <QCoroFuture>
#include <QCoroNetworkReply>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>
#include <QStringView>
#include <QtConcurrent>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "protocol/BlueprintAddress.h"
#include "protocol/DataUrl.h"
#include "protocol/WholeFile.h"
#include "services/WholeWrite.h"
#include "services/network/HttpExchange.h"

namespace kestrin::services {
namespace {

// Characters of a data URL decoded per step, and bytes of a network body read per step: large
// enough to keep the per-step cost small, small enough that neither buffer matters.
constexpr qsizetype dataUrlPiece = qsizetype(1) << 20;
constexpr qint64 bodyPiece = qint64(1) << 16;

// The first and the last bytes of a body, as they arrive: enough for protocol::wholeByStructure.
struct BodyEnds {
    std::string head;
    std::string tail;

    void add(const QByteArray& piece) {
        const std::string_view bytes(piece.constData(), static_cast<std::size_t>(piece.size()));
        if (head.size() < protocol::kWholeFileHeadBytes) {
            head.append(bytes.substr(0, protocol::kWholeFileHeadBytes - head.size()));
        }
        tail.append(
            bytes.substr(bytes.size() - std::min(bytes.size(), protocol::kWholeFileTailBytes)));
        if (tail.size() > protocol::kWholeFileTailBytes) {
            tail.erase(0, tail.size() - protocol::kWholeFileTailBytes);
        }
    }
};

// After a failed write or commit. QSaveFile can report a failed commit without an error code
// of its own (the write error is kept apart), so that case counts as a write error.
protocol::ClientError fileErrorOf(const QFileDevice& file) {
    const QFileDevice::FileError code =
        file.error() != QFileDevice::NoError ? file.error() : QFileDevice::WriteError;
    return fileError(code, file.errorString());
}

bool isCancelled(const DownloadCancelPtr& cancel) {
    return cancel && cancel->cancelled();
}

// Runs on a worker thread: the text is only read, and the file is this call's own.
DownloadResult decodeIntoFile(const QString& dataUrl, const QString& destFile,
                              const DownloadCancelPtr& cancel) {
    QSaveFile file(destFile);
    if (!file.open(QIODevice::WriteOnly)) return fileErrorOf(file);
    protocol::DataUrlDecoder decoder;
    std::string bytes;
    for (qsizetype at = 0; at < dataUrl.size() && !decoder.failed(); at += dataUrlPiece) {
        if (isCancelled(cancel)) return protocol::ClientError::downloadCancelled();
        // Base64 and the separators are ASCII; any other character is skipped by the decoder,
        // and Latin-1 conversion keeps it outside the alphabet ("?" or a byte above 0x7F).
        const QByteArray piece = QStringView(dataUrl).mid(at, dataUrlPiece).toLatin1();
        bytes.clear();
        decoder.feed(std::string_view(piece.constData(), static_cast<std::size_t>(piece.size())),
                     bytes);
        if (!writeWhole(file, bytes)) return fileErrorOf(file);
    }
    bytes.clear();
    // Without commit() the save file leaves the destination untouched.
    if (auto error = decoder.finish(bytes)) return std::move(*error);
    if (isCancelled(cancel)) return protocol::ClientError::downloadCancelled();
    if (!writeWhole(file, bytes) || !commitWhole(file)) return fileErrorOf(file);
    return std::monostate{};
}

}  // namespace

void DownloadCancel::cancel() {
    cancelled_ = true;
    if (std::function<void()> stop = std::exchange(stop_, nullptr)) stop();
}

void DownloadCancel::whileRunning(std::function<void()> stop) {
    stop_ = std::move(stop);
}

protocol::ClientError fileError(QFileDevice::FileError code, const QString& message) {
    protocol::ClientError error;
    error.domain = fileErrorDomain;
    error.code = static_cast<std::int64_t>(code);
    error.message = message.toStdString();
    return error;
}

protocol::ApiResult<QUrl> blueprintUrl(const QString& baseUrl, const QString& remotePath) {
    if (!baseUrl.isValidUtf16() || !remotePath.isValidUtf16()) {
        return protocol::ClientError::invalidFileUrl();
    }
    const std::string address =
        protocol::blueprintAddress(baseUrl.toStdString(), remotePath.toStdString());
    const auto encoded = protocol::percentEncodedForQuery(address);
    if (!encoded) return protocol::ClientError::invalidFileUrl();
    if (auto url = parseHttpUrl(QString::fromStdString(address))) return std::move(*url);
    if (auto url = parseHttpUrl(QString::fromStdString(*encoded))) return std::move(*url);
    return protocol::ClientError::invalidFileUrl();
}

QCoro::Task<DownloadResult> writeDataUrlToFile(QString dataUrl, QString destFile,
                                               DownloadCancelPtr cancel) {
    // A plain function and copies of the (shared) texts: GCC 12 destroys a lambda's
    // init-captures twice when the lambda is made inside a coroutine.
    QFuture<DownloadResult> written =
        QtConcurrent::run(decodeIntoFile, dataUrl, destFile, std::move(cancel));
    co_return co_await written;
}

QCoro::Task<DownloadResult> downloadToFile(NetworkSession& session, QUrl url, QString destFile,
                                           qint64 maxBytes, DownloadCancelPtr cancel) {
    if (isCancelled(cancel)) co_return protocol::ClientError::downloadCancelled();
    QSaveFile file(destFile);
    if (!file.open(QIODevice::WriteOnly)) co_return fileErrorOf(file);

    ReplyPtr reply(session.get(url));
    qint64 received = 0;
    BodyEnds ends;
    bool writeFailed = false;
    std::optional<protocol::ClientError> refused;  // too large, or no room for it
    bool sizeChecked = false;
    const auto stop = [&reply] {
        QMetaObject::invokeMethod(reply.get(), &QNetworkReply::abort, Qt::QueuedConnection);
    };
    // Before the first byte is kept: a body announced larger than the cap or than the disk's
    // free space is refused rather than written until something gives.
    const auto checkAnnouncedSize = [&] {
        sizeChecked = true;
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        if (!announced.isValid()) return;
        const qint64 length = announced.toLongLong();
        if (length > maxBytes) {
            refused = protocol::ClientError::blueprintTooLarge();
        } else if (length > QStorageInfo(QFileInfo(destFile).absolutePath()).bytesAvailable()) {
            refused = fileError(QFileDevice::ResourceError,
                                QStringLiteral("Not enough free space for the blueprint."));
        }
    };
    // Writes what has arrived. An error page is read but not kept; after a failed write the
    // rest is read and dropped, and the transfer is stopped from the event loop (aborting
    // inside readyRead would resume this coroutine from within this very function).
    auto takeArrived = [&] {
        while (reply->bytesAvailable() > 0) {
            const QByteArray piece = reply->read(bodyPiece);
            received += piece.size();
            if (writeFailed || refused || httpStatus(*reply) >= 400) continue;
            if (!sizeChecked) checkAnnouncedSize();
            if (!refused && received > maxBytes)
                refused = protocol::ClientError::blueprintTooLarge();
            if (refused) {
                stop();
                continue;
            }
            if (!writeWhole(file, std::string_view(piece.constData(),
                                                   static_cast<std::size_t>(piece.size())))) {
                writeFailed = true;
                stop();
            }
            ends.add(piece);
        }
    };
    const auto connection =
        QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), takeArrived);
    // Stopped from the event loop too: cancel() may be called from within a signal the reply
    // is about to resume this coroutine from.
    if (cancel) cancel->whileRunning(stop);
    co_await reply.get();
    if (cancel) cancel->whileRunning(nullptr);
    QObject::disconnect(connection);
    takeArrived();

    if (isCancelled(cancel)) co_return protocol::ClientError::downloadCancelled();
    if (refused) co_return std::move(*refused);
    if (writeFailed) co_return fileErrorOf(file);
    if (auto error = transferError(*reply, received)) co_return std::move(*error);
    if (auto error = statusError(*reply)) co_return std::move(*error);
    // Without a length to compare (none announced, or a compressed body, counted after
    // decompression), a connection closed half way looks like the end: the file itself must
    // show that it is whole.
    const bool lengthChecked = reply->header(QNetworkRequest::ContentLengthHeader).isValid() &&
                               !reply->hasRawHeader("Content-Encoding");
    if (!lengthChecked && !protocol::wholeByStructure(ends.head, ends.tail, received)) {
        co_return networkError(QNetworkReply::RemoteHostClosedError,
                               QStringLiteral("The connection closed before the whole file "
                                              "arrived."));
    }
    if (!commitWhole(file)) co_return fileErrorOf(file);
    // Spelled out: QCoro keeps a task's result in a variant whose empty state is std::monostate,
    // so a bare std::monostate would leave the task without a result.
    co_return DownloadResult(std::monostate{});
}

}  // namespace kestrin::services
