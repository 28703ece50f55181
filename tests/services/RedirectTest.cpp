// Redirects keep the request with its server: a sign-in or a blueprint download redirected to
// another host (a second server on 127.0.0.2) sends nothing there and fails saying so, while a
// redirect within the same server is followed with its body and cookie, at every hop checked
// against the one before.
#include <gtest/gtest.h>

#include <QFile>
#include <QNetworkReply>

#include "ClientFixture.h"

namespace kestrin::services::testing {
namespace {

using protocol::ClientError;

const QByteArray signedIn = R"({"success":true,"user":{"id":7,"name":"Alice"}})";

ScriptedResponse redirectTo(int status, const QString& location) {
    ScriptedResponse response;
    response.status = status;
    // Clients act on the status number, not on this phrase, so 303 can go out as "Found" like 302.
    response.reason = status == 307 ? "Temporary Redirect" : "Found";
    return std::move(response).withHeader("Location", location.toUtf8());
}

class Redirects : public ClientFixture {
protected:
    // Signs in at the scripted server, which sets the session cookie.
    void signIn() {
        // Tests call this before they script a redirect for "login"; the other way round, this
        // answer would replace the redirect.
        server.onAction("login", ScriptedResponse::json(signedIn).withHeader(
                                     "Set-Cookie", "PHPSESSID=secret1; path=/; HttpOnly"));
        ASSERT_FALSE(std::holds_alternative<ClientError>(
            await(client->login(QStringLiteral("alice@kestrin.test"), QStringLiteral("pw")))));
    }

    // The whole message is compared, so the client's wording is fixed here, with the refused host
    // and port in it.
    std::string refusedText() const {
        return "The server redirected the request to another address (" + other.hostAndPort() +
               "); it was not followed.";
    }

    ScriptedHttpServer other{QHostAddress(QStringLiteral("127.0.0.2"))};
    // Initialised before the test body and any SetUp, so the client must already exist when the
    // base class is constructed.
    QString destination =
        client->defaults().blueprintsDirectory() + QStringLiteral("/drawing_42_1718000000.pdf");
};

TEST_F(Redirects, ToAnotherHostNothingIsSentThereAndTheRequestFails) {
    // Were both servers on one host, the redirects below would not lead to another one.
    ASSERT_TRUE(other.baseUrl().startsWith("http://127.0.0.2:"));
    signIn();
    // The other server would answer properly, so a client that did follow would succeed there and
    // be caught, instead of failing for some other reason.
    other.onAction("login", ScriptedResponse::json(signedIn));
    other.on("/uploads/l2.pdf", ScriptedResponse::json("%PDF elsewhere"));
    const QString otherHost = other.baseUrl();
    struct Case {
        const char* name;
        // Scripts the redirect and then makes the request, so each case sets up its own answer
        // just before it is needed.
        std::function<ClientError()> request;
    };
    const Case cases[] = {
        {"a sign-in answered 307",
         [&] {
             server.onAction("login", redirectTo(307, otherHost + "/api.php?action=login"));
             return errorOf(
                 await(client->login(QStringLiteral("alice@kestrin.test"), QStringLiteral("pw"))));
         }},
        {"a blueprint answered 302",
         [&] {
             server.on("/uploads/l2.pdf", redirectTo(302, otherHost + "/uploads/l2.pdf"));
             return errorOf(await(
                 client->downloadBlueprintFile(QStringLiteral("uploads/l2.pdf"), destination)));
         }},
    };
    for (const auto& c : cases) {
        // The server's list already holds the sign-in and earlier cases, so only the growth
        // counts: exactly one request, with no second try.
        const qsizetype asked = server.requests().size();
        const ClientError error = c.request();
        EXPECT_EQ(server.requests().size(), asked + 1) << c.name;
        EXPECT_TRUE(other.requests().isEmpty()) << c.name;
        EXPECT_EQ(error.domain, "Network") << c.name;
        EXPECT_EQ(error.code, QNetworkReply::InsecureRedirectError) << c.name;
        EXPECT_EQ(error.message, refusedText()) << c.name;
    }
    EXPECT_FALSE(QFile::exists(destination));
    // The sign-in that failed ended nothing: the session and its cookie are still at home.
    EXPECT_EQ(server.requests().last().header("cookie"), "PHPSESSID=secret1");
}

TEST_F(Redirects, WithinTheSameServerTheyAreFollowedWithBodyAndCookie) {
    signIn();
    // A relative location here and an absolute one for the blueprint: both forms must be
    // recognised as the same server.
    server.onAction("login", redirectTo(307, "/api.php?action=signin"));
    server.onAction("signin", ScriptedResponse::json(signedIn));
    server.on("/uploads/l2.pdf", redirectTo(302, server.baseUrl() + "/files/l2.pdf"));
    server.on("/files/l2.pdf", ScriptedResponse::json("%PDF moved"));

    const auto login =
        await(client->login(QStringLiteral("alice@kestrin.test"), QStringLiteral("pw")));
    EXPECT_FALSE(std::holds_alternative<ClientError>(login));
    const QList<RecordedRequest> moved = server.actions("signin");
    ASSERT_EQ(moved.size(), 1);
    EXPECT_EQ(moved[0].method, "POST");
    // A 307 keeps method and body. The first sign-in was recorded under "login" too, so the
    // redirected request is the last one there.
    EXPECT_EQ(moved[0].body, server.actions("login").last().body);

    const auto download =
        await(client->downloadBlueprintFile(QStringLiteral("uploads/l2.pdf"), destination));
    EXPECT_FALSE(std::holds_alternative<ClientError>(download));
    QFile file(destination);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file must hold the target's bytes, not the body of the redirect answer.
    EXPECT_EQ(file.readAll(), "%PDF moved");
    ASSERT_EQ(server.requestsTo("/files/l2.pdf").size(), 1);
    EXPECT_EQ(server.requestsTo("/files/l2.pdf")[0].header("cookie"), "PHPSESSID=secret1");
}

TEST_F(Redirects, ARedirectedPostIsCheckedAtEveryHopAndAnswered303ComesAsGet) {
    signIn();
    const QByteArray otherLogin = other.baseUrl().toUtf8() + "/api.php?action=login";
    other.onAction("login", ScriptedResponse::json(signedIn));
    server.onAction("login", redirectTo(307, "/api.php?action=signin"));
    // The first hop stays on the server and the second leaves it, so a client that checked only
    // the first would send the password to the other host.
    server.onAction("signin", redirectTo(307, QString::fromUtf8(otherLogin)));
    const ClientError refused =
        errorOf(await(client->login(QStringLiteral("alice@kestrin.test"), QStringLiteral("pw"))));
    EXPECT_EQ(server.actions("signin").size(), 1);
    EXPECT_TRUE(other.requests().isEmpty());
    EXPECT_EQ(refused.code, QNetworkReply::InsecureRedirectError);
    EXPECT_EQ(refused.message, refusedText());

    // Unlike 307, a 303 asks for the target with GET, so the body with the password must not
    // travel on.
    server.onAction("login", redirectTo(303, "/api.php?action=welcome"));
    server.onAction("welcome", ScriptedResponse::json(signedIn));
    EXPECT_FALSE(std::holds_alternative<ClientError>(
        await(client->login(QStringLiteral("alice@kestrin.test"), QStringLiteral("pw")))));
    const QList<RecordedRequest> welcome = server.actions("welcome");
    ASSERT_EQ(welcome.size(), 1);
    EXPECT_EQ(welcome[0].method, "GET");
    EXPECT_TRUE(welcome[0].body.isEmpty());
    EXPECT_EQ(welcome[0].header("cookie"), "PHPSESSID=secret1");
}

TEST_F(Redirects, APostRedirectedInACircleStopsAfterFiftyRedirects) {
    // The answer points back to the same action, so it would go on for ever without a limit.
    server.onAction("login", redirectTo(307, "/api.php?action=login"));
    const ClientError error =
        errorOf(await(client->login(QStringLiteral("alice@kestrin.test"), QStringLiteral("pw"))));
    EXPECT_EQ(error.code, QNetworkReply::TooManyRedirectsError);
    // The first request and 50 followed redirects make 51. There is no signIn() in this test,
    // which would add one more.
    EXPECT_EQ(server.actions("login").size(), 51);
}

}  // namespace
}  // namespace kestrin::services::testing
