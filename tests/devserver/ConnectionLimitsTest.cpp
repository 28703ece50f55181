// What a connection may hold of the server: its header must come in time, a silent
// connection is let go, bodies are limited by whether a session is signed in and by what all
// connections hold together, and pipelined requests are answered in order however many wait.
#include "DemoServerTest.h"

namespace kestrin::testing {
namespace {

constexpr int kWaitMs = 30'000;

QByteArray signIn(const DevServerProcess& server, const QString& email, const QString& password) {
    HttpClient client(server.baseUrl());
    return sessionCookieOf(client.login(email, password));
}

TEST(ConnectionLimitsTest, AnUnfinishedHeaderIsAnsweredAndClosedAfterTheHeaderTimeout) {
    DevServerProcess server({"--header-timeout-ms", "300"});
    ASSERT_TRUE(server.started()) << server.startError().toStdString();

    PendingHttp slow(server.port(), "GET /api.php?action=check_app_version HTTP/1.1\r\nHo");
    EXPECT_TRUE(slow.socket().waitForDisconnected(kWaitMs));
    const HttpResult answer = slow.wait();
    EXPECT_EQ(answer.status, 408);
    EXPECT_EQ(answer.error(), "Request header not received in time");

    // A whole request on another connection is answered as ever.
    EXPECT_EQ(rawHttp(server.port(), getRequest("/api.php?action=check_app_version")).status, 200);
}

TEST(ConnectionLimitsTest, ASilentConnectionIsClosedAfterTheIdleTimeout) {
    DevServerProcess server({"--idle-timeout-ms", "300"});
    ASSERT_TRUE(server.started()) << server.startError().toStdString();

    PendingHttp silent(server.port(), QByteArray());
    PendingHttp answered(server.port(), getRequest("/api.php?action=check_app_version"));
    EXPECT_EQ(answered.wait().status, 200);
    for (PendingHttp* connection : {&silent, &answered}) {
        EXPECT_TRUE(connection->socket().waitForDisconnected(kWaitMs));
    }
}

TEST(ConnectionLimitsTest, BodiesAreLimitedBySessionAndByWhatAllConnectionsHold) {
    DevServerProcess server({"--seed", "demo", "--max-buffered-bytes", "1000000"});
    ASSERT_TRUE(server.started()) << server.startError().toStdString();
    const QByteArray alex = signIn(server, kAlexEmail, kAlexPassword);
    ASSERT_FALSE(alex.isEmpty());
    const QByteArray login = "/api.php?action=login";
    const QByteArray save = "/api.php?action=save_annotation";

    struct Case {
        const char* what;
        QByteArray request;
        int status;
        std::string error;
    };
    const Case cases[] = {
        {"a guest's announced body", postRequest(login, "{}", {}, 10'000'000), 413,
         "Request body too large (limit 65536 bytes)"},
        {"a guest's sent body", postRequest(login, QByteArray(70'000, ' ')), 413,
         "Request body too large (limit 65536 bytes)"},
        {"a large save of an ended session",
         postRequest(save, QByteArray(100'000, ' '), "kestrin_session=" + QByteArray(64, 'a')), 401,
         "Not signed in"},
        {"a session's body past what all connections may hold",
         postRequest(save, QByteArray(1'100'000, ' '), alex, 2'000'000), 503,
         "The server is busy; try again later"},
        // Refused on its header alone: the client need not send what cannot be taken.
        {"a session's announced body past what all connections may hold",
         postRequest(save, QByteArray(1'000, ' '), alex, 300'000), 503,
         "The server is busy; try again later"},
        // Larger than a guest may send, within the limits of a session.
        {"a session's large save",
         postRequest(save,
                     R"({"drawing_id": 1, "annotations_data": "{}", "x": ")" +
                         QByteArray(200'000, 'x') + "\"}",
                     alex),
         200, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HttpResult answer = rawHttp(server.port(), c.request);
        EXPECT_EQ(answer.status, c.status) << answer.body.left(200).toStdString();
        EXPECT_EQ(answer.error(), c.error);
    }
}

TEST(ConnectionLimitsTest, PipelinedRequestsAreAnsweredInOrderWhateverWaits) {
    DevServerProcess server({"--seed", "demo"});
    ASSERT_TRUE(server.started()) << server.startError().toStdString();
    const QByteArray alex = signIn(server, kAlexEmail, kAlexPassword);

    // Blueprints, sent faster than they are read, with sign-ins (answered from a worker
    // thread) and refusals in between.
    const QByteArray signInBody = QByteArray::fromStdString(dumpCompact(
        Json{{"email", kSamEmail.toStdString()}, {"password", kSamPassword.toStdString()}}));
    const std::pair<QByteArray, int> steps[] = {
        {getRequest("/files/plan-level1.pdf", alex), 200},
        {postRequest("/api.php?action=login", signInBody), 200},
        {getRequest("/api.php?action=get_users"), 401},
        {getRequest("/files/plant-room.png", alex), 200},
    };
    constexpr int kRounds = 20;
    QByteArray requests;
    for (int round = 0; round < kRounds; ++round) {
        for (const auto& [request, status] : steps) requests += request;
    }
    PendingHttp pipelined(server.port(), requests);
    for (int round = 0; round < kRounds; ++round) {
        for (const auto& [request, status] : steps) {
            SCOPED_TRACE(round);
            const HttpResult answer = pipelined.wait();
            ASSERT_EQ(answer.status, status) << request.left(40).toStdString();
            const bool expected = request.contains("plan-level1") ? answer.body.startsWith("%PDF")
                                  : request.contains("plant-room")
                                      ? answer.body.startsWith("\x89PNG")
                                  : request.contains("login") ? answer.body.contains("\"token\"")
                                                              : true;
            EXPECT_TRUE(expected) << answer.body.left(40).toStdString();
        }
    }
}

}  // namespace
}  // namespace kestrin::testing
