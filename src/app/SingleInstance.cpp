/*
 * Decides, by a lock file and a local socket, whether this process serves a data folder or passes
 * its files to the one that does. start() tries the lock first: the winner listens, and a loser
 * connects and sends its file URLs as one serialized string list. On the serving side
 * takeConnection() reads that list, answers with one byte and emits filesHandedOver. The sender
 * counts the files as taken only when that byte arrives, so both sides must keep the same stream
 * version and answer.
 */
#include "app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QStringList>
#include <QThread>
#include <algorithm>

namespace kestrin::app {
namespace {

// What the first instance answers once it has taken the files.
constexpr char kTaken = '\x06';
// Fixed, so that two processes running with different Qt versions still read each other's list.
constexpr auto kStreamVersion = QDataStream::Qt_6_4;

QStringList asTexts(const QList<QUrl>& files) {
    QStringList texts;
    for (const QUrl& file : files) texts << file.toString(QUrl::FullyEncoded);
    return texts;
}

}  // namespace

QString instanceServerName(const QString& dataFolder) {
    // Made absolute and cleaned before hashing, so "/data/x/../app/" and "/data/app" give one
    // name. 24 hex digits after the 16-character prefix make 40 characters, which keeps the name
    // short whatever the folder's length; socket paths are limited on Unix.
    const QByteArray folder = QDir::cleanPath(QDir(dataFolder).absolutePath()).toUtf8();
    const QByteArray hash = QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex();
    return QStringLiteral("kestrindrawings-") + QString::fromLatin1(hash.left(24));
}

SingleInstance::SingleInstance(QString dataFolder, QObject* parent)
    : QObject(parent),
      dataFolder_(std::move(dataFolder)),
      serverName_(instanceServerName(dataFolder_)) {
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (server_.hasPendingConnections()) takeConnection();
    });
}

SingleInstance::~SingleInstance() = default;

SingleInstance::Role SingleInstance::start(const QList<QUrl>& files,
                                           std::chrono::milliseconds patience) {
    QDir().mkpath(dataFolder_);
    lock_ =
        std::make_unique<QLockFile>(QDir(dataFolder_).filePath(QStringLiteral("instance.lock")));
    // Held for the process's life: no stale time, a dead holder is seen by its process id.
    lock_->setStaleLockTime(std::chrono::milliseconds::zero());
    // Tried once without waiting. If listening fails the lock is still kept, though the role is
    // then alone.
    if (lock_->tryLock(0)) return listen() ? Role::first : Role::alone;
    // Only a lock held by another process is worth a hand-over; any other error, such as a folder
    // that cannot be written, leads straight to alone.
    const bool held = lock_->error() == QLockFile::LockFailedError;
    lock_.reset();
    if (held && handOver(files, patience)) return Role::handedOver;
    return Role::alone;
}

bool SingleInstance::listen() {
    // With the lock held, a socket of that name is one a dead instance left.
    QLocalServer::removeServer(serverName_);
    return server_.listen(serverName_);
}

bool SingleInstance::handOver(const QList<QUrl>& files, std::chrono::milliseconds patience) {
    QByteArray message;
    {
        QDataStream out(&message, QIODevice::WriteOnly);
        out.setVersion(kStreamVersion);
        out << asTexts(files);
    }
    // One deadline covers connecting, writing and waiting for the answer. Each connection attempt
    // gets at most 500 ms of it: with 5000 ms left it waits up to 500, with 200 left up to 200.
    const QDeadlineTimer deadline(patience);
    // The first instance takes the lock a moment before it listens.
    for (;;) {
        QLocalSocket socket;
        socket.connectToServer(serverName_);
        if (socket.waitForConnected(
                static_cast<int>(std::min<qint64>(deadline.remainingTime(), 500)))) {
            socket.write(message);
            while (socket.bytesToWrite() > 0) {
                if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) {
                    return false;
                }
            }
            while (socket.bytesAvailable() < 1) {
                if (!socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
                    return false;
                }
            }
            return socket.read(1) == QByteArray(1, kTaken);
        }
        if (deadline.hasExpired()) return false;
        QThread::msleep(
            static_cast<unsigned long>(std::min<qint64>(deadline.remainingTime(), 100)));
    }
}

void SingleInstance::takeConnection() {
    QLocalSocket* socket = server_.nextPendingConnection();
    if (!socket) return;
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // The list may arrive in pieces. An incomplete read is rolled back by the transaction, which
    // leaves the bytes in place for the next readyRead.
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
        QDataStream in(socket);
        in.setVersion(kStreamVersion);
        in.startTransaction();
        QStringList texts;
        in >> texts;
        if (!in.commitTransaction()) return;  // the rest is still on its way
        socket->write(QByteArray(1, kTaken));
        socket->flush();
        QList<QUrl> files;
        for (const QString& text : texts) {
            const QUrl url(text);
            if (url.isLocalFile()) files << url;
        }
        emit filesHandedOver(files);
    });
}

}  // namespace kestrin::app
