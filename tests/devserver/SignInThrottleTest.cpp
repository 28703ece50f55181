// Password guessing is slowed down for the guessed address and for the guessing peer: the rule
// itself over a table of failure counts, and once end to end, where a slowed-down attempt is
// answered no sooner than its wait while a signed-in user's request is answered meanwhile.
#include "../../tools/devserver/SignInThrottle.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <chrono>
#include <functional>

#include "DemoServerTest.h"

namespace kestrin::testing {
namespace {

using namespace std::chrono_literals;
using devserver::SignInThrottle;

QByteArray loginRequest(const QString& email, const QString& password) {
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

TEST(SignInThrottleTest, AttemptsCountPerAddressAndPerPeerUntilOneSucceeds) {
    const SignInThrottle::Clock::time_point start{};
    for (const Guessing& guessing : kGuessings) {
        SCOPED_TRACE(guessing.what);
        SignInThrottle throttle;
        const auto attempt = [&](int n, SignInThrottle::Clock::time_point at) {
            return throttle.beginAttempt(guessing.email(n), peer(guessing.peer(n)), at);
        };
        for (int n = 0; n < SignInThrottle::kFreeFailures; ++n) {
            EXPECT_EQ(attempt(n, start + n * 1s), 0ms) << "attempt " << n + 1;
        }
        EXPECT_EQ(attempt(5, start + 5s), 1000ms);
        EXPECT_EQ(attempt(6, start + 6s), 2000ms);
        // Another address from another peer is not slowed down.
        EXPECT_EQ(throttle.beginAttempt(QStringLiteral("someone@demo.kestrin.example"), peer(99),
                                        start + 7s),
                  0ms);
        // Letter case and surrounding space name the same address.
        if (guessing.email(0) == guessing.email(1)) {
            EXPECT_EQ(throttle.beginAttempt(QStringLiteral("  SAM@demo.kestrin.EXAMPLE "), peer(98),
                                            start + 8s),
                      4000ms);
        }
        // Counts nobody added to for a quarter of an hour are forgotten.
        EXPECT_EQ(attempt(7, start + 8s + 16min), 0ms);
        // A success clears the counts of its address and its peer.
        for (int n = 0; n < 6; ++n) attempt(n, start + 20min);
        throttle.succeeded(guessing.email(0), peer(guessing.peer(0)));
        EXPECT_EQ(throttle.beginAttempt(guessing.email(0), peer(guessing.peer(0)), start + 21min),
                  0ms);
    }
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
