// The client against the real development server (kestrin-devserver with its demo data):
// sign-in, sync through the remembered token, every demo blueprint downloaded, annotations
// saved and read back, and the update check.
#include <gtest/gtest.h>

#include <QFile>

#include "ClientFixture.h"
#include "DevServerProcess.h"
#include "model/JsonFields.h"

namespace kestrin::services::testing {
namespace {

using kestrin::testing::DevServerProcess;
using protocol::ClientError;

// Runs the app's client against a development server process and follows each answer into the
// app's own types. The fixture starts the server and points the client at its address; signIn and
// sync wrap the two calls that many tests begin with. What a sign-in leaves in the client and its
// stores serves the later calls, so it has to come before a sync, a download or a save. Most
// results are variants of the expected value or a ClientError, and std::monostate means success
// without a value.
const QString alexEmail = QStringLiteral("alex@demo.kestrin.example");
const QString alexPassword = QStringLiteral("demo-alex-2026");

class ClientDevServer : public ClientFixture {
protected:
    // The server starts here, before SetUp and the test body, so other arguments have to come from
    // a derived fixture's constructor.
    explicit ClientDevServer(const QStringList& arguments = {"--seed", "demo"})
        : devServer(arguments) {
        // A failed start is only passed over here; SetUp reports it, because an ASSERT in a
        // constructor cannot stop the test.
        if (devServer.started()) client->defaults().setBaseUrl(devServer.baseUrl());
    }

    void SetUp() override {
        ASSERT_TRUE(devServer.started()) << devServer.startError().toStdString();
    }

    User signIn() {
        const auto result = await(client->login(alexEmail, alexPassword));
        EXPECT_TRUE(std::holds_alternative<User>(result));
        // A failed sign-in is recorded by the EXPECT, and the test goes on with an empty User
        // instead of std::get throwing. sync does the same with an empty payload.
        return std::holds_alternative<User>(result) ? std::get<User>(result) : User{};
    }

    protocol::ServerSyncPayload sync(std::int64_t userId) {
        const auto result = await(client->fetchServerData(userId));
        EXPECT_TRUE(std::holds_alternative<protocol::ServerSyncPayload>(result));
        return std::holds_alternative<protocol::ServerSyncPayload>(result)
                   ? std::get<protocol::ServerSyncPayload>(result)
                   : protocol::ServerSyncPayload{};
    }

    DevServerProcess devServer;
};

TEST_F(ClientDevServer, SignsInAndIsRefusedWithTheServersMessage) {
    // The refusal comes first and the same client signs in afterwards, so a wrong password must
    // not leave it unusable.
    const ClientError refused = errorOf(await(client->login(alexEmail, "not-the-password")));
    EXPECT_EQ(refused.domain, "Kestrin");
    EXPECT_EQ(refused.code, 401);
    EXPECT_FALSE(refused.message.empty());

    const User alex = signIn();
    EXPECT_EQ(alex.email, alexEmail.toStdString());
    const auto token = await(client->defaults().rememberToken());
    ASSERT_TRUE(token);
    EXPECT_FALSE(token->isEmpty());
    ASSERT_TRUE(client->defaults().getCachedUser());
    EXPECT_EQ(client->defaults().getCachedUser()->id, alex.id);
    // The cached user is kept without its token, which is found only through rememberToken().
    EXPECT_EQ(client->defaults().getCachedUser()->rememberToken, std::nullopt);
}

// A new start of the app has no session cookie; the remembered token renews the session
// before the project data is asked for.
TEST_F(ClientDevServer, ANewStartSyncsThroughTheRememberedToken) {
    const User alex = signIn();
    useTimeouts({});  // a new client and session over the same stores
    // The client is a new object now, so it is pointed at the server again.
    client->defaults().setBaseUrl(devServer.baseUrl());

    const protocol::ServerSyncPayload payload = sync(alex.id);
    ASSERT_TRUE(payload.user);
    EXPECT_EQ(payload.user->email, alexEmail.toStdString());
    EXPECT_FALSE(payload.projects.empty());
    EXPECT_FALSE(payload.drawings.empty());
    EXPECT_GE(payload.teamUsers.size(), 2u);
}

TEST_F(ClientDevServer, DownloadsEveryDemoBlueprint) {
    const protocol::ServerSyncPayload payload = sync(signIn().id);
    ASSERT_FALSE(payload.drawings.empty());
    // A drawing's path may be a data: URL that carries the file itself. The flag makes sure that
    // the demo data has at least one, so that this way of loading is covered too.
    bool sawDataUrl = false;
    for (const DrawingRecord& drawing : payload.drawings) {
        const QString source = QString::fromStdString(drawing.originalPath);
        sawDataUrl = sawDataUrl || source.startsWith("data:");
        // Named by the drawing's id, so that no download overwrites another.
        const QString destination = client->defaults().blueprintsDirectory() +
                                    QStringLiteral("/drawing_%1.bin").arg(drawing.id);
        const auto result = await(client->downloadBlueprintFile(source, destination));
        ASSERT_TRUE(std::holds_alternative<std::monostate>(result))
            << drawing.name << ": " << errorOf(result).message;
        QFile file(destination);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray head = file.read(8);
        // The first bytes show the file type: a PDF or a PNG, and not an error answer saved as a
        // file.
        EXPECT_TRUE(head.startsWith("%PDF") || head.startsWith("\x89PNG")) << drawing.name;
    }
    EXPECT_TRUE(sawDataUrl);
}

TEST_F(ClientDevServer, SavedAnnotationsComeBackWithTheirScale) {
    const User alex = signIn();
    const protocol::ServerSyncPayload payload = sync(alex.id);
    ASSERT_FALSE(payload.drawings.empty());
    const std::int64_t drawingId = payload.drawings.front().id;

    // The é checks that text outside ASCII survives the way to the server and back.
    const QString document = QStringLiteral(
        R"({"pages":{"1":{"pins":[],"texts":[{"x":10,"y":20,"text":"Riser é","color":"#ff3b30"}],)"
        R"("shapes":[]}}})");
    const auto saved =
        await(client->saveAnnotationToServer(drawingId, QString(), document, 25.0, alex.id));
    ASSERT_TRUE(std::holds_alternative<std::monostate>(saved)) << errorOf(saved).message;

    const auto read = await(client->fetchDrawingAnnotationFromServer(drawingId));
    ASSERT_TRUE(std::holds_alternative<protocol::DrawingAnnotationAnswer>(read));
    const auto& answer = std::get<protocol::DrawingAnnotationAnswer>(read);
    ASSERT_TRUE(answer.annotationsData);
    // Compared as parsed JSON, so that other spacing or another order of keys does not count as a
    // difference.
    EXPECT_EQ(parseJsonText(*answer.annotationsData), parseJsonText(document.toStdString()));
    EXPECT_EQ(answer.scaleRatio, 25.0);
}

// With a fetched revision of 4, the first save from 4 is taken and makes it 5. The second still
// names 4, is refused as a conflict and leaves the revision at 5.
TEST_F(ClientDevServer, ASaveFromAStaleRevisionComesBackAsAConflict) {
    const User alex = signIn();
    const std::int64_t drawingId = sync(alex.id).drawings.at(0).id;
    // Asks the server anew on each call. It gives no value when the read fails or the answer has
    // no revision.
    const auto revisionNow = [&] {
        const auto read = await(client->fetchDrawingAnnotationFromServer(drawingId));
        EXPECT_TRUE(std::holds_alternative<protocol::DrawingAnnotationAnswer>(read));
        return std::holds_alternative<protocol::DrawingAnnotationAnswer>(read)
                   ? std::get<protocol::DrawingAnnotationAnswer>(read).revision
                   : std::nullopt;
    };
    const std::optional<std::int64_t> fetched = revisionNow();
    ASSERT_TRUE(fetched);

    const QString document = QStringLiteral(R"({"pages":{}})");
    const auto saved = await(
        client->saveAnnotationToServer(drawingId, QString(), document, 25.0, alex.id, fetched));
    ASSERT_TRUE(std::holds_alternative<std::monostate>(saved)) << errorOf(saved).message;
    EXPECT_EQ(revisionNow(), *fetched + 1);

    EXPECT_EQ(errorOf(await(client->saveAnnotationToServer(drawingId, QString(), document, 25.0,
                                                           alex.id, fetched))),
              ClientError::saveConflict());
    // A refused save must not move the revision.
    EXPECT_EQ(revisionNow(), *fetched + 1);
}

class ClientDevServerWithVersion : public ClientDevServer {
protected:
    ClientDevServerWithVersion()
        : ClientDevServer({"--seed", "demo", "--check-version", "2.1.0"}) {}
};

TEST_F(ClientDevServerWithVersion, AnnouncesTheVersionWithTheDefaultInstallUrl) {
    // Asked without a sign-in, so the version check must not need a session.
    const auto version = await(client->checkAppVersion());
    ASSERT_TRUE(version);
    EXPECT_EQ(version->versionName, "2.1.0");
    // The expected address is built from the running server's own base URL, with the announced
    // version as its v parameter.
    EXPECT_EQ(version->installUrl,
              (devServer.baseUrl() + "/KestrinDrawings.ipa?v=2.1.0").toStdString());
}

}  // namespace
}  // namespace kestrin::services::testing
