// Starting, seeding, announcing the address and stopping the server.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "DemoServerTest.h"

namespace kestrin::testing {
namespace {

// Runs the server program on data folders and command lines prepared by the tests and checks what
// it prints, stores and removes. The first test starts two servers one after the other on the same
// folder, so the second meets the data of the first. The second test fills the uploads folder
// before the start and lists it afterwards. The third uses a plain QProcess, because there the
// program has to exit instead of serving.
TEST(ServerLifecycleTest, DemoSeedRunsOnceAndTheServerStopsCleanlyOnSigterm) {
    QTemporaryDir dataDir;
    // Declared outside both blocks because it must outlive the first server, to be compared with
    // what the second one answers.
    Json firstDrawings;
    {
        DevServerProcess server(dataDir.path(), {"--seed", "demo"});
        ASSERT_TRUE(server.started()) << server.startError().toStdString();
        EXPECT_TRUE(server.baseUrl().startsWith(QStringLiteral("http://127.0.0.1:")));
        QFile urlFile(dataDir.filePath(QStringLiteral("server-url.txt")));
        ASSERT_TRUE(urlFile.open(QIODevice::ReadOnly));
        // The file may end in a line break, so it is trimmed before it is compared with the
        // announced address.
        EXPECT_EQ(QString::fromUtf8(urlFile.readAll()).trimmed(), server.baseUrl());
        EXPECT_TRUE(server.waitForOutput(kAlexEmail + QStringLiteral(" / ") + kAlexPassword))
            << server.output().toStdString();
        EXPECT_TRUE(server.waitForOutput(kSamEmail + QStringLiteral(" / ") + kSamPassword));

        HttpClient alex(server.baseUrl());
        ASSERT_EQ(alex.login(kAlexEmail, kAlexPassword).status, 200);
        firstDrawings = projectDataOf(alex)["drawings"];
        ASSERT_EQ(firstDrawings.size(), 5u);
        EXPECT_TRUE(server.stop());
    }
    {
        // Seeding again on the same data changes nothing.
        DevServerProcess server(dataDir.path(), {"--seed", "demo"});
        ASSERT_TRUE(server.started()) << server.startError().toStdString();
        HttpClient alex(server.baseUrl());
        ASSERT_EQ(alex.login(kAlexEmail, kAlexPassword).status, 200);
        const Json data = projectDataOf(alex);
        // Compares the whole array, so a second seed that added, renumbered or changed a drawing
        // would show here, not just a different count.
        EXPECT_EQ(data["drawings"], firstDrawings);
        EXPECT_EQ(data["projects"].size(), 2u);
        // An answer that is not JSON becomes an empty object, whose missing "data" has size 0, so
        // the check fails instead of throwing.
        EXPECT_EQ(alex.get(QStringLiteral("/api.php?action=get_users"))
                      .json()
                      .value_or(Json::object())["data"]
                      .size(),
                  2u);
        EXPECT_TRUE(server.stop());
    }
}

TEST(ServerLifecycleTest, HalfReceivedUploadsOfACrashedServerAreRemovedAtStart) {
    QTemporaryDir dataDir;
    const QDir uploads(dataDir.filePath(QStringLiteral("uploads")));
    ASSERT_TRUE(uploads.mkpath(QStringLiteral(".")));
    // A process that has ended stands for the crashed server.
    QProcess ended;
    ended.start(QStringLiteral("true"));
    ASSERT_TRUE(ended.waitForFinished());
    const QString crashed = QStringLiteral("upload-%1-aB3dE9").arg(ended.processId());
    // This test's own process stands for another server receiving on the same folder.
    const QString receiving =
        QStringLiteral("upload-%1-Zq81xY").arg(QCoreApplication::applicationPid());
    const QString older = QStringLiteral("upload-k2Lm0P");  // named by an older version
    const QString other = QStringLiteral("notes.txt");
    for (const QString& name : {crashed, receiving, older, other}) {
        QFile file(uploads.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("half a blueprint");
    }

    // Started after the files are written, because the removal under test belongs to the start.
    DevServerProcess server(dataDir.path(), {"--seed", "demo"});
    ASSERT_TRUE(server.started()) << server.startError().toStdString();
    // entryList sorts by name, which puts notes.txt before the upload; a file without the upload
    // prefix is left alone.
    EXPECT_EQ(uploads.entryList(QDir::Files), (QStringList{other, receiving}));
    EXPECT_TRUE(server.stop());
}

TEST(ServerLifecycleTest, UnusableCommandLinesAreRefused) {
    // The rows after the first carry --data, so that its absence cannot be what refuses them. In
    // the last row two commands, --audit and --revoke, are given together.
    const QStringList cases[] = {
        {"--port", "0"},                                            // no --data
        {"--data", "x", "--seed", "everything"},                    // unknown seed
        {"--data", "x", "--ipa-url", "https://a.example/app.ipa"},  // URL without version
        {"--data", "x", "--port", "70000"},
        {"--data", "x", "--listen", "not-an-address"},
        {"--data", "x", "--session-idle", "12"},  // a time needs its unit
        {"--data", "x", "--token-idle", "0d"},
        {"--data", "x", "--header-timeout-ms", "soon"},
        {"--data", "x", "--max-upload-bytes", "0"},
        {"--data", "x", "--database", "mysql://kestrin@localhost/kestrin"},
        {"--data", "x", "--database", "postgresql://localhost/kestrin"},   // no user
        {"--data", "x", "--database", "postgresql://kestrin@localhost/"},  // no database
        {"--data", "x", "--audit", "first"},
        {"--data", "x", "--audit", "1", "--revoke", "alex@demo.kestrin.example"},
    };
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        QProcess process;
        process.start(QStringLiteral(KESTRIN_DEVSERVER_PATH), arguments);
        // A server that accepted its arguments would keep running, so a wrongly accepted row fails
        // here after 30 seconds and ends the test.
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitCode(), 2);
        // The usage text belongs on standard error; standard output stays empty for whoever reads
        // it.
        EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
        EXPECT_TRUE(process.readAllStandardError().contains("Usage: kestrin-devserver"));
    }
}

}  // namespace
}  // namespace kestrin::testing
