// Clients without an account cannot shut the others out: connections are capped in all and per
// peer address (a trusted proxy excepted) and the extra ones refused at once, connections not
// known to be signed in share a small part of the buffer pool of their own, and a sign-in's
// body must follow its header within a short deadline.
#include <memory>
#include <vector>

#include "DemoServerTest.h"

namespace kestrin::testing {
namespace {

QHostAddress peer(int n) {
    return QHostAddress(QStringLiteral("127.0.0.%1").arg(n));
}

// A sign-in that announces a body of the largest size a guest may send, and sends none of it.
QByteArray stalledSignIn() {
    return "POST /api.php?action=login HTTP/1.1\r\nHost: 127.0.0.1\r\n"
           "Content-Type: application/json\r\nContent-Length: 65536\r\n\r\n{";
}

void expectBusy(const HttpResult& answer) {
    EXPECT_EQ(answer.status, 503) << answer.body.toStdString();
    EXPECT_EQ(answer.error(), "The server is busy; try again later");
}

TEST(FairLimitsTest, ConnectionsPastTheLimitsAreRefusedAtOnce) {
    DevServerProcess server({"--seed", "demo", "--max-connections", "8",
                             "--max-connections-per-peer", "3", "--trusted-proxy", "127.0.0.93"});
    ASSERT_TRUE(server.started()) << server.startError().toStdString();
    const QByteArray version = getRequest("/api.php?action=check_app_version");

    // Three from one peer are taken (each answers); a fourth from it is refused.
    std::vector<std::unique_ptr<PendingHttp>> held;
    for (int n = 0; n < 3; ++n) {
        held.push_back(std::make_unique<PendingHttp>(server.port(), version, peer(90)));
        EXPECT_EQ(held.back()->wait().status, 200);
    }
    expectBusy(PendingHttp(server.port(), version, peer(90)).wait());
    // Another peer is not held up by the first one's crowd.
    EXPECT_EQ(PendingHttp(server.port(), version, peer(91)).wait().status, 200);
    // A trusted proxy brings everyone's connections: it has no limit of its own.
    for (int n = 0; n < 5; ++n) {
        held.push_back(std::make_unique<PendingHttp>(server.port(), version, peer(93)));
        EXPECT_EQ(held.back()->wait().status, 200);
    }
    // 3 + 5 held: the total is reached for everyone.
    expectBusy(PendingHttp(server.port(), version, peer(92)).wait());
}

TEST(FairLimitsTest, GuestsShareASmallPartOfTheBufferPoolAndSignedInWorkGoesOn) {
    DevServerProcess server({"--seed", "demo", "--max-guest-buffered-bytes", "1000000"});
    ASSERT_TRUE(server.started()) << server.startError().toStdString();
    HttpClient alex(server.baseUrl());
    const QByteArray cookie = sessionCookieOf(alex.login(kAlexEmail, kAlexPassword));

    // Each stalled sign-in counts four times its announced 64 KiB: the fourth fills the
    // guests' share and is refused.
    std::vector<std::unique_ptr<PendingHttp>> stalled;
    for (int n = 0; n < 3; ++n) {
        stalled.push_back(std::make_unique<PendingHttp>(server.port(), stalledSignIn(), peer(100)));
    }
    // A request answered after the three were sent: the server has counted them by then.
    EXPECT_EQ(rawHttp(server.port(), getRequest("/api.php?action=check_app_version")).status, 200);
    expectBusy(PendingHttp(server.port(), stalledSignIn(), peer(101)).wait());
    // The guests hold their share. A signed-in save beside them, small enough that its
    // session is not looked up for its size, would overfill it: found signed in, it is
    // stored.
    const QByteArray body =
        R"({"drawing_id": 1, "annotations_data": "{}", "x": ")" + QByteArray(60'000, 'x') + "\"}";
    const HttpResult saved =
        PendingHttp(server.port(), postRequest("/api.php?action=save_annotation", body, cookie),
                    peer(102))
            .wait();
    EXPECT_EQ(saved.status, 200) << saved.body.toStdString();
    for (auto& connection : stalled) EXPECT_FALSE(connection->answered());
}

TEST(FairLimitsTest, ASignInBodyTricklingInIsCutOffAtItsDeadline) {
    DevServerProcess server({"--seed", "demo", "--sign-in-body-timeout-ms", "300"});
    ASSERT_TRUE(server.started()) << server.startError().toStdString();
    PendingHttp trickling(server.port(), stalledSignIn(), peer(110));
    const HttpResult answer = trickling.wait();
    EXPECT_EQ(answer.status, 408);
    EXPECT_EQ(answer.error(), "Request body not received in time");
    // A whole sign-in is answered as ever.
    HttpClient alex(server.baseUrl());
    EXPECT_EQ(alex.login(kAlexEmail, kAlexPassword).status, 200);
}

}  // namespace
}  // namespace kestrin::testing
