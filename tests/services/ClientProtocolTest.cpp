// The server actions of KestrinApiClient against a scripted server: what each sends, how each
// reads the answers that matter, which errors it raises, and what it keeps in the stores.
#include <gtest/gtest.h>

#include <QCoroTimer>
#include <QDateTime>
#include <QNetworkReply>
#include <QTcpServer>
#include <QThread>
#include <QTimer>

#include "ClientFixture.h"
#include "model/JsonFields.h"
#include "services/network/HttpExchange.h"
#include "services/storage/SettingsStore.h"

namespace kestrin::services::testing {
namespace {

using namespace std::chrono_literals;
using protocol::ClientError;

// The object is left open on purpose of use: whoever splices it in adds the braces, "}}" where the
// whole answer ends with it, "}" where only the user does.
constexpr char aliceJson[] =
    R"({"id":7,"name":"Alice","email":"alice@kestrin.test","role":"admin","company_id":3)";

// A body that does not parse becomes a default Json, so the mismatch shows up in the test's own
// comparison.
Json bodyJson(const RecordedRequest& request) {
    return parseJsonText(std::string_view(request.body.constData(), request.body.size()))
        .value_or(Json());
}

// A port on 127.0.0.1 where nothing listens.
QString closedServerUrl() {
    // Port 0 lets the system pick a free port. Its number is read while the probe still listens;
    // the probe is destroyed on return, which closes the port, so a later connection to it is
    // refused.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
}

using ClientLogin = ClientFixture;

TEST_F(ClientLogin, PostsTheTrimmedAddressAndThePasswordAsTyped) {
    server.onAction("login", ScriptedResponse::json(QByteArray(R"({"success":true,"user":)") +
                                                    aliceJson + "}}"));
    // The space, tab and newline around the address must go, while the blanks in the password must
    // arrive untouched, since they can be part of it.
    await(client->login(QStringLiteral(" \talice@kestrin.test\n"), QStringLiteral(" pw \n")));
    // The reference below needs a first request to exist, so a wrong count ends the test here.
    ASSERT_EQ(server.requests().size(), 1);
    const RecordedRequest& sent = server.requests()[0];
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.target, "/api.php?action=login");
    EXPECT_EQ(sent.header("content-type"), "application/json; charset=utf-8");
    // This install's id goes with every sign-in, the same each time.
    const std::string device = client->defaults().deviceId().toStdString();
    EXPECT_FALSE(device.empty());
    // The whole object is compared, so one member too many fails just as a missing one does.
    EXPECT_EQ(
        bodyJson(sent),
        Json({{"email", "alice@kestrin.test"}, {"password", " pw \n"}, {"device_id", device}}));
    await(client->login(QStringLiteral("alice@kestrin.test"), QStringLiteral("pw")));
    // The last request is the second sign-in's; the id read after the first sign-in must turn up
    // in it again.
    EXPECT_EQ(bodyJson(server.requests().back())["device_id"], device);
}

TEST_F(ClientLogin, ReadsTheAnswerIntoAUserOrTheRightError) {
    struct Case {
        const char* name;
        ScriptedResponse answer;
        std::optional<ClientError> error;  // none: signed in as Alice
    };
    const QByteArray user = QByteArray(R"("user":)") + aliceJson + "}";
    // Success is true or 1; the text "true" is a refusal. A JSON object counts whatever its HTTP
    // status, so a 500 with a user still signs in. The reason of a refusal is taken from "error",
    // then "message", then the fixed "Invalid credentials". A missing user is a refusal too, but a
    // user of the wrong type, or an answer that is no object, is an invalid response.
    const Case cases[] = {
        {"accepted", ScriptedResponse::json("{\"success\":true," + user + "}"), std::nullopt},
        {"accepted as 1", ScriptedResponse::json("{\"success\":1," + user + "}"), std::nullopt},
        {"accepted with an error status",
         ScriptedResponse::json("{\"success\":true," + user + "}", 500), std::nullopt},
        {"refused with error",
         ScriptedResponse::json(R"({"success":false,"error":"Wrong password","message":"m"})", 401),
         ClientError::loginRefused("Wrong password")},
        {"refused with message", ScriptedResponse::json(R"({"success":false,"message":"Locked"})"),
         ClientError::loginRefused("Locked")},
        {"refused bare", ScriptedResponse::json(R"({"success":false})"),
         ClientError::loginRefused("Invalid credentials")},
        {"success as text", ScriptedResponse::json("{\"success\":\"true\"," + user + "}"),
         ClientError::loginRefused("Invalid credentials")},
        {"no user", ScriptedResponse::json(R"({"success":true,"token":"t"})"),
         ClientError::loginRefused("Invalid credentials")},
        {"user not an object", ScriptedResponse::json(R"({"success":true,"user":"alice"})"),
         ClientError::invalidServerResponse()},
        // A proxy's page is no answer of the server: its status says what happened.
        {"HTML error page",
         ScriptedResponse::htmlPage(502, "Bad Gateway", "<html><body>Bad Gateway</body></html>"),
         services::networkError(QNetworkReply::UnknownServerError,
                                QStringLiteral("The server answered 502 Bad Gateway"))},
        {"JSON array", ScriptedResponse::json("[]"), ClientError::invalidServerResponse()},
    };
    for (const auto& c : cases) {
        server.onAction("login", c.answer);
        const auto result = await(client->login(QStringLiteral("alice@kestrin.test"), "pw"));
        if (c.error) {
            EXPECT_EQ(errorOf(result), *c.error) << c.name;
        } else {
            // std::get throws on the wrong alternative, so the test stops here, naming the case,
            // before it reads the user.
            ASSERT_TRUE(std::holds_alternative<User>(result)) << c.name;
            EXPECT_EQ(std::get<User>(result).name, "Alice") << c.name;
            EXPECT_EQ(std::get<User>(result).companyId, 3) << c.name;
        }
    }
}

TEST_F(ClientLogin, RemembersANonEmptyTokenAndCachesTheUserWithoutIt) {
    struct Case {
        const char* name;
        QByteArray answer;
        std::optional<QString> remembered;  // the remember token afterwards
    };
    // The token beside the user wins over the user's own: the first case remembers "tok-1"
    // although the user carries "u". An empty text or the number 5 counts as no token, and then
    // the stored one stays.
    const Case cases[] = {
        {"token member",
         R"({"success":true,"token":"tok-1","user":{"id":7,"name":"Alice","remember_token":"u"}})",
         "tok-1"},
        {"user's token",
         R"({"success":true,"user":{"id":7,"name":"Alice","remember_token":"tok-2"}})", "tok-2"},
        {"empty token keeps the earlier one",
         R"({"success":true,"token":"","user":{"id":7,"name":"Alice"}})", "earlier"},
        {"no token at all keeps the earlier one",
         R"({"success":true,"token":5,"user":{"id":7,"name":"Alice"}})", "earlier"},
    };
    for (const auto& c : cases) {
        // Both stores are reset for each case. Otherwise "tok-2" from the second case would still
        // be there in the third, and a user cached by an earlier pass would hide a sign-in that
        // caches nothing.
        await(secrets->write(QStringLiteral("remember_token"), QStringLiteral("earlier")));
        client->defaults().saveCachedUser(std::nullopt);
        server.onAction("login", ScriptedResponse::json(c.answer));
        const auto result = await(client->login("alice@kestrin.test", "pw"));
        ASSERT_TRUE(std::holds_alternative<User>(result)) << c.name;
        EXPECT_EQ(await(client->defaults().rememberToken()), c.remembered) << c.name;
        const auto cached = client->defaults().getCachedUser();
        ASSERT_TRUE(cached) << c.name;
        EXPECT_EQ(cached->id, 7) << c.name;
        // The first two answers put a token inside the user, so this shows that it is taken out
        // before the user goes into the cache; the token is read from the secret store instead.
        EXPECT_EQ(cached->rememberToken, std::nullopt) << c.name;
    }
}

TEST_F(ClientLogin, AFailedSignInLeavesTheStoresAlone) {
    User earlier;
    earlier.id = 1;
    earlier.name = "Earlier";
    client->defaults().saveCachedUser(earlier);
    await(secrets->write(QStringLiteral("remember_token"), QStringLiteral("earlier")));
    // The refusal carries a token, so the test also shows that a token is kept only once the
    // sign-in has been accepted.
    server.onAction("login", ScriptedResponse::json(R"({"success":false,"token":"new"})"));
    await(client->login("alice@kestrin.test", "pw"));
    EXPECT_EQ(client->defaults().getCachedUser(), earlier);
    EXPECT_EQ(await(client->defaults().rememberToken()), QStringLiteral("earlier"));
}

TEST_F(ClientLogin, AnUnusableServerUrlOrAnUnreachableServerFails) {
    client->defaults().setBaseUrl(QStringLiteral("kestrin server.test"));  // a space in the host
    EXPECT_EQ(errorOf(await(client->login("a@b.c", "pw"))), ClientError::invalidServerUrl());
    client->defaults().setBaseUrl(QString());  // stored as "https://", no host
    EXPECT_EQ(errorOf(await(client->login("a@b.c", "pw"))), ClientError::invalidServerUrl());
    // Both addresses are turned down before anything is sent. The scripted server would not see a
    // request to another host anyway, so the error codes above carry the main proof.
    EXPECT_TRUE(server.requests().isEmpty());

    // This address is well formed, so it passes the URL check and the failure comes from the
    // connection itself, as a "Network" error with Qt's own code.
    client->defaults().setBaseUrl(closedServerUrl());
    const ClientError refused = errorOf(await(client->login("a@b.c", "pw")));
    EXPECT_EQ(refused.domain, "Network");
    EXPECT_EQ(refused.code, QNetworkReply::ConnectionRefusedError);
}

using ClientSync = ClientFixture;

// The raw string needs its own delimiter: the name "Alice (server)" holds a bracket followed by a
// quote, which would end a plain R"( )" literal in the middle of the data.
const QByteArray projectData = R"json({"success":true,"data":{
    "user":{"id":7,"name":"Alice (server)","email":"alice@kestrin.test"},
    "projects":[{"id":1,"name":"Tower","company_id":3}],
    "drawings":[{"id":42,"project_id":1,"name":"Level 2","original_path":"uploads/l2.pdf"}]}})json";

TEST_F(ClientSync, ReplaysTheRememberedTokenFirstThenLoadsDataAndTeam) {
    await(secrets->write(QStringLiteral("remember_token"), QStringLiteral("tok-9")));
    // The replay's answer is of no consequence: even an HTML page with status 500 must not stop
    // the sync that follows it.
    server.onAction("token_login", ScriptedResponse::htmlPage(500, "Oops", "<p>ignored</p>"));
    server.onAction("get_project_data", ScriptedResponse::json(projectData));
    // The team list is read from "data" although "success" is false, so both users must reach the
    // payload below.
    server.onAction("get_users", ScriptedResponse::json(R"({"success":false,"data":[
        {"id":7,"name":"Alice"},{"id":8,"name":"Bob","remember_token":"x"}]})"));

    const auto result = await(client->fetchServerData(7));
    ASSERT_TRUE(std::holds_alternative<protocol::ServerSyncPayload>(result));
    const auto& payload = std::get<protocol::ServerSyncPayload>(result);
    ASSERT_TRUE(payload.user);
    EXPECT_EQ(payload.user->name, "Alice (server)");
    ASSERT_EQ(payload.projects.size(), 1u);
    EXPECT_EQ(payload.projects[0].name, "Tower");
    ASSERT_EQ(payload.drawings.size(), 1u);
    EXPECT_EQ(payload.drawings[0].id, 42);
    EXPECT_EQ(payload.drawings[0].originalPath, "uploads/l2.pdf");
    ASSERT_EQ(payload.teamUsers.size(), 2u);
    EXPECT_EQ(payload.teamUsers[1].name, "Bob");

    const auto& sent = server.requests();
    // The requests are listed as they arrived, so the indexes below also check the order: token
    // replay, project data, team.
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].target, "/api.php?action=token_login");
    // The token replay names no charset, unlike the sign-in, which sends "application/json;
    // charset=utf-8".
    EXPECT_EQ(sent[0].header("content-type"), "application/json");
    EXPECT_EQ(
        bodyJson(sent[0]),
        Json({{"token", "tok-9"}, {"device_id", client->defaults().deviceId().toStdString()}}));
    EXPECT_EQ(sent[1].method, "GET");
    // Only the beginning is compared, because the value after "_cb=" is the time of the request
    // and differs from run to run.
    EXPECT_TRUE(sent[1].target.startsWith("/api.php?action=get_project_data&user_id=7&_cb="));
    EXPECT_EQ(sent[2].target, "/api.php?action=get_users");
}

TEST_F(ClientSync, WithoutARememberedTokenNoTokenLoginIsSent) {
    // The entry is written as an empty text, which must count as having no token to replay.
    await(secrets->write(QStringLiteral("remember_token"), QString()));
    server.onAction("get_project_data", ScriptedResponse::json(projectData));
    await(client->fetchServerData(7));
    EXPECT_TRUE(server.actions("token_login").isEmpty());
    EXPECT_EQ(server.actions("get_project_data").size(), 1);
}

TEST_F(ClientSync, ReadsPartialAnswersAndFailsOnUnusableOnes) {
    // The first answer below has no user in it, so the sync falls back to this cached one; its
    // distinct name tells the two sources apart.
    User cached;
    cached.id = 7;
    cached.name = "Alice (cached)";
    client->defaults().saveCachedUser(cached);

    // "projects" has the wrong type and "drawings" is missing; both are read as empty lists, and
    // the sync still succeeds because "data" is an object.
    server.onAction("get_project_data",
                    ScriptedResponse::json(R"({"success":true,"data":{"projects":"none"}})"));
    // One element that is not an object empties the whole team list: the entry with id 1 is not
    // kept either.
    server.onAction("get_users", ScriptedResponse::json(R"({"data":[{"id":1},"not a user"]})"));
    const auto partial = await(client->fetchServerData(7));
    ASSERT_TRUE(std::holds_alternative<protocol::ServerSyncPayload>(partial));
    const auto& payload = std::get<protocol::ServerSyncPayload>(partial);
    EXPECT_EQ(payload.user, cached);
    EXPECT_TRUE(payload.projects.empty());
    EXPECT_TRUE(payload.drawings.empty());
    EXPECT_TRUE(payload.teamUsers.empty());

    // Here the sync has nothing to work with: "success" is false, "data" is an array or absent, or
    // the text is not JSON. The four share one error, so the answer is printed to tell which case
    // failed.
    const QByteArray unusable[] = {
        R"({"success":false,"data":{}})",
        R"({"success":true,"data":[]})",
        R"({"success":true})",
        "<html>maintenance</html>",
    };
    for (const auto& answer : unusable) {
        server.onAction("get_project_data", ScriptedResponse::json(answer));
        EXPECT_EQ(errorOf(await(client->fetchServerData(7))),
                  ClientError::failedToLoadProjectData())
            << answer.constData();
    }
}

TEST_F(ClientSync, ATeamUsersCallThatTimesOutStillLetsTheSyncSucceed) {
    useTimeouts({300ms, 30s, 30s});
    server.onAction("get_project_data", ScriptedResponse::json(projectData));
    ScriptedResponse late = ScriptedResponse::json(R"({"data":[{"id":8}]})");
    // The answer comes after 5 s, far beyond the 300 ms set above, so the call ends by timeout. It
    // holds a valid user, so an empty team list shows that the late answer was not used.
    late.delayMs = 5000;
    server.onAction("get_users", late);
    const auto result = await(client->fetchServerData(7));
    ASSERT_TRUE(std::holds_alternative<protocol::ServerSyncPayload>(result));
    EXPECT_EQ(std::get<protocol::ServerSyncPayload>(result).drawings.size(), 1u);
    EXPECT_TRUE(std::get<protocol::ServerSyncPayload>(result).teamUsers.empty());
    // The timed-out call is not repeated within the same sync.
    EXPECT_EQ(server.actions("get_users").size(), 1);
}

TEST_F(ClientSync, NetworkErrorsOfTheProjectDataPassThrough) {
    useTimeouts({300ms, 30s, 30s});
    ScriptedResponse late = ScriptedResponse::json(projectData);
    late.delayMs = 5000;
    server.onAction("get_project_data", late);
    // Unlike an unreadable answer, which becomes failedToLoadProjectData, a failure of the
    // transfer keeps its own domain and message, so the caller can tell the two apart.
    const ClientError timedOut = errorOf(await(client->fetchServerData(7)));
    EXPECT_EQ(timedOut.domain, "Network");
    EXPECT_EQ(timedOut.message, "The request timed out.");
    // The project data failed first, so the sync ended before the team was asked for.
    EXPECT_TRUE(server.actions("get_users").isEmpty());

    client->defaults().setBaseUrl(QStringLiteral("https://bad host"));
    // With an unusable address a sync reports invalidUrl, where a sign-in reports
    // invalidServerUrl.
    EXPECT_EQ(errorOf(await(client->fetchServerData(7))), ClientError::invalidUrl());
}

TEST_F(ClientSync, EveryRequestCarriesAFreshCacheBusterFromTheClock) {
    server.onAction("get_project_data", ScriptedResponse::json(projectData));
    // A refusal is enough for these two actions, since the test looks at the requests and not at
    // the results.
    server.onAction("get_drawing_annotation", ScriptedResponse::json(R"({"success":false})"));
    server.onAction("check_app_version", ScriptedResponse::json(R"({"success":false})"));
    // The two clock readings enclose all the calls, so each cache buster must lie between them,
    // limits included.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    await(client->fetchServerData(7));
    // Cache busters count in milliseconds, so two syncs within the same one could carry equal
    // values and fail the comparison of the first two at the end.
    QThread::msleep(2);  // so the clock has moved on
    await(client->fetchServerData(7));
    await(client->fetchDrawingAnnotationFromServer(42));
    await(client->checkAppVersion());
    const qint64 after = QDateTime::currentMSecsSinceEpoch();

    QList<QByteArray> busters;
    // The values are collected action by action, not by time. Two syncs, one annotation fetch and
    // one version check make four, with the two syncs at index 0 and 1.
    for (const QByteArray action :
         {"get_project_data", "get_drawing_annotation", "check_app_version"}) {
        for (const auto& request : server.actions(action)) {
            busters.append(request.queryValue("_cb"));
        }
    }
    ASSERT_EQ(busters.size(), 4);
    for (const auto& buster : busters) {
        bool isNumber = false;
        // The flag is needed for a clear message: a text that is no number converts to 0, which
        // would otherwise only show up as a value before the start.
        const qint64 millis = buster.toLongLong(&isNumber);
        EXPECT_TRUE(isNumber) << buster.constData();
        EXPECT_GE(millis, before);
        EXPECT_LE(millis, after);
    }
    EXPECT_NE(busters[0], busters[1]);
    // The team request is the exception and carries no cache buster.
    EXPECT_TRUE(server.actions("get_users")[0].queryValue("_cb").isEmpty());
}

using ClientAnnotations = ClientFixture;

TEST_F(ClientAnnotations, ReadsTheDocumentTheRevisionAndAScaleGivenAsNumberOrText) {
    struct Case {
        QByteArray answer;
        protocol::DrawingAnnotationAnswer expected;
    };
    // The document comes as a text member and is handed on as text, not parsed. The scale may be a
    // number or a text with a decimal point, so "12.5" gives 12.5 and 40 gives 40.0, but "12,5"
    // gives none. A missing revision stays empty too.
    const Case cases[] = {
        {R"({"success":true,"drawing":{"annotations_data":"{\"version\":1}","scale_ratio":"12.5",)"
         R"("revision":3}})",
         {R"({"version":1})", 12.5, 3}},
        {R"({"success":true,"drawing":{"annotations_data":"{}","scale_ratio":40}})",
         {"{}", 40.0, std::nullopt}},
        // A drawing without markups is an answer, not a failure.
        {R"({"success":true,"drawing":{"annotations_data":null,"scale_ratio":"12,5"}})", {}},
    };
    for (const auto& c : cases) {
        server.onAction("get_drawing_annotation", ScriptedResponse::json(c.answer));
        const auto result = await(client->fetchDrawingAnnotationFromServer(42));
        ASSERT_TRUE(std::holds_alternative<protocol::DrawingAnnotationAnswer>(result))
            << c.answer.constData();
        EXPECT_EQ(std::get<protocol::DrawingAnnotationAnswer>(result), c.expected)
            << c.answer.constData();
    }
    EXPECT_EQ(server.actions("get_drawing_annotation")[0].queryValue("drawing_id"), "42");
}

// Without the server's current markups a save would overwrite colleagues' work, so every
// answer that does not carry them is an error with its reason.
TEST_F(ClientAnnotations, AnAnswerThatDoesNotCarryTheServersMarkupsIsAnError) {
    struct Case {
        ScriptedResponse answer;
        std::int64_t code;
        std::string message;
    };
    // The HTTP status counts here, unlike at sign-in: a 503 is an error even with a readable
    // drawing in its body. With a good status the server's own "error" text is passed on if there
    // is one; otherwise a fixed sentence says whether the markups were absent or the answer
    // unreadable.
    const std::vector<Case> cases = {
        {ScriptedResponse::json(R"({"success":true,"drawing":{"annotations_data":"{}"}})", 503),
         QNetworkReply::ServiceUnavailableError, ""},
        {ScriptedResponse::htmlPage(502, "Bad Gateway", "<html>upstream down</html>"),
         QNetworkReply::UnknownServerError, ""},
        {ScriptedResponse::json(R"({"success":false,"error":"Drawing is locked"})"), -8,
         "Drawing is locked"},
        {ScriptedResponse::json(R"({"success":false})"), -8,
         "The server did not send the drawing's markups"},
        {ScriptedResponse::json(R"({"success":true,"drawing":"none"})"), -8,
         "The server did not send the drawing's markups"},
        {ScriptedResponse::json("<html>Not here</html>"), -8,
         "The server's answer could not be read"},
    };
    for (const auto& c : cases) {
        server.onAction("get_drawing_annotation", c.answer);
        const protocol::ClientError error =
            errorOf(await(client->fetchDrawingAnnotationFromServer(42)));
        EXPECT_EQ(error.code, c.code) << c.answer.body.constData();
        // An empty message in the table means that only the code is checked for that case.
        if (!c.message.empty()) {
            EXPECT_EQ(error.message, c.message);
        }
    }

    client->defaults().setBaseUrl(QStringLiteral("https://bad host"));
    EXPECT_EQ(errorOf(await(client->fetchDrawingAnnotationFromServer(42))),
              protocol::ClientError::invalidUrl());
    client->defaults().setBaseUrl(closedServerUrl());
    EXPECT_EQ(errorOf(await(client->fetchDrawingAnnotationFromServer(42))).domain, "Network");
}

TEST_F(ClientAnnotations, SavePostsTheDocumentAndAPositiveScaleOnly) {
    server.onAction("save_annotation", ScriptedResponse::json(R"({"success":true})"));
    // The letter outside ASCII shows that the document survives the trip to the server and back
    // through the parser unchanged.
    const QString document = QStringLiteral(R"({"version":1,"pages":{"1":{"texts":["é"]}}})");
    // A scale of 0.0 is treated like no scale at all: the member is left out, not sent as 0 or
    // null.
    const std::optional<double> scales[] = {12.5, 0.0, std::nullopt};
    for (const auto scale : scales) {
        const auto result = await(client->saveAnnotationToServer(
            42, QStringLiteral("data:image/png;base64,AAAA"), document, scale, 7));
        EXPECT_TRUE(std::holds_alternative<std::monostate>(result));
    }
    const auto sent = server.actions("save_annotation");
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].target, "/api.php?action=save_annotation");
    EXPECT_EQ(sent[0].header("content-type"), "application/json; charset=utf-8");
    // The document travels as a text inside the body, not as a nested object, which matches the
    // form in which a fetch returns it.
    EXPECT_EQ(bodyJson(sent[0]), Json({{"drawing_id", 42},
                                       {"annotated_path", "data:image/png;base64,AAAA"},
                                       {"annotations_data", document.toStdString()},
                                       {"user_id", 7},
                                       {"scale_ratio", 12.5}}));
    EXPECT_FALSE(bodyJson(sent[1]).contains("scale_ratio"));
    EXPECT_FALSE(bodyJson(sent[2]).contains("scale_ratio"));
}

TEST_F(ClientAnnotations, ASaveNotAcceptedFails) {
    // Only a real success is accepted: the text "true", a page of HTML and an empty body all count
    // as not saved, and all give the same error.
    const QByteArray refused[] = {R"({"success":false})", R"({"success":"true"})", "<h1>500</h1>",
                                  ""};
    for (const auto& answer : refused) {
        server.onAction("save_annotation", ScriptedResponse::json(answer, 500));
        EXPECT_EQ(errorOf(await(client->saveAnnotationToServer(1, "", "{}", 2.0, 7))),
                  ClientError::failedToSaveAnnotations())
            << answer.constData();
    }
    client->defaults().setBaseUrl(QStringLiteral("https://bad host"));
    EXPECT_EQ(errorOf(await(client->saveAnnotationToServer(1, "", "{}", 2.0, 7))),
              ClientError::invalidUrl());
}

using ClientAppVersion = ClientFixture;

TEST_F(ClientAppVersion, GivesTheVersionAndItsInstallUrlOrNothing) {
    // The address is taken now because the base URL is changed at the end of the test, while the
    // expected install link is built from this one.
    const QString base = server.baseUrl();
    struct Case {
        QByteArray answer;
        std::optional<protocol::AppVersionInfo> expected;
    };
    // An answer without "ipa_url" gets a link made from the base URL and the version, ending in
    // "/KestrinDrawings.ipa?v=1.4.2". A version given as the number 2 is not accepted and gives
    // nothing, like a refusal or a page of HTML.
    const Case cases[] = {
        {R"({"success":true,"version_name":"1.4.2","ipa_url":"https://cdn.test/k.ipa"})",
         protocol::AppVersionInfo{"1.4.2", "https://cdn.test/k.ipa"}},
        {R"({"success":true,"version_name":"1.4.2"})",
         protocol::AppVersionInfo{"1.4.2", (base + "/KestrinDrawings.ipa?v=1.4.2").toStdString()}},
        {R"({"success":true,"version_name":2})", std::nullopt},
        {R"({"success":false,"version_name":"1.4.2"})", std::nullopt},
        {"<html></html>", std::nullopt},
    };
    for (const auto& c : cases) {
        server.onAction("check_app_version", ScriptedResponse::json(c.answer));
        EXPECT_EQ(await(client->checkAppVersion()), c.expected) << c.answer.constData();
    }
    // A version check has no error to return: an unreachable server and an unusable address both
    // give nothing, just like an answer without a version.
    client->defaults().setBaseUrl(closedServerUrl());
    EXPECT_EQ(await(client->checkAppVersion()), std::nullopt);
    client->defaults().setBaseUrl(QStringLiteral("https://bad host"));
    EXPECT_EQ(await(client->checkAppVersion()), std::nullopt);
}

// A credential service that takes its time, as a real one can.
class SlowSecureStore final : public SecureStore {
public:
    // The wait comes before the store is touched, so control goes back to the event loop with the
    // work still undone. The name is taken by value because the coroutine needs it after that
    // wait, when a caller's temporary could be gone.
    QCoro::Task<std::optional<QString>> read(QString name) override {
        co_await QCoro::sleepFor(50ms);
        co_return co_await items_.read(name);
    }
    QCoro::Task<bool> write(QString name, QString value) override {
        co_await QCoro::sleepFor(50ms);
        co_return co_await items_.write(name, value);
    }
    QCoro::Task<bool> remove(QString name) override {
        co_await QCoro::sleepFor(50ms);
        co_return co_await items_.remove(name);
    }

private:
    MemorySecureStore items_;
};

TEST_F(ClientFixture, OperationsWaitForTheMoveOfLegacySecrets) {
    {
        // An older version kept the token in the settings file.
        const auto older = openStorage(std::make_shared<MemorySecureStore>());
        older->settings().setText(QStringLiteral("kestrin_remember_token"),
                                  QStringLiteral("legacy-tok"));
    }
    // The old client must go first: in the assignment alone the new one would be built while the
    // old one still existed.
    client.reset();
    client = std::make_unique<KestrinApiClient>(openStorage(std::make_shared<SlowSecureStore>()));
    server.onAction("get_project_data", ScriptedResponse::json(projectData));
    await(client->fetchServerData(7));  // started while the move is still running

    const auto replayed = server.actions("token_login");
    ASSERT_EQ(replayed.size(), 1);
    // Had the sync read the secret store before the move was done, it would have found no token
    // and sent no replay. The old value arriving here proves that it waited.
    EXPECT_EQ(bodyJson(replayed[0])["token"], "legacy-tok");
    EXPECT_FALSE(client->defaults().settings().contains(QStringLiteral("kestrin_remember_token")));
}

TEST(ClientShared, OneClientForTheProcessOverTheEnvironmentsLocations) {
    KestrinApiClient& shared = KestrinApiClient::shared();
    // Equal addresses show that a second call returns the same object, not a copy or a new client.
    EXPECT_EQ(&shared, &KestrinApiClient::shared());
    EXPECT_TRUE(shared.defaults().paths().settingsFile().startsWith(
        qEnvironmentVariable("KESTRIN_DATA_DIR")));
    // Without a credential service the move of secrets ends at once instead of blocking.
    await(shared.storesReady());
}

}  // namespace
}  // namespace kestrin::services::testing
