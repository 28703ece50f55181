// Several servers on one database act as one: a session begun at one is signed in at the
// other, and a save at one moves the revision that the other checks.
#include <QTemporaryDir>

#include "DemoServerTest.h"

namespace kestrin::testing {
namespace {

HttpResult getWith(const DevServerProcess& server, const QByteArray& path,
                   const QByteArray& cookie) {
    return rawHttp(server.port(), getRequest(path, cookie));
}

TEST(SharedDatabaseTest, TwoServersShareSessionsAndRevisions) {
    QTemporaryDir dataDir;
    DevServerProcess first(dataDir.path(), {"--seed", "demo"});
    ASSERT_TRUE(first.started()) << first.startError().toStdString();
    DevServerProcess second(dataDir.path(), {});
    ASSERT_TRUE(second.started()) << second.startError().toStdString();

    HttpClient alex(first.baseUrl());
    const HttpResult signIn = alex.login(kAlexEmail, kAlexPassword);
    ASSERT_EQ(signIn.status, 200);
    const QByteArray cookie = sessionCookieOf(signIn);
    EXPECT_EQ(getWith(second, "/api.php?action=get_users", cookie).status, 200);
    EXPECT_EQ(getWith(second, "/files/plan-level1.pdf", cookie).status, 200);

    const std::int64_t id = projectDataOf(alex)["drawings"][0].value("id", std::int64_t{0});
    const auto saveAt = [&](const DevServerProcess& server) {
        const QByteArray body = "{\"drawing_id\": " + QByteArray::number(id) +
                                ", \"annotations_data\": \"{}\", \"base_revision\": 0}";
        return rawHttp(server.port(), postRequest("/api.php?action=save_annotation", body, cookie));
    };
    EXPECT_EQ(saveAt(first).status, 200);
    const HttpResult stale = saveAt(second);
    EXPECT_EQ(stale.status, 409);
    EXPECT_EQ(stale.json().value_or(Json::object()).value("revision", -1), 1);

    // A revocation reaches both.
    ASSERT_EQ(DevServerProcess::runCommand(dataDir.path(), {"--revoke", kAlexEmail}).exitCode, 0);
    for (const DevServerProcess* server : {&first, &second}) {
        EXPECT_EQ(getWith(*server, "/api.php?action=get_users", cookie).status, 401);
    }
}

}  // namespace
}  // namespace kestrin::testing
