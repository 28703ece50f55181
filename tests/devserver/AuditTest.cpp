// Every stored save leaves an audit entry (who, which revision, when), which
// `kestrin-devserver --audit DRAWING_ID` prints; a refused save leaves none.
#include <QRegularExpression>
#include <QTemporaryDir>

#include "DemoServerTest.h"
#include "ServerDatabase.h"

namespace kestrin::testing {
namespace {

// A client with its open session, and the id the server gave for its user, which the audit lines
// are compared with. It can be moved but not copied, because it owns the client.
struct SignedIn {
    std::unique_ptr<HttpClient> client;
    std::int64_t userId = 0;
};

SignedIn signIn(const DevServerProcess& server, const QString& email, const QString& password) {
    SignedIn out{std::make_unique<HttpClient>(server.baseUrl())};
    const HttpResult answer = out.client->login(email, password);
    // Only records a refused sign-in, since a function that returns a value cannot use ASSERT; the
    // body is printed to show the reason.
    EXPECT_EQ(answer.status, 200) << answer.body.toStdString();
    out.userId = answer.json().value_or(Json::object())["user"].value("id", std::int64_t{0});
    return out;
}

// The base revision is the one the change was made on, and the server takes the save only if it is
// still the drawing's latest. On a new drawing base 0 is stored as revision 1; a second save on
// base 0 then gets 409, and one on base 1 is stored as revision 2.
int saveStatus(HttpClient& client, std::int64_t drawingId, std::int64_t baseRevision) {
    return client
        .postJson(QStringLiteral("/api.php?action=save_annotation"),
                  Json{{"drawing_id", drawingId},
                       {"annotations_data", "{}"},
                       {"base_revision", baseRevision}})
        .status;
}

// The parts of a printed line that the tests compare. The time is left out, as its value is not
// known beforehand.
struct AuditLine {
    std::int64_t revision = 0;
    std::int64_t userId = 0;
    QString email;
};

// The lines --audit printed, each checked for its form: "<UTC time> revision N user ID EMAIL".
std::vector<AuditLine> auditLines(const QString& out) {
    // Anchored at both ends, so extra text on a line fails too. The three groups are the revision,
    // the user's id and the e-mail; the time is checked for its form only. Static, so the pattern
    // is built once.
    static const QRegularExpression line(
        QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ revision (\d+) user (\d+) (\S+)$)"));
    std::vector<AuditLine> lines;
    for (const QString& text : out.split(QLatin1Char('\n'))) {
        // The line end after the last entry leaves an empty piece when the text is split.
        if (text.isEmpty()) continue;
        const QRegularExpressionMatch match = line.match(text);
        EXPECT_TRUE(match.hasMatch()) << text.toStdString();
        // A line of the wrong form is still added, with zeros and an empty e-mail, so the number
        // of entries stays the number of printed lines.
        lines.push_back(
            {match.captured(1).toLongLong(), match.captured(2).toLongLong(), match.captured(3)});
    }
    return lines;
}

DevServerProcess::CommandResult audit(const QString& dataDir, std::int64_t drawingId) {
    return DevServerProcess::runCommand(dataDir, {"--audit", QString::number(drawingId)});
}

// Two users save the same drawing in turn, so the list has to get both the order and the user of
// each entry right. A second drawing is left alone for the empty case.
TEST(AuditTest, EveryStoredSaveIsListedOldestFirstWithItsUserAndRevision) {
    QTemporaryDir dataDir;
    DevServerProcess server(dataDir.path(), {"--seed", "demo"});
    ASSERT_TRUE(server.started()) << server.startError().toStdString();
    SignedIn alex = signIn(server, kAlexEmail, kAlexPassword);
    SignedIn sam = signIn(server, kSamEmail, kSamPassword);
    const Json drawings = projectDataOf(*alex.client)["drawings"];
    const std::int64_t id = drawings[0].value("id", std::int64_t{0});
    const std::int64_t untouched = drawings[1].value("id", std::int64_t{0});

    // Alex's save makes revision 1. Sam's first try still builds on 0 and is refused, the next one
    // on 1 makes revision 2, and Alex's on 2 makes revision 3.
    ASSERT_EQ(saveStatus(*alex.client, id, 0), 200);
    ASSERT_EQ(saveStatus(*sam.client, id, 0), 409);  // refused: not audited
    ASSERT_EQ(saveStatus(*sam.client, id, 1), 200);
    ASSERT_EQ(saveStatus(*alex.client, id, 2), 200);

    const DevServerProcess::CommandResult listed = audit(dataDir.path(), id);
    ASSERT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    const std::vector<AuditLine> lines = auditLines(listed.out);
    // Four tries but three entries. Asserted because the loop below uses the index of each line
    // for the three savers as well.
    ASSERT_EQ(lines.size(), 3u) << listed.out.toStdString();
    // Pointers to the signed-in users, as these cannot be copied.
    const std::pair<const SignedIn*, QString> savers[] = {
        {&alex, kAlexEmail}, {&sam, kSamEmail}, {&alex, kAlexEmail}};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        // Index 0 must be revision 1, index 1 revision 2 and index 2 revision 3: oldest first, and
        // without a gap for the refused save.
        EXPECT_EQ(lines[i].revision, std::int64_t(i) + 1);
        EXPECT_EQ(lines[i].userId, savers[i].first->userId);
        EXPECT_EQ(lines[i].email, savers[i].second);
    }

    // A drawing without saves has an empty audit; one that does not exist is an error.
    const DevServerProcess::CommandResult empty = audit(dataDir.path(), untouched);
    // No entries is a success with no output, so the exit code is what tells it from the unknown
    // drawing below, which prints nothing on standard output either.
    EXPECT_EQ(empty.exitCode, 0);
    EXPECT_EQ(empty.out, QString());
    const DevServerProcess::CommandResult unknown = audit(dataDir.path(), 9999);
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_EQ(unknown.out, QString());
    EXPECT_EQ(unknown.err, QStringLiteral("kestrin-devserver: no drawing has the id 9999\n"));
}

// The save and its audit entry must stand or fall together. The test takes the audit table away
// under a running server and then looks at the drawing's revision.
TEST(AuditTest, ASaveWhoseAuditEntryCannotBeWrittenIsNotStored) {
    DevServerProcess server({"--seed", "demo"});
    ASSERT_TRUE(server.started()) << server.startError().toStdString();
    SignedIn alex = signIn(server, kAlexEmail, kAlexPassword);
    const std::int64_t id = projectDataOf(*alex.client)["drawings"][0].value("id", std::int64_t{0});
    {
        // The block closes the test's own connection before the server is asked to save.
        ServerDatabase db(server);
        ASSERT_TRUE(db.openError().isEmpty()) << db.openError().toStdString();
        const QString error = db.run(QStringLiteral("ALTER TABLE audit RENAME TO audit_away"));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    EXPECT_EQ(saveStatus(*alex.client, id, 0), 500);
    // Still revision 0, so the change was undone along with the failed entry. The default of -1
    // keeps a missing field from passing as 0.
    EXPECT_EQ(projectDataOf(*alex.client)["drawings"][0].value("revision", -1), 0);
}

// A database of the version before the audit opens with an empty audit, which then grows.
TEST(AuditTest, ADatabaseWithoutTheAuditGainsItAndAuditsSavesFromThenOn) {
    QTemporaryDir dataDir;
    std::int64_t id = 0;
    {
        DevServerProcess server(dataDir.path(), {"--seed", "demo"});
        ASSERT_TRUE(server.started()) << server.startError().toStdString();
        SignedIn alex = signIn(server, kAlexEmail, kAlexPassword);
        id = projectDataOf(*alex.client)["drawings"][0].value("id", std::int64_t{0});
        // Saved while the audit still exists, so the drawing is at revision 1 when its entry is
        // dropped with the table below.
        ASSERT_EQ(saveStatus(*alex.client, id, 0), 200);
        ASSERT_TRUE(server.stop());
        ServerDatabase db(server);
        ASSERT_TRUE(db.openError().isEmpty()) << db.openError().toStdString();
        // Takes the schema back as far as version 5, with the audit among the tables removed.
        // Indexes go before the columns they cover, and the version number is set last.
        for (const char* statement :
             {"DROP TABLE session_revisions", "DROP TABLE sign_in_failures",
              "DROP INDEX drawings_by_change", "DROP INDEX projects_by_change",
              "ALTER TABLE drawings DROP COLUMN change_seq",
              "ALTER TABLE projects DROP COLUMN change_seq",
              "ALTER TABLE users DROP COLUMN change_seq", "DROP TABLE change_counter",
              "DROP TABLE audit", "ALTER TABLE remember_tokens DROP COLUMN device_id",
              "ALTER TABLE users DROP COLUMN disabled",
              "ALTER TABLE drawings DROP COLUMN removed_at", "DROP TABLE blueprint_chunks",
              "DROP TABLE blueprint_files", "DROP TABLE blueprint_revisions",
              "UPDATE schema_version SET version = 5"}) {
            const QString error = db.run(QString::fromLatin1(statement));
            ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        }
    }
    DevServerProcess server(dataDir.path(), {});
    ASSERT_TRUE(server.started()) << server.startError().toStdString();
    // Empty although the drawing has a saved revision: entries for earlier saves are not made up
    // afterwards.
    EXPECT_EQ(audit(dataDir.path(), id).out, QString());
    SignedIn sam = signIn(server, kSamEmail, kSamPassword);
    // Base 1 is accepted only because the save from before is still there. The new entry is
    // therefore revision 2, and it is the only one.
    ASSERT_EQ(saveStatus(*sam.client, id, 1), 200);
    const std::vector<AuditLine> lines = auditLines(audit(dataDir.path(), id).out);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].revision, 2);
    EXPECT_EQ(lines[0].email, kSamEmail);
}

}  // namespace
}  // namespace kestrin::testing
