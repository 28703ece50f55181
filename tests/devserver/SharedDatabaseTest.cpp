// Several servers on one database act as one: a session begun at one is signed in at the
// other, a save at one moves the revision that the other checks, and a blueprint stored
// through one is served by the other.
#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>
#include <QUrl>

#include "BlueprintSamples.h"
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

// On PostgreSQL each server has a data folder of its own, as servers on machines of their own
// would, so only the database carries the files; SQLite's servers share the folder.
TEST(SharedDatabaseTest, ABlueprintAddedThroughOneServerDownloadsThroughTheOther) {
    QTemporaryDir firstDir;
    QTemporaryDir secondDir;
    const QString secondData = DevServerProcess::onPostgres() ? secondDir.path() : firstDir.path();
    DevServerProcess first(firstDir.path(), {"--seed", "demo"});
    ASSERT_TRUE(first.started()) << first.startError().toStdString();
    DevServerProcess second(secondData, {}, firstDir.path());
    ASSERT_TRUE(second.started()) << second.startError().toStdString();

    HttpClient alex(first.baseUrl());
    const HttpResult signIn = alex.login(kAlexEmail, kAlexPassword);
    ASSERT_EQ(signIn.status, 200);
    const QByteArray cookie = sessionCookieOf(signIn);
    const Json data = projectDataOf(alex);
    const std::int64_t project = data["projects"][0].value("id", std::int64_t{0});

    // One through the app's upload, one with the command line on the first server's storage.
    const QByteArray uploaded = samplePdf(2, 2 * 1024 * 1024 + 777);
    const HttpResult answer = alex.post(
        QStringLiteral("/api.php?action=upload_drawing&project_id=%1&name=Uploaded").arg(project),
        uploaded, "application/pdf");
    ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
    QTemporaryDir sheets;
    const QByteArray added = sampleImage("JPEG", 900, 600);
    const DevServerProcess::CommandResult command = DevServerProcess::runCommand(
        firstDir.path(), {"drawing", "add", "--project", QString::number(project),
                          writeSampleFile(sheets.path(), "Added.jpg", added)});
    ASSERT_EQ(command.exitCode, 0) << command.err.toStdString();

    HttpClient atSecond(second.baseUrl());
    std::map<std::string, std::string> paths;
    const Json listed = projectDataOf(alex);
    for (const Json& drawing : listed["drawings"]) {
        paths[drawing.value("name", "")] = drawing.value("original_path", "");
    }
    for (const auto& [name, bytes] : {std::pair{"Uploaded", &uploaded}, {"Added", &added}}) {
        SCOPED_TRACE(name);
        const QByteArray path =
            "/" + QUrl::toPercentEncoding(QString::fromStdString(paths[name]), "/");
        const HttpResult file = getWith(second, path, cookie);
        ASSERT_EQ(file.status, 200);
        EXPECT_EQ(QCryptographicHash::hash(file.body, QCryptographicHash::Sha256),
                  QCryptographicHash::hash(*bytes, QCryptographicHash::Sha256));
        EXPECT_EQ(file.body.size(), bytes->size());
    }
    if (DevServerProcess::onPostgres()) {
        for (const QString& folder : {firstDir.path(), secondDir.path()}) {
            EXPECT_TRUE(QDir(QDir(folder).filePath("files")).isEmpty()) << folder.toStdString();
        }
    }
}

}  // namespace
}  // namespace kestrin::testing
