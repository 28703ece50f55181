// The guard counts the bytes waiting in the socket with the other connections' (its recount
// on every answer written); here they stay under kUnsentBytes.
#include "api/StreamedAnswer.h"

#include <algorithm>

#include "http/ConnectionGuard.h"
#include "http/SocketAnswers.h"

namespace kestrin::devserver {

namespace {

constexpr qint64 kPieceBytes = 256 * 1024;
constexpr qint64 kUnsentBytes = 2 * 1024 * 1024;
constexpr int kPollMilliseconds = 2;

}  // namespace

void StreamedAnswer::start(QTcpSocket* socket, const FileDownload& download,
                           std::chrono::milliseconds stallTimeout) {
    auto* answer = new StreamedAnswer(socket, download, stallTimeout);
    answer->pump();
}

StreamedAnswer::StreamedAnswer(QTcpSocket* socket, const FileDownload& download,
                               std::chrono::milliseconds stallTimeout)
    : QObject(socket),
      socket_(socket),
      content_(download.content),
      guard_(ConnectionGuard::of(socket)),
      remaining_(download.content->size()),
      stallTimeout_(stallTimeout) {
    if (guard_) guard_->holdForAnswer();
    HttpAnswer head;
    head.contentType = download.contentType;
    head.headers.emplace_back("X-Content-Type-Options", "nosniff");
    socket_->write(answerHead(head, remaining_, false));
    sinceProgress_.start();
    poll_.setInterval(kPollMilliseconds);
    connect(&poll_, &QTimer::timeout, this, &StreamedAnswer::pump);
    poll_.start();
}

void StreamedAnswer::pump() {
    if (socket_->state() != QAbstractSocket::ConnectedState) {
        finish(false);
        return;
    }
    if (socket_->bytesToWrite() < unsent_) sinceProgress_.restart();
    while (remaining_ > 0 && socket_->bytesToWrite() < kUnsentBytes) {
        const QByteArray piece = content_->read(std::min(kPieceBytes, remaining_));
        if (piece.isEmpty()) {
            // The file cannot be read on: the client sees a cut-short answer, never a wrong one.
            socket_->abort();
            finish(false);
            return;
        }
        socket_->write(piece);
        remaining_ -= piece.size();
        sinceProgress_.restart();
    }
    unsent_ = socket_->bytesToWrite();
    if (remaining_ == 0) {
        finish(true);
    } else if (sinceProgress_.elapsed() > stallTimeout_.count()) {
        socket_->abort();
        finish(false);
    }
}

void StreamedAnswer::finish(bool sentWhole) {
    poll_.stop();
    deleteLater();
    if (!guard_) return;
    if (sentWhole) guard_->answerWritten();
    // Releasing the connection lets go of a socket that closed meanwhile, and this with it.
    guard_->answerSent();
}

}  // namespace kestrin::devserver
