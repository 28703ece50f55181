// Password guessing is slowed down for the guessed address and for the guessing peer, and
// nobody else waits for it: other peers' sign-ins and signed-in users' requests are answered
// while a slowed-down attempt is still waiting.
#include <QHostAddress>
#include <functional>

#include "DemoServerTest.h"

namespace kestrin::testing {
namespace {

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
    // The e-mail address and peer of each of the five free failures, then of the sixth attempt.
    std::function<QString(int)> email;
    std::function<int(int)> peer;
};

TEST(SignInThrottleTest, TheSixthFailureWaitsWhileOthersAreAnswered) {
    DevServerProcess server({"--seed", "demo"});
    ASSERT_TRUE(server.started()) << server.startError().toStdString();
    HttpClient alex(server.baseUrl());
    ASSERT_EQ(alex.login(kAlexEmail, kAlexPassword).status, 200);

    const Guessing cases[] = {
        {"one address from many peers", [](int) { return kSamEmail; },
         [](int attempt) { return 10 + attempt; }},
        {"many addresses from one peer",
         [](int attempt) { return QStringLiteral("guess%1@demo.kestrin.example").arg(attempt); },
         [](int) { return 20; }},
    };
    int bystander = 30;
    for (const Guessing& guessing : cases) {
        SCOPED_TRACE(guessing.what);
        for (int attempt = 0; attempt < 5; ++attempt) {
            expectRefused(PendingHttp(server.port(),
                                      loginRequest(guessing.email(attempt), QStringLiteral("x")),
                                      peer(guessing.peer(attempt)))
                              .wait());
        }
        PendingHttp sixth(server.port(), loginRequest(guessing.email(5), QStringLiteral("x")),
                          peer(guessing.peer(5)));

        // A first failure elsewhere, with its whole password hash, and a signed-in request.
        ++bystander;
        expectRefused(
            PendingHttp(
                server.port(),
                loginRequest(QStringLiteral("someone%1@demo.kestrin.example").arg(bystander),
                             QStringLiteral("x")),
                peer(bystander))
                .wait());
        EXPECT_EQ(alex.get(QStringLiteral("/api.php?action=get_users")).status, 200);
        EXPECT_FALSE(sixth.answered());

        expectRefused(sixth.wait());
    }

    // Slowed down is not locked out: the right password still signs in.
    HttpClient sam(server.baseUrl());
    EXPECT_EQ(sam.login(kSamEmail, kSamPassword).status, 200);
}

}  // namespace
}  // namespace kestrin::testing
