// Watches one connection for the HTTP layer, which keeps a whole request in memory before
// anyone sees it and writes every answer at once: a header must arrive within the header
// timeout, a connection without traffic is closed after the idle timeout, a request body may
// be as large as the session allows (small without a signed-in session), the bytes of all
// connections together stay under a cap, and a connection with too many answers still unsent
// takes no further request until they are out.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "ConnectionLimits.h"

class QTcpSocket;

namespace kestrin::devserver {

class ConnectionGuard : public QObject {
public:
    // Who sends a request, by its "Cookie" header: a signed-in session, a session that has
    // ended (its body too large for a guest is answered as not signed in), or a guest.
    enum class Sender { signedIn, endedSession, guest };
    using SessionCheck = std::function<Sender(const QByteArray& cookieHeader)>;

    // Becomes a child of `socket`; must be made before the HTTP layer sees the socket.
    ConnectionGuard(QTcpSocket* socket, const ConnectionLimits& limits,
                    std::shared_ptr<BufferedBytes> buffered, SessionCheck senderOf);
    ~ConnectionGuard() override;

    // The guard of a socket the server accepted; null for any other.
    static ConnectionGuard* of(const QTcpSocket* socket);

    // The HTTP layer has handled a request and written its answer.
    void answerWritten();
    // The request just handled is answered later: hold the next one back until answerSent().
    void holdForAnswer();
    void answerSent();

private:
    struct RequestProgress {
        qint64 bytes = 0;     // of the current request, header included
        qint64 expected = 0;  // its header and announced body, once the header is read
        QByteArray header;    // its first bytes, until the blank line that ends the header
        bool headerSeen = false;
        qint64 bodyLimit = 0;
        QByteArray cookies;  // the header's "Cookie" values
        // Absent until the body outgrows a guest's limit: until then, who sends it does not
        // matter.
        std::optional<Sender> sender;
    };

    void onReadyRead();
    bool readHeader(qint64 available);
    // Whether a body of `bodyBytes` passes the sender's limit; one past a guest's limit
    // looks the session up and, for a signed-in sender, raises the limit.
    bool bodyTooLarge(qint64 bodyBytes);
    void refuseBody();
    // Lets the socket read a little beyond what the connection holds, and no further.
    void allowReading();
    void onBytesWritten();
    void hold();
    void release();
    void recount();
    // Answers with an error and closes, after reading on for a moment when `drain` is true.
    void refuse(int status, const QByteArray& message, bool drain = true);
    void close();

    QTcpSocket* socket_;
    const ConnectionLimits limits_;
    std::shared_ptr<BufferedBytes> buffered_;
    SessionCheck senderOf_;
    RequestProgress progress_;
    qint64 counted_ = 0;      // this connection's part of buffered_.total
    int unsentAnswers_ = 0;   // answers written since nothing was left to send
    int holds_ = 0;           // while above 0 the HTTP layer reads nothing
    bool drainHold_ = false;  // one of the holds waits for unsent answers
    bool answerHold_ = false;
    bool refused_ = false;
    QTimer headerTimer_;
    QTimer idleTimer_;
    QTimer drainPoll_;
};

}  // namespace kestrin::devserver
