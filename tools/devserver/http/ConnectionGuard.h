// Watches one connection for the HTTP layer, which keeps a whole request in memory before
// anyone sees it and writes every answer at once: a header must arrive within the header
// timeout, a connection without traffic is closed after the idle timeout, a sign-in's body must
// follow its header within a short deadline, a request body may be as large as the session
// allows (small without a signed-in session), the bytes of all connections together stay under
// a cap and those of connections not known to be signed in under a small share of their own,
// and a connection with too many answers still unsent
// takes no further request until they are out. A blueprint upload is handed over with its
// header to be read as it comes, within the upload limit.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "http/ConnectionLimits.h"

class QTcpSocket;

namespace kestrin::devserver {

// A request whose body is read as it arrives by someone else than the HTTP layer, which would
// hold it whole: its header, and the length of the body that follows it on the socket.
struct StreamedRequest {
    QByteArray header;       // up to the blank line, without it
    qint64 headerBytes = 0;  // with the blank line: where the body begins
    qint64 bodyBytes = 0;    // as announced, within the upload limit
};

// Which requests are streamed (`claims`, by their header) and who takes their connections
// (`take`): the socket stands at the start of the request, and neither the HTTP layer nor the
// guard read it again.
struct StreamedBodies {
    std::function<bool(const QByteArray& header)> claims;
    std::function<void(QTcpSocket* socket, const StreamedRequest& request)> take;
};

class ConnectionGuard : public QObject {
public:
    // Who sends a request, by its "Cookie" header: a signed-in session, a session that has
    // ended (its body too large for a guest is answered as not signed in), or a guest.
    enum class Sender { signedIn, endedSession, guest };
    using SessionCheck = std::function<Sender(const QByteArray& cookieHeader)>;

    // Becomes a child of `socket`; must be made before the HTTP layer sees the socket.
    ConnectionGuard(QTcpSocket* socket, const ConnectionLimits& limits,
                    std::shared_ptr<BufferedBytes> buffered, SessionCheck senderOf,
                    StreamedBodies streamed = {});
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
    // The guests' share is used up: a connection whose session is signed in moves to the
    // shared pool, any other is refused. False when refused.
    bool fitsGuestShare();
    // The connection is signed in: it holds from the shared pool from now on.
    void leaveGuestShare();
    // Gives the connection to `streamed_.take` for a request it claims, once the announced
    // length is known to fit the upload limit.
    void handOver(const QByteArray& header, qint64 headerBytes);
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
    StreamedBodies streamed_;
    RequestProgress progress_;
    qint64 counted_ = 0;          // this connection's part of buffered_.total
    bool countedAsGuest_ = true;  // and of buffered_.guests, until known to be signed in
    int unsentAnswers_ = 0;       // answers written since nothing was left to send
    int holds_ = 0;               // while above 0 the HTTP layer reads nothing
    bool drainHold_ = false;      // one of the holds waits for unsent answers
    bool answerHold_ = false;
    bool refused_ = false;  // or handed over: the guard watches the connection no longer
    QTimer headerTimer_;
    QTimer signInBodyTimer_;
    QTimer idleTimer_;
    QTimer drainPoll_;
};

}  // namespace kestrin::devserver
