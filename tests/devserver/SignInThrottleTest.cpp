// Password guessing is slowed down for the guessed address and for the guessing client: the
// rule itself, the failure counts the database keeps (failures only, by the client a trusted
// proxy names, shared by every server on the database), and once end to end, where a
// slowed-down attempt is answered no sooner than its wait while a signed-in user's request is
// answered meanwhile.
#include "auth/SignInThrottle.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <map>

#include "DemoServerTest.h"
#include "ServerDatabase.h"

namespace kestrin::testing {
namespace {

using namespace std::chrono_literals;
using devserver::SignInThrottle;

QByteArray loginRequest(const QString& email, const QString& password = QStringLiteral("x")) {
    const QByteArray body = QByteArray::fromStdString(
        dumpCompact(Json{{"email", email.toStdString()}, {"password", password.toStdString()}}));
    return "POST /api.php?action=login HTTP/1.1\r\nHost: 127.0.0.1\r\n"
           "Content-Type: application/json\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// Loopback takes any 127.x.y.z as the sending address, so each of these is another peer.
QHostAddress peer(int n) {
    return QHostAddress(QStringLiteral("127.0.0.%1").arg(n));
}

void expectRefused(const HttpResult& answer) {
    EXPECT_EQ(answer.status, 401);
    EXPECT_EQ(answer.json(), (Json{{"success", false}, {"error", "Invalid email or password"}}));
}

struct Guessing {
    const char* what;
    // The e-mail address and peer of attempt number `attempt`, from 0.
    std::function<QString(int)> email;
    std::function<int(int)> peer;
};

const Guessing kGuessings[] = {
    {"one address from many peers", [](int) { return kSamEmail; },
     [](int attempt) { return 10 + attempt; }},
    {"many addresses from one peer",
     [](int attempt) { return QStringLiteral("guess%1@demo.kestrin.example").arg(attempt); },
     [](int) { return 20; }},
};

TEST(SignInThrottleTest, TheWaitGrowsWithTheFailuresInARow) {
    const struct {
        int failures;
        std::chrono::milliseconds wait;
    } rows[] = {{0, 0ms},       {4, 0ms},       {5, 1000ms},    {6, 2000ms},     {7, 4000ms},
                {10, 32'000ms}, {11, 60'000ms}, {20, 60'000ms}, {1000, 60'000ms}};
    for (const auto& row : rows) {
        EXPECT_EQ(devserver::signInDelayAfter(row.failures), row.wait)
            << row.failures << " failures";
    }
}

// The failure counts as the database keeps them, by key ("email:…", "peer:…").
std::map<std::string, int> failureCounts(const DevServerProcess& server) {
    ServerDatabase db(server);
    EXPECT_TRUE(db.openError().isEmpty()) << db.openError().toStdString();
    QSqlQuery rows(db.database());
    EXPECT_TRUE(rows.exec("SELECT key, failures FROM sign_in_failures"));
    std::map<std::string, int> out;
    while (rows.next()) out[rows.value(0).toString().toStdString()] = rows.value(1).toInt();
    return out;
}

TEST(SignInThrottleTest, OnlyFailuresCountAndTheRightPasswordClearsItsAddresssCount) {
    DevServerProcess server({"--seed", "demo"});
    ASSERT_TRUE(server.started()) << server.startError().toStdString();
    // Twenty right passwords at once from one address: none is a failure, none waits.
    std::vector<std::unique_ptr<PendingHttp>> rightOnes;
    for (int n = 0; n < 20; ++n) {
        rightOnes.push_back(std::make_unique<PendingHttp>(
            server.port(), loginRequest(kAlexEmail, kAlexPassword), peer(30)));
    }
    for (auto& signIn : rightOnes) EXPECT_EQ(signIn->wait().status, 200);
    EXPECT_EQ(failureCounts(server), (std::map<std::string, int>{}));

    for (int n = 0; n < 4; ++n) {
        expectRefused(PendingHttp(server.port(),
                                  loginRequest(QStringLiteral("  SAM@demo.kestrin.EXAMPLE")),
                                  peer(31 + n % 2))
                          .wait());
    }
    EXPECT_EQ(failureCounts(server),
              (std::map<std::string, int>{{"email:sam@demo.kestrin.example", 4},
                                          {"peer:127.0.0.31", 2},
                                          {"peer:127.0.0.32", 2}}));
    // Sam's right password clears Sam's count; the guessing peers keep theirs.
    EXPECT_EQ(
        PendingHttp(server.port(), loginRequest(kSamEmail, kSamPassword), peer(31)).wait().status,
        200);
    EXPECT_EQ(failureCounts(server),
              (std::map<std::string, int>{{"peer:127.0.0.31", 2}, {"peer:127.0.0.32", 2}}));
}

QByteArray withHeader(QByteArray request, const QByteArray& line) {
    return request.insert(request.indexOf("\r\n") + 2, line + "\r\n");
}

TEST(SignInThrottleTest, OnlyATrustedProxyNamesTheClient) {
    DevServerProcess server(
        {"--seed", "demo", "--trusted-proxy", "127.0.0.40", "--trusted-proxy", "127.0.0.41"});
    ASSERT_TRUE(server.started()) << server.startError().toStdString();
    const QByteArray guess = loginRequest(QStringLiteral("nobody@demo.kestrin.example"));
    const struct {
        int from;
        QByteArray header;
    } attempts[] = {
        // An untrusted peer names itself another client: ignored.
        {42, "X-Forwarded-For: 198.51.100.1"},
        {40, "X-Forwarded-For: 198.51.100.2"},
        // The client added its own hop in front: the proxy's own addition is what counts.
        {40, "X-Forwarded-For: 10.0.0.1, 198.51.100.3"},
        // Through both trusted proxies.
        {41, "X-Forwarded-For: 198.51.100.4, 127.0.0.40"},
        {40, "Forwarded: for=\"[2001:db8::17]:4711\";proto=https"},
        // No header: the proxy itself.
        {41, "X-Nothing: 1"},
    };
    for (const auto& attempt : attempts) {
        expectRefused(
            PendingHttp(server.port(), withHeader(guess, attempt.header), peer(attempt.from))
                .wait());
    }
    std::map<std::string, int> counts = failureCounts(server);
    counts.erase("email:nobody@demo.kestrin.example");
    EXPECT_EQ(counts, (std::map<std::string, int>{{"peer:127.0.0.42", 1},
                                                  {"peer:198.51.100.2", 1},
                                                  {"peer:198.51.100.3", 1},
                                                  {"peer:198.51.100.4", 1},
                                                  {"peer:2001:db8::17", 1},
                                                  {"peer:127.0.0.41", 1}}));
}

TEST(SignInThrottleTest, EveryServerOnTheDatabaseAppliesTheCounts) {
    // Two servers on one data folder share its database, the SQLite file or PostgreSQL's.
    QTemporaryDir shared;
    DevServerProcess first(shared.path(), {"--seed", "demo"});
    ASSERT_TRUE(first.started()) << first.startError().toStdString();
    DevServerProcess second(shared.path(), {});
    ASSERT_TRUE(second.started()) << second.startError().toStdString();
    for (int n = 0; n < SignInThrottle::kFreeFailures; ++n) {
        expectRefused(PendingHttp(first.port(), loginRequest(kSamEmail), peer(50 + n)).wait());
    }
    QElapsedTimer sent;
    sent.start();
    expectRefused(PendingHttp(second.port(), loginRequest(kSamEmail), peer(60)).wait());
    EXPECT_GE(sent.elapsed(), 1000);
}

TEST(SignInThrottleTest, TheSixthFailureWaitsWhileOthersAreAnswered) {
    DevServerProcess server({"--seed", "demo"});
    ASSERT_TRUE(server.started()) << server.startError().toStdString();
    HttpClient alex(server.baseUrl());
    ASSERT_EQ(alex.login(kAlexEmail, kAlexPassword).status, 200);

    for (const Guessing& guessing : kGuessings) {
        SCOPED_TRACE(guessing.what);
        for (int attempt = 0; attempt < SignInThrottle::kFreeFailures; ++attempt) {
            expectRefused(PendingHttp(server.port(),
                                      loginRequest(guessing.email(attempt), QStringLiteral("x")),
                                      peer(guessing.peer(attempt)))
                              .wait());
        }
        QElapsedTimer sent;
        sent.start();
        PendingHttp sixth(server.port(), loginRequest(guessing.email(5), QStringLiteral("x")),
                          peer(guessing.peer(5)));
        // The wait holds no one else up.
        EXPECT_EQ(alex.get(QStringLiteral("/api.php?action=get_users")).status, 200);
        expectRefused(sixth.wait());
        // However busy the machine, the answer never comes before the wait is over.
        EXPECT_GE(sent.elapsed(), 1000);
    }

    // Slowed down is not locked out: the right password still signs in.
    HttpClient sam(server.baseUrl());
    EXPECT_EQ(sam.login(kSamEmail, kSamPassword).status, 200);
}

}  // namespace
}  // namespace kestrin::testing
