// The server's PostgreSQL connection ended under it, as a restart, an upgrade or a failover
// ends it: requests are answered 503 (never 500) while the database is away, and succeed
// again once it is back, without a restart of the server and without losing a save.
#include <QElapsedTimer>
#include <QThread>
#include <cstdio>

#include "DemoServerTest.h"
#include "ServerDatabase.h"
#include "model/AnnotationsEnvelope.h"
#include "storage/PostgresAddress.h"
#include "storage/StorageRecords.h"

namespace kestrin::testing {
namespace {

std::string textsDocument(int count) {
    PageMap pages;
    for (int i = 0; i < count; ++i) {
        TextAnnotation label;
        label.x = 10 + i;
        label.y = 20;
        label.text = "markup " + std::to_string(i);
        pages[1].texts.push_back(label);
    }
    return AnnotationsEnvelope::serialize(pages);
}

class DatabaseReconnectTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!DevServerProcess::onPostgres()) {
            GTEST_SKIP() << "a SQLite file has no connection to lose";
        }
        server_ = std::make_unique<DevServerProcess>();
        ASSERT_TRUE(server_->started()) << server_->startError().toStdString();
        admin_ = std::make_unique<ServerDatabase>(*server_);
        ASSERT_TRUE(admin_->openError().isEmpty()) << admin_->openError().toStdString();
        alex_ = std::make_unique<HttpClient>(server_->baseUrl());
        ASSERT_EQ(alex_->login(kAlexEmail, kAlexPassword).status, 200);
        drawingId_ = projectDataOf(*alex_)["drawings"][0].value("id", std::int64_t{0});
        ASSERT_GT(drawingId_, 0);
    }

    void TearDown() override {
        if (admin_) allowConnections(true);
    }

    // Ends every other connection to the server's database and waits until the database no
    // longer lists them, so the server's next statement meets a connection that is gone.
    void endServerConnections() {
        QSqlQuery ended(admin_->database());
        ASSERT_TRUE(
            ended.exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity"
                       " WHERE datname = current_database() AND pid <> pg_backend_pid()"));
        while (true) {
            QSqlQuery left(admin_->database());
            ASSERT_TRUE(
                left.exec("SELECT count(*) FROM pg_stat_activity"
                          " WHERE datname = current_database() AND pid <> pg_backend_pid()"));
            ASSERT_TRUE(left.next());
            if (left.value(0).toInt() == 0) return;
            QThread::msleep(10);
        }
    }

    // Whether the server's database takes new connections; set from the cluster's own
    // database, as no database can refuse the connection that says so.
    void allowConnections(bool allowed) {
        const std::optional<devserver::PostgresAddress> cluster = devserver::parsePostgresUrl(
            qEnvironmentVariable("KESTRIN_TEST_POSTGRES_URL") + QStringLiteral("/postgres"));
        ASSERT_TRUE(cluster);
        devserver::SqlConnection connection(QStringLiteral("QPSQL"));
        try {
            connection.open(
                [&](QSqlDatabase& db) {
                    db.setHostName(cluster->host);
                    db.setPort(cluster->port);
                    db.setUserName(cluster->user);
                    db.setDatabaseName(cluster->database);
                },
                cluster->display());
            connection.run(QStringLiteral("ALTER DATABASE \"%1\" WITH ALLOW_CONNECTIONS %2")
                               .arg(admin_->database().databaseName(),
                                    allowed ? QStringLiteral("true") : QStringLiteral("false")));
        } catch (const devserver::DatabaseError& error) {
            FAIL() << error.what();
        }
    }

    HttpResult projectData() {
        return alex_->get(QStringLiteral("/api.php?action=get_project_data"));
    }

    std::unique_ptr<DevServerProcess> server_;
    std::unique_ptr<ServerDatabase> admin_;
    std::unique_ptr<HttpClient> alex_;
    std::int64_t drawingId_ = 0;
};

TEST_F(DatabaseReconnectTest, AConnectionEndedWhileIdleIsReopenedByTheNextRequest) {
    ASSERT_EQ(saveDocument(*alex_, drawingId_, textsDocument(1), 0).status, 200);
    endServerConnections();
    // The session look-up meets the lost connection, reopens it and reads again.
    const HttpResult read = projectData();
    EXPECT_EQ(read.status, 200) << read.body.toStdString();

    endServerConnections();
    // A save's transaction begins on the reopened connection.
    const HttpResult saved = saveDocument(*alex_, drawingId_, textsDocument(2), 1);
    EXPECT_EQ(saved.status, 200) << saved.body.toStdString();
}

TEST_F(DatabaseReconnectTest, WhileTheDatabaseRefusesConnectionsRequestsGet503UntilItIsBack) {
    allowConnections(false);
    endServerConnections();
    for (int attempt = 0; attempt < 5; ++attempt) {
        const HttpResult busy = projectData();
        EXPECT_EQ(busy.status, 503) << busy.body.toStdString();
        EXPECT_EQ(busy.error(), "The server is busy; try again later");
    }
    const HttpResult refusedSave = saveDocument(*alex_, drawingId_, textsDocument(1), 0);
    EXPECT_EQ(refusedSave.status, 503) << refusedSave.body.toStdString();

    allowConnections(true);
    QElapsedTimer sinceBack;
    sinceBack.start();
    HttpResult read;
    // The reopening waits at most a few seconds between attempts; every answer meanwhile is
    // the busy one.
    for (int attempt = 0; attempt < 2000; ++attempt) {
        read = projectData();
        if (read.status != 503) break;
        QThread::msleep(10);
    }
    EXPECT_EQ(read.status, 200) << read.body.toStdString();
    std::printf("requests answered again %.2f s after the database was back\n",
                double(sinceBack.elapsed()) / 1000);
    // The refused save stored nothing: the drawing is still at its first revision.
    const HttpResult saved = saveDocument(*alex_, drawingId_, textsDocument(1), 0);
    EXPECT_EQ(saved.status, 200) << saved.body.toStdString();
}

TEST_F(DatabaseReconnectTest, ASaveCutByTheLossRunsOnceMoreAndIsStoredOnce) {
    // The drawing's update ends its own connection, the first time only: the sequence is not
    // rolled back with the cut transaction.
    for (const char* statement :
         {"CREATE SEQUENCE cut_once",
          "CREATE FUNCTION cut_first_update() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
          " IF nextval('cut_once') = 1 THEN PERFORM pg_terminate_backend(pg_backend_pid());"
          " PERFORM pg_sleep(5); END IF; RETURN NEW; END $$",
          "CREATE TRIGGER cut_first BEFORE UPDATE ON drawings FOR EACH ROW"
          " EXECUTE FUNCTION cut_first_update()"}) {
        const QString error = admin_->run(QString::fromLatin1(statement));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    const std::string document = textsDocument(3);
    const HttpResult saved = saveDocument(*alex_, drawingId_, document, 0);
    ASSERT_EQ(saved.status, 200) << saved.body.toStdString();

    QSqlQuery stored(admin_->database());
    ASSERT_TRUE(
        stored.exec("SELECT revision, annotations_data,"
                    " (SELECT count(*) FROM audit a WHERE a.drawing_id = d.id)"
                    " FROM drawings d WHERE id = " +
                    QString::number(drawingId_)));
    ASSERT_TRUE(stored.next());
    EXPECT_EQ(stored.value(0).toLongLong(), 1);
    EXPECT_EQ(stored.value(1).toString().toStdString(), document);
    EXPECT_EQ(stored.value(2).toLongLong(), 1);
}

TEST_F(DatabaseReconnectTest, SavesAcrossRepeatedLossesAreAnsweredAndNoneIsLost) {
    std::int64_t revision = 0;
    int busy = 0;
    for (int round = 1; round <= 12; ++round) {
        if (round % 3 == 0) endServerConnections();
        HttpResult saved = saveDocument(*alex_, drawingId_, textsDocument(round), revision);
        // An answer is a save or the busy one, never a server error; the app sends again.
        while (saved.status == 503) {
            ++busy;
            saved = saveDocument(*alex_, drawingId_, textsDocument(round), revision);
        }
        ASSERT_EQ(saved.status, 200) << saved.body.toStdString();
        ++revision;
    }
    const Json drawing = projectDataOf(*alex_)["drawings"][0];
    EXPECT_EQ(drawing.value("revision", std::int64_t{-1}), revision);
    EXPECT_EQ(drawing.value("annotations_data", ""), textsDocument(12));
    std::printf("%d busy answers across 4 lost connections\n", busy);
}

}  // namespace
}  // namespace kestrin::testing
