// Two phones saving the same drawing: every save names the revision it was merged from, and a
// save on top of a revision it never saw is refused without storing anything, so neither
// engineer's markups are lost.
#include <QTemporaryDir>

#include "DemoServerTest.h"
#include "ServerDatabase.h"
#include "model/AnnotationsEnvelope.h"
#include "protocol/ApiAnswers.h"
#include "protocol/ApiRequests.h"

namespace kestrin::testing {
namespace {

// Two clients with sessions of their own fetch and save one drawing, and each save either raises
// its revision by one or is refused with 409. The base comes from the request or, when it names
// none, from what the server remembers of the session's last fetch, so the order of fetches
// matters as much as that of saves. A second test turns a database back into its form without
// revisions, starts a server on it and checks that documents are kept and that counting starts at
// 0.
class SaveConflictTest : public DemoServerTest {};

// The view does not own its bytes: the array must outlive it, as the answers held in local
// variables do.
std::string_view view(const QByteArray& bytes) {
    return {bytes.constData(), size_t(bytes.size())};
}

std::string oneTextDocument(const char* text) {
    PageMap pages;
    TextAnnotation label;
    label.x = 40;
    label.y = 60;
    label.text = text;
    pages[1].texts.push_back(label);
    return AnnotationsEnvelope::serialize(pages);
}

// Besides reading, a fetch changes state on the server: it sets the revision that this session's
// next save without a base is checked against. Adding or moving a call can change the result of
// later saves.
protocol::DrawingAnnotationAnswer fetch(HttpClient& client, std::int64_t drawingId) {
    const HttpResult read = client.get(
        QStringLiteral("/api.php?action=get_drawing_annotation&drawing_id=%1").arg(drawingId));
    EXPECT_EQ(read.status, 200) << read.body.toStdString();
    return protocol::readDrawingAnnotationAnswer(view(read.body));
}

HttpResult save(HttpClient& client, std::int64_t drawingId, const std::string& document,
                std::optional<std::int64_t> baseRevision) {
    return saveDocument(client, drawingId, document, baseRevision);
}

std::optional<std::int64_t> savedRevision(const HttpResult& answer) {
    // An answer without a drawing, such as a refusal, falls back to an empty object, so the member
    // can be looked up without a check.
    const Json drawing = answer.json().value_or(Json::object()).value("drawing", Json::object());
    return decodeIntValue(member(drawing, "revision"));
}

TEST_F(SaveConflictTest, ASaveMergedFromAnOlderRevisionIsRefusedAndStoresNothing) {
    auto alex = signedIn(kAlexEmail, kAlexPassword);
    auto sam = signedIn(kSamEmail, kSamPassword);
    const std::int64_t id = drawingNamed(*alex, "Ground floor plan").value("id", std::int64_t{0});

    // Both phones fetch the same, untouched drawing.
    const auto fetched = fetch(*alex, id);
    ASSERT_EQ(fetched.revision, 0);
    // Both fetches come before the first save, so both phones hold revision 0 when Alex stores
    // revision 1.
    ASSERT_EQ(fetch(*sam, id).revision, 0);

    const std::string alexDocument = oneTextDocument("Alex: riser moved");
    const HttpResult first = save(*alex, id, alexDocument, 0);
    ASSERT_EQ(first.status, 200) << first.body.toStdString();
    EXPECT_EQ(savedRevision(first), 1);
    EXPECT_EQ(fetch(*sam, id).revision, 1);

    // Sam's merge was based on revision 0, which is gone.
    const HttpResult stale = save(*sam, id, oneTextDocument("Sam: valve added"), 0);
    EXPECT_EQ(stale.status, 409);
    // The answer carries the current revision, 1, so the phone knows what it has to merge with.
    EXPECT_EQ(stale.json(), (Json{{"success", false},
                                  {"conflict", true},
                                  {"error", "The drawing was changed on the server meanwhile"},
                                  {"revision", 1}}));
    // The client's own reader must recognise this as a conflict and not as a general failure,
    // since a conflict is answered by merging and saving again.
    const auto refused = protocol::readSaveAnnotationAnswer(view(stale.body));
    ASSERT_TRUE(std::holds_alternative<protocol::ClientError>(refused));
    EXPECT_EQ(std::get<protocol::ClientError>(refused), protocol::ClientError::saveConflict());
    // The refused save must have changed neither document nor revision. This fetch also leaves
    // Alex's session at revision 1, which the save without a base relies on further down.
    const auto afterConflict = fetch(*alex, id);
    EXPECT_EQ(afterConflict.annotationsData, alexDocument);
    EXPECT_EQ(afterConflict.revision, 1);
    EXPECT_EQ(drawingNamed(*alex, "Ground floor plan").value("updated_by_name", ""), "Alex Morgan");

    // Merged again on top of revision 1, Sam's save goes through. A save that names no base
    // is checked against the revision its session fetched: Alex's fetched 1, so it is refused
    // until it fetches again; then it is stored and counts.
    const std::string merged = oneTextDocument("Alex and Sam");
    const HttpResult retried = save(*sam, id, merged, 1);
    ASSERT_EQ(retried.status, 200) << retried.body.toStdString();
    EXPECT_EQ(savedRevision(retried), 2);
    // Alex's session last fetched 1 and the drawing is at 2 after Sam's save, so this is refused.
    // The fetch on the next line moves the session to 2, and the same save then passes and makes
    // revision 3.
    EXPECT_EQ(save(*alex, id, merged, std::nullopt).status, 409);
    EXPECT_EQ(fetch(*alex, id).revision, 2);
    const HttpResult unchecked = save(*alex, id, merged, std::nullopt);
    ASSERT_EQ(unchecked.status, 200) << unchecked.body.toStdString();
    EXPECT_EQ(savedRevision(unchecked), 3);

    const Json listed = drawingNamed(*sam, "Ground floor plan");
    EXPECT_EQ(listed.value("revision", std::int64_t{-1}), 3);
    EXPECT_EQ(listed.value("annotations_data", ""), merged);
    // Saves of one drawing leave the others' revisions alone.
    EXPECT_EQ(drawingNamed(*sam, "Level 2 plan").value("revision", std::int64_t{-1}), 0);
}

// Runs `statements` on the server's database while the server is stopped.
void alterDatabase(const DevServerProcess& server, const QStringList& statements) {
    ServerDatabase db(server);
    ASSERT_TRUE(db.openError().isEmpty()) << db.openError().toStdString();
    for (const QString& statement : statements) {
        const QString error = db.run(statement);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
}

TEST(SaveConflictUpgradeTest, ADatabaseWithoutRevisionsOpensWithEveryDrawingAtZero) {
    if (DevServerProcess::onPostgres()) {
        GTEST_SKIP() << "databases without revisions were SQLite files; PostgreSQL databases "
                        "started at a later schema version";
    }
    // Directory and id are declared outside the block because the servers started later open the
    // same files and look for the same drawing.
    QTemporaryDir dataDir;
    std::int64_t id = 0;
    const std::string document = oneTextDocument("Saved before revisions");
    {
        DevServerProcess server(dataDir.path(), {"--seed", "demo"});
        ASSERT_TRUE(server.started()) << server.startError().toStdString();
        HttpClient alex(server.baseUrl());
        ASSERT_EQ(alex.login(kAlexEmail, kAlexPassword).status, 200);
        const Json data = projectDataOf(alex);
        id = data["drawings"][0].value("id", std::int64_t{0});
        // This save gives the drawing a document that the upgrade must keep. It also raises its
        // revision, so the 0 found later comes from the upgrade and not from an untouched row.
        ASSERT_EQ(save(alex, id, document, std::nullopt).status, 200);
        // The process must have let go of the database before its tables are altered directly.
        ASSERT_TRUE(server.stop());
        // The file as the server wrote it before drawings had revisions.
        alterDatabase(server, {"DROP TABLE session_revisions",
                               "DROP TABLE sign_in_failures",
                               "DROP INDEX drawings_by_change",
                               "DROP INDEX projects_by_change",
                               "ALTER TABLE drawings DROP COLUMN change_seq",
                               "ALTER TABLE projects DROP COLUMN change_seq",
                               "ALTER TABLE users DROP COLUMN change_seq",
                               "DROP TABLE change_counter",
                               "ALTER TABLE drawings DROP COLUMN revision",
                               "ALTER TABLE users DROP COLUMN session_generation",
                               "ALTER TABLE remember_tokens DROP COLUMN last_used_ms",
                               "ALTER TABLE remember_tokens DROP COLUMN device_id",
                               "ALTER TABLE users DROP COLUMN disabled",
                               "ALTER TABLE drawings DROP COLUMN removed_at",
                               "DROP TABLE blueprint_chunks",
                               "DROP TABLE blueprint_files",
                               "DROP TABLE blueprint_revisions",
                               "DROP TABLE schema_version",
                               "DROP TABLE sessions",
                               "DROP TABLE audit",
                               "PRAGMA user_version = 1"});
    }

    // The start must bring the old file up to date by itself. Seeding is asked for again, but the
    // directory already has its data, so there must still be five drawings and not a second set.
    DevServerProcess server(dataDir.path(), {"--seed", "demo"});
    ASSERT_TRUE(server.started()) << server.startError().toStdString();
    HttpClient alex(server.baseUrl());
    ASSERT_EQ(alex.login(kAlexEmail, kAlexPassword).status, 200);
    const Json drawings = projectDataOf(alex)["drawings"];
    ASSERT_EQ(drawings.size(), 5u);
    // The fallback of -1 makes a missing revision fail, where 0 would hide it.
    for (const Json& drawing : drawings) EXPECT_EQ(drawing.value("revision", -1), 0) << drawing;
    EXPECT_EQ(fetch(alex, id).annotationsData, document);

    // Revisions work on upgraded rows as on new ones: the first save from base 0 makes revision 1,
    // and the same base is stale for the second.
    EXPECT_EQ(save(alex, id, document, 0).status, 200);
    EXPECT_EQ(save(alex, id, document, 0).status, 409);
    EXPECT_EQ(fetch(alex, id).revision, 1);
    ASSERT_TRUE(server.stop());

    // The upgrade is recorded: the file opens again as it is now.
    DevServerProcess reopened(dataDir.path(), {"--seed", "demo"});
    ASSERT_TRUE(reopened.started()) << reopened.startError().toStdString();
    HttpClient again(reopened.baseUrl());
    ASSERT_EQ(again.login(kAlexEmail, kAlexPassword).status, 200);
    // Revision 1 must outlast the restart; an upgrade that ran a second time and began counting
    // anew would show 0.
    EXPECT_EQ(fetch(again, id).revision, 1);
}

}  // namespace
}  // namespace kestrin::testing
