// Requests are not parsed: the phone sends its next request on a connection only once it has
// read the whole answer to the one before, so every answer byte that follows the chosen
// request line belongs to that request's answer.
#include "FaultProxy.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <atomic>
#include <memory>
#include <utility>

namespace kestrin::testing {

// Lives on the proxy's thread; the test's thread reaches it only through blocking calls,
// apart from the holding flag.
class FaultProxy::Relay : public QObject {
public:
    explicit Relay(quint16 serverPort) : serverPort_(serverPort) {}

    quint16 listen() {
        listener_ = new QTcpServer(this);
        connect(listener_, &QTcpServer::newConnection, this, [this] { accept(); });
        listener_->listen(QHostAddress::LocalHost, 0);
        return listener_->serverPort();
    }

    void setServerPort(quint16 port) { serverPort_ = port; }

    void holdAnswer(const QByteArray& marker, int nth, qint64 passBytes) {
        marker_ = marker;
        matchesToSkip_ = std::max(nth, 1) - 1;
        passBytes_ = passBytes;
        holding_ = false;
    }

    std::atomic<bool> holding_ = false;

private:
    struct Connection {
        QPointer<QTcpSocket> phone;
        QPointer<QTcpSocket> server;
        QByteArray unsent;  // what the phone sent before the server's end was connected
        QByteArray recent;  // the end of what the phone sent, for a marker split across reads
        bool answerHeld = false;
        qint64 passLeft = 0;
    };

    void accept() {
        while (QTcpSocket* phone = listener_->nextPendingConnection()) {
            auto connection = std::make_shared<Connection>();
            connection->phone = phone;
            auto* server = new QTcpSocket(this);
            connection->server = server;

            // Either end going ends the other: the phone learns of the server's death as it
            // would without a proxy, from its connection closing.
            const auto close = [connection] {
                if (connection->phone) connection->phone->disconnectFromHost();
                if (connection->server) connection->server->abort();
            };
            connect(phone, &QTcpSocket::readyRead, this, [this, connection] {
                if (connection->phone && connection->server) forwardRequest(*connection);
            });
            connect(server, &QTcpSocket::connected, this, [connection] {
                if (connection->server) {
                    connection->server->write(std::exchange(connection->unsent, {}));
                }
            });
            connect(server, &QTcpSocket::readyRead, this, [this, connection] {
                if (connection->server) forwardAnswer(*connection);
            });
            connect(phone, &QTcpSocket::disconnected, this, close);
            connect(server, &QTcpSocket::disconnected, this, close);
            connect(server, &QTcpSocket::errorOccurred, this, close);
            connect(phone, &QTcpSocket::disconnected, phone, &QObject::deleteLater);
            connect(server, &QTcpSocket::disconnected, server, &QObject::deleteLater);
            server->connectToHost(QHostAddress::LocalHost, serverPort_);
        }
    }

    void forwardRequest(Connection& connection) {
        const QByteArray bytes = connection.phone->readAll();
        if (matchesToSkip_ >= 0 && !marker_.isEmpty()) {
            const QByteArray seen = connection.recent + bytes;
            for (qsizetype at = seen.indexOf(marker_); at >= 0;
                 at = seen.indexOf(marker_, at + 1)) {
                if (at + marker_.size() <= connection.recent.size()) continue;  // counted before
                if (matchesToSkip_-- == 0) {
                    connection.answerHeld = true;
                    connection.passLeft = passBytes_;
                    break;
                }
            }
            connection.recent = seen.right(marker_.size() - 1);
        }
        if (connection.server->state() == QAbstractSocket::ConnectedState) {
            connection.server->write(bytes);
        } else {
            connection.unsent += bytes;
        }
    }

    void forwardAnswer(Connection& connection) {
        QByteArray bytes = connection.server->readAll();
        if (connection.answerHeld) {
            const qint64 passed = std::min<qint64>(connection.passLeft, bytes.size());
            connection.passLeft -= passed;
            if (passed < bytes.size()) holding_ = true;
            bytes.truncate(passed);
        }
        if (connection.phone && !bytes.isEmpty()) connection.phone->write(bytes);
    }

    QTcpServer* listener_ = nullptr;
    quint16 serverPort_;
    QByteArray marker_;
    int matchesToSkip_ = -1;  // below 0: nothing to hold
    qint64 passBytes_ = 0;
};

FaultProxy::FaultProxy(quint16 serverPort) {
    thread_.start();
    relay_ = new Relay(serverPort);
    relay_->moveToThread(&thread_);
    QMetaObject::invokeMethod(
        relay_, [this] { port_ = relay_->listen(); }, Qt::BlockingQueuedConnection);
}

FaultProxy::~FaultProxy() {
    // Deleted on its own thread, with the sockets it owns.
    QMetaObject::invokeMethod(
        relay_, [this] { delete relay_; }, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
}

QString FaultProxy::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(port_);
}

void FaultProxy::setServerPort(quint16 port) {
    QMetaObject::invokeMethod(
        relay_, [this, port] { relay_->setServerPort(port); }, Qt::BlockingQueuedConnection);
}

void FaultProxy::holdAnswer(const QByteArray& marker, int nth, qint64 passBytes) {
    QMetaObject::invokeMethod(
        relay_, [this, marker, nth, passBytes] { relay_->holdAnswer(marker, nth, passBytes); },
        Qt::BlockingQueuedConnection);
}

bool FaultProxy::holding() const {
    return relay_->holding_;
}

}  // namespace kestrin::testing
