// The guard's readyRead slot runs before the HTTP layer's because it is connected first. The
// layer reads everything available on each readyRead, commits its read transaction when a
// request is complete and then handles exactly that request, so "no transaction open" marks
// the start of the next request. Holding a connection back blocks the socket's signals, so the
// layer neither reads nor reacts to a close until release() does what it would have done;
// while held, a timer watches the unsent answers drain, as bytesWritten is blocked too.
#include "http/ConnectionGuard.h"

#include <QTcpSocket>
#include <algorithm>

#include "http/RequestHeader.h"
#include "http/SocketAnswers.h"
#include "protocol/ApiActions.h"

namespace kestrin::devserver {

namespace {

// The guard is found among the socket's children by name: without a meta-object of its own it
// cannot be told apart by type.
const QString kGuardName = QStringLiteral("kestrin-connection-guard");
constexpr int kDrainMilliseconds = 5000;
constexpr int kDrainPollMilliseconds = 10;
// How far a connection may read ahead of what its guard has counted.
constexpr qint64 kReadAheadBytes = 256 * 1024;

// The actions whose bodies come before any session: login and token_login.
bool isSignIn(const QByteArray& header) {
    const QByteArray target = requestLine(header).target;
    const qsizetype query = target.indexOf('?');
    if (query < 0) return false;
    for (const QByteArray& pair : target.mid(query + 1).split('&')) {
        if (!pair.startsWith("action=")) continue;
        const auto action = protocol::actionNamed(pair.mid(7).toStdString());
        if (action && protocol::isSignInAction(*action)) return true;
    }
    return false;
}

QByteArray tooLarge(qint64 limit) {
    return "Request body too large (limit " + QByteArray::number(limit) + " bytes)";
}

}  // namespace

ConnectionGuard::ConnectionGuard(QTcpSocket* socket, const ConnectionLimits& limits,
                                 std::shared_ptr<BufferedBytes> buffered, SessionCheck senderOf,
                                 StreamedBodies streamed)
    : QObject(socket),
      socket_(socket),
      limits_(limits),
      buffered_(std::move(buffered)),
      senderOf_(std::move(senderOf)),
      streamed_(std::move(streamed)) {
    setObjectName(kGuardName);
    headerTimer_.setSingleShot(true);
    headerTimer_.setInterval(limits.headerTimeout);
    connect(&headerTimer_, &QTimer::timeout, this,
            [this] { refuse(408, "Request header not received in time", false); });
    signInBodyTimer_.setSingleShot(true);
    signInBodyTimer_.setInterval(limits.signInBodyTimeout);
    connect(&signInBodyTimer_, &QTimer::timeout, this,
            [this] { refuse(408, "Request body not received in time", false); });
    idleTimer_.setSingleShot(true);
    idleTimer_.setInterval(limits.idleTimeout);
    connect(&idleTimer_, &QTimer::timeout, this, &ConnectionGuard::close);
    drainPoll_.setInterval(kDrainPollMilliseconds);
    connect(&drainPoll_, &QTimer::timeout, this, &ConnectionGuard::onBytesWritten);

    connect(socket, &QTcpSocket::readyRead, this, &ConnectionGuard::onReadyRead);
    connect(socket, &QTcpSocket::bytesWritten, this, &ConnectionGuard::onBytesWritten);
    idleTimer_.start();
    allowReading();
}

ConnectionGuard::~ConnectionGuard() {
    buffered_->total -= counted_;
    if (countedAsGuest_) buffered_->guests -= counted_;
}

ConnectionGuard* ConnectionGuard::of(const QTcpSocket* socket) {
    return static_cast<ConnectionGuard*>(
        socket->findChild<QObject*>(kGuardName, Qt::FindDirectChildrenOnly));
}

void ConnectionGuard::onReadyRead() {
    if (refused_) return;
    idleTimer_.start();
    const qint64 available = socket_->bytesAvailable();
    if (!socket_->isTransactionStarted()) {
        progress_ = RequestProgress{};
        if (available > 0) headerTimer_.start();
    }
    progress_.bytes += available;
    if (!progress_.headerSeen && !readHeader(available)) return;
    // Chunked bodies announce no length: their running size is the limit.
    if (progress_.headerSeen && bodyTooLarge(progress_.bytes - limits_.maxHeaderBytes)) {
        refuseBody();
        return;
    }
    if (progress_.expected > 0 && progress_.bytes >= progress_.expected) signInBodyTimer_.stop();
    recount();
    if (countedAsGuest_ && buffered_->guests > limits_.maxGuestBufferedBytes && !fitsGuestShare()) {
        return;
    }
    if (buffered_->total > limits_.maxBufferedBytes) {
        refuse(503, "The server is busy; try again later");
        return;
    }
    allowReading();
}

bool ConnectionGuard::fitsGuestShare() {
    // Only a full guests' share costs a look-up of the session; one whose header has not
    // even arrived is a guest.
    if (progress_.headerSeen && !progress_.sender) progress_.sender = senderOf_(progress_.cookies);
    if (progress_.sender != Sender::signedIn) {
        refuse(503, "The server is busy; try again later");
        return false;
    }
    leaveGuestShare();
    return true;
}

void ConnectionGuard::leaveGuestShare() {
    if (!countedAsGuest_) return;
    buffered_->guests -= counted_;
    countedAsGuest_ = false;
}

void ConnectionGuard::allowReading() {
    // The socket reads from the system only up to its read buffer size, which counts what the
    // HTTP layer's read transaction keeps: without it, every connection would take whatever
    // has arrived, megabytes at a time, before its guard could count it. Raising the size
    // lets the socket read on.
    socket_->setReadBufferSize(std::max(progress_.bytes, socket_->bytesAvailable()) +
                               kReadAheadBytes);
}

bool ConnectionGuard::readHeader(qint64 available) {
    const qint64 room = limits_.maxHeaderBytes + 4 - progress_.header.size();
    progress_.header += socket_->peek(std::min(available, room));
    const qsizetype end = progress_.header.indexOf("\r\n\r\n");
    if (end < 0) {
        if (progress_.header.size() <= limits_.maxHeaderBytes) return true;
        refuse(431, "Request header too large");
        return false;
    }
    headerTimer_.stop();
    progress_.headerSeen = true;
    const QByteArray header = progress_.header.left(end);
    if (streamed_.claims && streamed_.claims(header)) {
        handOver(header, end + 4);
        return false;
    }
    progress_.cookies = headerValues(header, "cookie").join("; ");
    progress_.bodyLimit = std::min(limits_.maxBodyBytes, limits_.maxGuestBodyBytes);
    const qint64 announced = contentLength(header);
    if (bodyTooLarge(announced)) {
        refuseBody();
        return false;
    }
    if (announced > 0) progress_.expected = end + 4 + announced;
    if (announced > 0 && isSignIn(header)) signInBodyTimer_.start();
    return true;
}

bool ConnectionGuard::bodyTooLarge(qint64 bodyBytes) {
    // The session is asked for only by a body larger than a guest's: it costs the database a
    // look-up, and the action looks it up again anyway.
    if (bodyBytes > progress_.bodyLimit && !progress_.sender) {
        progress_.sender = senderOf_(progress_.cookies);
        if (progress_.sender == Sender::signedIn) {
            progress_.bodyLimit = limits_.maxBodyBytes;
            leaveGuestShare();
        }
    }
    return bodyBytes > progress_.bodyLimit;
}

void ConnectionGuard::refuseBody() {
    // A phone whose session ended learns that, not that its save is too large. Only a body
    // over the guest's limit is refused, so the sender is known here.
    if (progress_.sender == Sender::endedSession) {
        refuse(401, "Not signed in");
    } else {
        refuse(413, tooLarge(progress_.bodyLimit));
    }
}

void ConnectionGuard::handOver(const QByteArray& header, qint64 headerBytes) {
    const qint64 announced = contentLength(header);
    if (announced < 0 || !headerValues(header, "transfer-encoding").isEmpty()) {
        refuse(411, "An upload needs a Content-Length header");
        return;
    }
    if (announced > limits_.maxUploadBytes) {
        refuse(413, tooLarge(limits_.maxUploadBytes));
        return;
    }
    refused_ = true;
    headerTimer_.stop();
    idleTimer_.stop();
    recount();
    disconnect(socket_, &QTcpSocket::readyRead, nullptr, nullptr);
    // Back to the request's first byte, which the HTTP layer's read transaction began at.
    if (socket_->isTransactionStarted()) socket_->rollbackTransaction();
    streamed_.take(socket_, StreamedRequest{header, headerBytes, announced});
}

void ConnectionGuard::answerWritten() {
    progress_ = RequestProgress{};
    signInBodyTimer_.stop();
    allowReading();
    idleTimer_.start();
    if (socket_->bytesToWrite() > 0) ++unsentAnswers_;
    recount();
    if (unsentAnswers_ >= limits_.maxUnsentAnswers && !drainHold_) {
        drainHold_ = true;
        hold();
        drainPoll_.start();
    }
}

void ConnectionGuard::holdForAnswer() {
    if (answerHold_) return;
    answerHold_ = true;
    progress_ = RequestProgress{};
    signInBodyTimer_.stop();
    allowReading();
    recount();
    // The client waits for the server now, not the other way round.
    idleTimer_.stop();
    hold();
}

void ConnectionGuard::answerSent() {
    if (!answerHold_) return;
    answerHold_ = false;
    idleTimer_.start();
    release();
}

void ConnectionGuard::onBytesWritten() {
    if (socket_->bytesToWrite() == 0) unsentAnswers_ = 0;
    if (!refused_) idleTimer_.start();
    recount();
    const bool closed = socket_->state() == QAbstractSocket::UnconnectedState;
    if (drainHold_ && (unsentAnswers_ < limits_.maxUnsentAnswers || closed)) {
        drainHold_ = false;
        drainPoll_.stop();
        release();
    }
}

void ConnectionGuard::hold() {
    if (holds_++ == 0) socket_->blockSignals(true);
}

void ConnectionGuard::release() {
    if (holds_ == 0 || --holds_ > 0) return;
    socket_->blockSignals(false);
    if (socket_->state() == QAbstractSocket::UnconnectedState) {
        socket_->deleteLater();
    } else if (socket_->bytesAvailable() > 0) {
        QMetaObject::invokeMethod(socket_, &QAbstractSocket::readyRead, Qt::QueuedConnection);
    }
}

void ConnectionGuard::recount() {
    // The HTTP layer holds a request twice until it is complete: the bytes its read
    // transaction keeps, and the body it has copied out of them; both grow by doubling, so
    // the memory a request takes while it comes in is up to four times its bytes. A body
    // counts with its announced length from its header on: one that does not fit is refused
    // before it is read, as the HTTP layer keeps what it has read of a refused request
    // until the connection is gone.
    const qint64 request = std::max(progress_.bytes, progress_.expected);
    const qint64 now = refused_ ? 0 : 4 * request + socket_->bytesToWrite();
    buffered_->total += now - counted_;
    if (countedAsGuest_) buffered_->guests += now - counted_;
    counted_ = now;
}

void ConnectionGuard::refuse(int status, const QByteArray& message, bool drain) {
    // From here on the HTTP layer never sees this connection's bytes.
    refused_ = true;
    headerTimer_.stop();
    signInBodyTimer_.stop();
    idleTimer_.stop();
    recount();
    answerAndClose(socket_, HttpAnswer::failure(status, message.toStdString()), drain);
}

void ConnectionGuard::close() {
    headerTimer_.stop();
    socket_->disconnectFromHost();
    QTimer::singleShot(kDrainMilliseconds, socket_, [socket = socket_] { socket->abort(); });
}

}  // namespace kestrin::devserver
