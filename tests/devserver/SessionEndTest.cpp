// Sessions and remember tokens end: when unused for longer than their idle time, and for all
// of a user's devices at once with `kestrin-devserver --revoke EMAIL`, also while the server
// runs. An ended one is refused everywhere a live one is let in.
#include <QThread>

#include "DemoServerTest.h"

namespace kestrin::testing {
namespace {

struct Credentials {
    QByteArray cookie;
    std::string token;
};

Credentials signIn(const DevServerProcess& server, const QString& email, const QString& password) {
    HttpClient client(server.baseUrl());
    const HttpResult answer = client.login(email, password);
    EXPECT_EQ(answer.status, 200);
    return {sessionCookieOf(answer), answer.json().value_or(Json::object()).value("token", "")};
}

HttpResult getWith(quint16 port, const QByteArray& path, const QByteArray& cookie) {
    return rawHttp(port, getRequest(path, cookie));
}

HttpResult tokenLogin(const DevServerProcess& server, const std::string& token) {
    return HttpClient(server.baseUrl())
        .postJson(QStringLiteral("/api.php?action=token_login"), Json{{"token", token}});
}

// The session's cookie and the token open nothing any more.
void expectEnded(const DevServerProcess& server, const Credentials& ended) {
    const HttpResult users = getWith(server.port(), "/api.php?action=get_users", ended.cookie);
    EXPECT_EQ(users.status, 401);
    EXPECT_EQ(users.error(), "Not signed in");
    const HttpResult file = getWith(server.port(), "/files/plan-level1.pdf", ended.cookie);
    EXPECT_EQ(file.status, 404);
    EXPECT_EQ(file.error(), "File not found");
    const HttpResult token = tokenLogin(server, ended.token);
    EXPECT_EQ(token.status, 401);
    EXPECT_EQ(token.error(), "Invalid remember token");
}

void expectAlive(const DevServerProcess& server, const Credentials& alive) {
    EXPECT_EQ(getWith(server.port(), "/api.php?action=get_users", alive.cookie).status, 200);
    EXPECT_EQ(tokenLogin(server, alive.token).status, 200);
}

TEST(SessionEndTest, SessionsAndTokensLiveWhileUsedAndExpireUnused) {
    DevServerProcess server({"--seed", "demo", "--session-idle", "2s", "--token-idle", "2s"});
    ASSERT_TRUE(server.started()) << server.startError().toStdString();
    const Credentials alex = signIn(server, kAlexEmail, kAlexPassword);
    // Used every second, they outlive their idle time.
    for (int use = 0; use < 3; ++use) {
        expectAlive(server, alex);
        QThread::msleep(1000);
    }
    expectAlive(server, alex);

    QThread::sleep(3);
    expectEnded(server, alex);
    expectAlive(server, signIn(server, kAlexEmail, kAlexPassword));
}

int revoke(const DevServerProcess& server, const QString& email) {
    return DevServerProcess::runCommand(server.dataDir(), {"--revoke", email}).exitCode;
}

TEST(SessionEndTest, RevokeEndsEverySessionAndTokenOfTheUserWhileTheServerRuns) {
    DevServerProcess server({"--seed", "demo"});
    ASSERT_TRUE(server.started()) << server.startError().toStdString();
    const Credentials alexPhone = signIn(server, kAlexEmail, kAlexPassword);
    const Credentials alexTablet = signIn(server, kAlexEmail, kAlexPassword);
    const Credentials sam = signIn(server, kSamEmail, kSamPassword);

    EXPECT_EQ(revoke(server, kAlexEmail.toUpper()), 0);
    EXPECT_EQ(revoke(server, QStringLiteral("nobody@demo.kestrin.example")), 1);

    for (const Credentials* ended : {&alexPhone, &alexTablet}) expectEnded(server, *ended);
    expectAlive(server, sam);
    expectAlive(server, signIn(server, kAlexEmail, kAlexPassword));
}

}  // namespace
}  // namespace kestrin::testing
