// A client that sends "Expect: 100-continue" (curl does for large bodies) is told to go on
// only once the upload is allowed, so a refused one never sends its file.
#include "api/UploadReceiver.h"

#include <QDir>
#include <QTcpSocket>
#include <algorithm>

#include "api/DevServerOptions.h"
#include "api/UploadLeftovers.h"
#include "api/Uploads.h"
#include "http/RequestHeader.h"
#include "http/SocketAnswers.h"

namespace kestrin::devserver {

namespace {

// Used both as the socket's read buffer limit and as the largest single read. Once the buffer is
// full Qt stops taking bytes from the network, so a client faster than the disk waits instead of
// filling memory.
constexpr qint64 kPieceBytes = 256 * 1024;

}  // namespace

UploadReceiver::UploadReceiver(QTcpSocket* socket, const StreamedRequest& request, Uploads& uploads)
    : QObject(socket), socket_(socket), uploads_(uploads), remaining_(request.bodyBytes) {
    std::variant<HttpAnswer, UploadTarget> allowed;
    try {
        // A database failure becomes an answer here, so no DatabaseError leaves the constructor.
        allowed = allowUpload(uploads.context(), request.header);
    } catch (const DatabaseError& error) {
        allowed = serverError(error);
    }
    if (const auto* refusal = std::get_if<HttpAnswer>(&allowed)) {
        answer(*refusal);
        return;
    }
    target_ = std::get<UploadTarget>(allowed);
    body_ = std::make_unique<QTemporaryFile>(uploadFileTemplate(uploads.location().uploadsDir()));
    // The folder has to exist before open(), since QTemporaryFile creates the file but not its
    // directory.
    if (!QDir().mkpath(uploads.location().uploadsDir()) || !body_->open()) {
        answer(HttpAnswer::failure(500, "The server cannot keep the file"));
        return;
    }
    socket_->setReadBufferSize(kPieceBytes);
    // The header is still unread in the socket; dropping it makes the next byte read the first of
    // the body.
    socket_->skip(request.headerBytes);
    for (const QByteArray& expect : headerValues(request.header, "expect")) {
        if (expect.toLower() == "100-continue") socket_->write("HTTP/1.1 100 Continue\r\n\r\n");
    }
    // onReadyRead restarts this timer, so it limits the silence between pieces and not the length
    // of the whole upload.
    idle_.setSingleShot(true);
    idle_.setInterval(uploads.context().options.connections.idleTimeout);
    connect(&idle_, &QTimer::timeout, this,
            [this] { answer(HttpAnswer::failure(408, "The file did not arrive in time")); });
    connect(socket_, &QTcpSocket::readyRead, this, &UploadReceiver::onReadyRead);
    connect(socket_, &QTcpSocket::disconnected, this, [this] {
        idle_.stop();
        body_.reset();
    });
    idle_.start();
    // Body bytes may have come in with the header, and no further readyRead is promised for them.
    // An empty body is also finished by this call, as remaining_ is already 0.
    onReadyRead();
}

UploadReceiver::~UploadReceiver() {
    // A body not handed on to be stored goes with the connection.
    if (body_) body_->remove();
}

void UploadReceiver::onReadyRead() {
    idle_.start();
    while (remaining_ > 0 && socket_->bytesAvailable() > 0) {
        // Bounded by remaining_, so bytes after the announced body never reach the file: 600 KiB
        // is read as 256, 256 and 88 KiB if the socket has that much waiting.
        const QByteArray piece = socket_->read(std::min(kPieceBytes, remaining_));
        if (body_->write(piece) != piece.size()) {
            answer(HttpAnswer::failure(500, "The server cannot keep the file"));
            return;
        }
        remaining_ -= piece.size();
    }
    if (remaining_ == 0) bodyReceived();
}

void UploadReceiver::bodyReceived() {
    idle_.stop();
    // Bytes sent after the body must not bring control back here, where body_ is already gone.
    disconnect(socket_, &QTcpSocket::readyRead, this, nullptr);
    if (!body_->flush()) {
        answer(HttpAnswer::failure(500, "The server cannot keep the file"));
        return;
    }
    body_->close();
    // Must come before the reset below, which would otherwise delete the file that the worker is
    // about to open.
    body_->setAutoRemove(false);
    const QString path = body_->fileName();
    body_.reset();  // Uploads removes the file once it is stored
    uploads_.store(target_, path,
                   [receiver = QPointer<UploadReceiver>(this)](const HttpAnswer& stored) {
                       if (receiver) receiver->answer(stored);
                   });
}

void UploadReceiver::answer(const HttpAnswer& reply) {
    idle_.stop();
    body_.reset();
    if (socket_->state() == QAbstractSocket::ConnectedState) answerAndClose(socket_, reply);
}

}  // namespace kestrin::devserver
