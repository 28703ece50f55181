// The shared HTTP session and single exchanges against a real server on 127.0.0.1: bodies
// whatever the status, transfer failures as "Network" errors, both timeouts, cookies.
#include <gtest/gtest.h>

#include <QCoroTask>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <variant>

#include "ScriptedHttpServer.h"
#include "services/network/HttpExchange.h"
#include "services/network/NetworkSession.h"

namespace kestrin::services {
namespace {

using namespace std::chrono_literals;
using testing::ScriptedHttpServer;
using testing::ScriptedResponse;

// waitFor runs an event loop until the exchange has finished. That lets a server living in the
// same thread, such as the endless one below, answer while the test waits.
HttpResult run(NetworkSession& session, HttpRequest request) {
    return QCoro::waitFor(exchange(session, std::move(request)));
}

QUrl at(const ScriptedHttpServer& server, const QString& pathAndQuery) {
    return QUrl(server.baseUrl() + pathAndQuery);
}

// An ASSERT cannot be used in a function that returns a value, so a wrong alternative is recorded
// as a failure and a default error is returned, which keeps std::get from throwing.
protocol::ClientError errorOf(const HttpResult& result) {
    EXPECT_TRUE(std::holds_alternative<protocol::ClientError>(result));
    return std::holds_alternative<protocol::ClientError>(result)
               ? std::get<protocol::ClientError>(result)
               : protocol::ClientError{};
}

TEST(ClientSession, TheBodyIsTheAnswerWhateverTheHttpStatus) {
    ScriptedHttpServer server;
    struct Case {
        QByteArray path;
        ScriptedResponse response;
    };
    // The statuses run from success through 4xx to 5xx, and one body is empty: that too must come
    // back as a body of no bytes, not as an error.
    const Case cases[] = {
        {"/ok", ScriptedResponse::json(R"({"success":true})")},
        {"/refused", ScriptedResponse::json(R"({"success":false,"error":"No"})", 401)},
        {"/missing", ScriptedResponse::htmlPage(404, "Not Found", "<h1>404</h1>")},
        {"/broken", ScriptedResponse::htmlPage(500, "Internal Server Error", "<h1>oops</h1>")},
        {"/busy", ScriptedResponse::htmlPage(503, "Service Unavailable", "<p>later</p>")},
        {"/teapot", ScriptedResponse::htmlPage(418, "I'm a teapot", "short and stout")},
        {"/empty", ScriptedResponse::json("")},
    };
    NetworkSession session;
    for (const auto& c : cases) {
        server.on(c.path, c.response);
        const HttpResult result = run(session, HttpRequest::get(at(server, c.path)));
        ASSERT_TRUE(std::holds_alternative<QByteArray>(result)) << c.path.constData();
        EXPECT_EQ(std::get<QByteArray>(result), c.response.body) << c.path.constData();
    }
}

TEST(ClientSession, PostSendsItsContentTypeAndBodyExactly) {
    ScriptedHttpServer server;
    // The handler is set for the path alone, so it serves both requests below although their
    // queries differ.
    server.on("/api.php", ScriptedResponse::json("{}"));
    NetworkSession session;
    const QByteArray body = R"({"email":"é@x","password":" p "})";
    run(session, HttpRequest::post(at(server, "/api.php?action=login"),
                                   "application/json; charset=utf-8", body));
    run(session, HttpRequest::get(at(server, "/api.php?action=get_users")));
    ASSERT_EQ(server.requests().size(), 2);
    const auto& post = server.requests()[0];
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.target, "/api.php?action=login");
    EXPECT_EQ(post.header("content-type"), "application/json; charset=utf-8");
    EXPECT_EQ(post.body, body);
    const auto& get = server.requests()[1];
    EXPECT_EQ(get.method, "GET");
    EXPECT_EQ(get.target, "/api.php?action=get_users");
    EXPECT_TRUE(get.body.isEmpty());
}

TEST(ClientSession, ARefusedConnectionIsANetworkError) {
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    // The number must be read before close(), after which the server no longer has a port to
    // report.
    const quint16 port = closed.serverPort();
    closed.close();
    NetworkSession session;
    const auto error = errorOf(run(
        session, HttpRequest::get(QUrl(QStringLiteral("http://127.0.0.1:%1/api.php").arg(port)))));
    EXPECT_EQ(error.domain, "Network");
    EXPECT_EQ(error.code, QNetworkReply::ConnectionRefusedError);
    EXPECT_FALSE(error.message.empty());
}

TEST(ClientSession, ABodyCutOffHalfWayIsAnErrorNotAShortBody) {
    ScriptedHttpServer server;
    const QByteArray whole = QByteArray(200, 'x');
    // A complete answer with status 500 is handed over as a body, so the loop checks that a cut
    // one is still an error under either status. The body has 200 bytes and the connection ends
    // after 50.
    for (const int status : {200, 500}) {
        ScriptedResponse cut = ScriptedResponse::json(whole, status);
        cut.cutAfter = 50;
        server.on("/cut", cut);
        NetworkSession session;
        const auto error = errorOf(run(session, HttpRequest::get(at(server, "/cut"))));
        EXPECT_EQ(error.domain, "Network") << status;
        EXPECT_EQ(error.code, QNetworkReply::RemoteHostClosedError) << status;
        EXPECT_FALSE(error.message.empty()) << status;
    }
}

// An answer longer than the client reads fails the request as soon as it passes the cap,
// whether its length is announced or it simply never ends.
TEST(ClientSession, AnAnswerPastTheCapFailsAsTooLarge) {
    constexpr qint64 cap = 256 * 1024;
    ScriptedHttpServer server;
    // The cap is 262,144 bytes. The first body is three times that and must fail; the second is
    // exactly as long as the cap and must pass, so the limit itself is still allowed.
    server.on("/big", ScriptedResponse::json(QByteArray(3 * cap, 'x')));
    server.on("/fits", ScriptedResponse::json(QByteArray(cap, 'x')));
    NetworkSession session;
    HttpRequest big = HttpRequest::get(at(server, "/big"));
    big.maxAnswerBytes = cap;
    EXPECT_EQ(errorOf(run(session, big)), protocol::ClientError::answerTooLarge());
    HttpRequest fits = HttpRequest::get(at(server, "/fits"));
    fits.maxAnswerBytes = cap;
    EXPECT_TRUE(std::holds_alternative<QByteArray>(run(session, fits)));

    // No length, and bytes for as long as anyone reads them (bounded here, so the test ends).
    QTcpServer endless;
    ASSERT_TRUE(endless.listen(QHostAddress::LocalHost));
    qint64 sent = 0;
    // This is 1024 times the cap, so a client that stops anywhere near the cap stays far below it.
    constexpr qint64 safetyLimit = qint64{256} * 1024 * 1024;
    QObject::connect(&endless, &QTcpServer::newConnection, [&] {
        QTcpSocket* socket = endless.nextPendingConnection();
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n");
        // The timer is a child of the socket and is deleted with it, so it cannot fire on a socket
        // that is gone.
        auto* pump = new QTimer(socket);
        QObject::connect(pump, &QTimer::timeout, socket, [&sent, socket] {
            if (sent >= safetyLimit || socket->state() != QAbstractSocket::ConnectedState) return;
            // Without this pause a slow or stopped reader would let the socket's buffer grow with
            // each tick; writing goes on once no more than 1 MiB is waiting.
            if (socket->bytesToWrite() > 1024 * 1024) return;
            sent += socket->write(QByteArray(64 * 1024, '['));
        });
        pump->start(1);
    });
    HttpRequest unending = HttpRequest::get(
        QUrl(QStringLiteral("http://127.0.0.1:%1/forever").arg(endless.serverPort())));
    unending.maxAnswerBytes = cap;
    EXPECT_EQ(errorOf(run(session, unending)), protocol::ClientError::answerTooLarge());
    // The count covers bytes handed to the socket, including those still in its buffer, so it may
    // exceed the cap but must not reach the limit.
    EXPECT_LT(sent, safetyLimit) << "the client stopped reading at the cap";
}

// A timeout, idle or total, ends the request with the same plain message; the cases use
// short timeouts and a server that is much slower than them.
TEST(ClientSession, BothTimeoutsEndTheRequestWithATimeoutError) {
    ScriptedHttpServer server;
    ScriptedResponse late = ScriptedResponse::json(R"({"success":true})");
    late.delayMs = 5000;
    server.on("/late", late);
    ScriptedResponse trickle = ScriptedResponse::json(QByteArray(400, ' '));
    // The 400 bytes at 20 ms each make up the 8 s.
    trickle.trickleMs = 20;  // never idle for long, but 8 s in all
    server.on("/trickle", trickle);

    struct Case {
        const char* name;
        std::chrono::milliseconds idle;
        std::chrono::milliseconds total;
        HttpRequest request;
    };
    // Each case leaves the other timeout too long to matter. The POST carries 200 ms of its own,
    // which must win over the session's 30 s. In the last case bytes keep coming well within the 2
    // s idle time, so only the total of 300 ms can end it.
    const Case cases[] = {
        {"idle, GET", 200ms, 30s, HttpRequest::get(at(server, "/late"))},
        {"idle, POST's own", 30s, 30s,
         HttpRequest::post(at(server, "/late"), "application/json", "{}", 200ms)},
        {"total, waiting", 30s, 300ms, HttpRequest::get(at(server, "/late"))},
        {"total, trickling", 2s, 300ms, HttpRequest::get(at(server, "/trickle"))},
    };
    for (const auto& c : cases) {
        NetworkSession session(c.idle, c.total);
        const auto error = errorOf(run(session, c.request));
        EXPECT_EQ(error.domain, "Network") << c.name;
        EXPECT_EQ(error.code, QNetworkReply::TimeoutError) << c.name;
        EXPECT_EQ(error.message, "The request timed out.") << c.name;
    }
}

TEST(ClientSession, CookiesTheServerSetsComeBackOnLaterRequests) {
    ScriptedHttpServer server;
    // Sign-in and the other calls share one path, so the handler has to look at the action to set
    // the cookie on the sign-in alone.
    server.on("/api.php", [](const testing::RecordedRequest& request) {
        if (request.queryValue("action") == "login") {
            return ScriptedResponse::json(R"({"success":true})")
                .withHeader("Set-Cookie", "PHPSESSID=abc123; path=/; HttpOnly");
        }
        return ScriptedResponse::json(R"({"success":true})");
    });
    NetworkSession session;
    run(session, HttpRequest::get(at(server, "/api.php?action=get_users")));
    run(session, HttpRequest::post(at(server, "/api.php?action=login"), "application/json", "{}"));
    run(session, HttpRequest::get(at(server, "/api.php?action=get_users")));
    ASSERT_EQ(server.requests().size(), 3);
    EXPECT_TRUE(server.requests()[0].header("cookie").isEmpty());
    // Only the name and value go back to the server; the path and HttpOnly attributes stay with
    // the client.
    EXPECT_EQ(server.requests()[2].header("cookie"), "PHPSESSID=abc123");

    // A cookie belongs to the session: another session starts without it.
    NetworkSession other;
    // The server is the same one, so a missing cookie can only be due to the new session.
    run(other, HttpRequest::get(at(server, "/api.php?action=get_users")));
    EXPECT_TRUE(server.requests().last().header("cookie").isEmpty());
}

}  // namespace
}  // namespace kestrin::services
