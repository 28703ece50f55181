// get_project_data "since" a revision: a sync costs what changed. The server lists only the
// drawings, projects and users written since, the drawings without their documents, names the
// drawings removed since, and answers everything when the revision is 0 or one it never
// reached. Without "since" the answer is the full one of before, documents included.
#include <set>

#include "DemoServerTest.h"
#include "model/AnnotationsEnvelope.h"
#include "protocol/ApiRequests.h"

namespace kestrin::testing {
namespace {

// Each test signs in and asks for project data, either in full or since a revision, and compares
// the two by sets of names and ids so that order does not matter. The main test takes the revision
// of a first complete answer as its starting point, changes things through HTTP and through the
// server's command line, then asks again from that point. The revision here counts changes across
// the data, while each drawing has a revision of its own as well.
class ProjectDataChangesTest : public DemoServerTest {};

// The "data" of get_project_data since `since`; its HTTP status in `status`.
Json changesSince(HttpClient& client, const QString& since, int* status = nullptr) {
    // The revision is passed as text so that a test can also send values that are no number.
    const HttpResult answer =
        client.get(QStringLiteral("/api.php?action=get_project_data&since=") + since);
    if (status != nullptr) *status = answer.status;
    const std::optional<Json> json = answer.json();
    // Reading an absent key of a const Json object with [] is not allowed, so its presence is
    // checked first. An error answer gives an empty object, and the caller learns the reason from
    // the status.
    if (!json || !json->contains("data")) return Json::object();
    return (*json)["data"];
}

Json changesSince(HttpClient& client, std::int64_t since) {
    return changesSince(client, QString::number(since));
}

std::set<std::string> namesIn(const Json& list) {
    std::set<std::string> names;
    for (const Json& item : list) names.insert(item.value("name", ""));
    return names;
}

std::set<std::int64_t> idsIn(const Json& list) {
    std::set<std::int64_t> ids;
    for (const Json& item : list) {
        // Drawings and projects are listed as objects with an id, removed drawings as bare
        // numbers; both end up as the same kind of set.
        ids.insert(item.is_object() ? item.value("id", std::int64_t{0}) : item.get<std::int64_t>());
    }
    return ids;
}

bool anyHasDocument(const Json& drawings) {
    for (const Json& drawing : drawings) {
        if (drawing.contains("annotations_data")) return true;
    }
    return false;
}

HttpResult saveText(HttpClient& client, std::int64_t drawingId, const char* text) {
    PageMap pages;
    TextAnnotation label;
    label.x = 10;
    label.y = 20;
    label.text = text;
    pages[1].texts.push_back(label);
    // No base revision is sent, so the server has only what it remembers of the session to check
    // the save against.
    const protocol::PostBody body = protocol::saveAnnotationRequestBody(
        drawingId, "", AnnotationsEnvelope::serialize(pages), std::nullopt, 0, std::nullopt);
    return client.post(QStringLiteral("/api.php?action=save_annotation"),
                       QByteArray::fromStdString(body.json),
                       QByteArray::fromStdString(body.contentType));
}

TEST_F(ProjectDataChangesTest, ListsOnlyWhatChangedSinceTheRevisionAndWhatWasRemoved) {
    auto alex = signedIn(kAlexEmail, kAlexPassword);
    const Json full = projectData(*alex);
    const Json everything = changesSince(*alex, 0);
    // The fallback is the opposite of the expected value here and below, so a missing "complete"
    // fails the test instead of passing unnoticed.
    EXPECT_EQ(everything.value("complete", false), true);
    EXPECT_EQ(namesIn(everything["drawings"]), namesIn(full["drawings"]));
    EXPECT_EQ(idsIn(everything["projects"]), idsIn(full["projects"]));
    EXPECT_EQ(namesIn(everything["users"]), (std::set<std::string>{"Alex Morgan", "Sam Patel"}));
    EXPECT_FALSE(anyHasDocument(everything["drawings"])) << "documents are fetched on their own";
    EXPECT_TRUE(anyHasDocument(full["drawings"])) << "without since the answer is as before";
    // Everything after this is measured from here. It must be above 0, because asking since 0
    // means asking for everything and the quiet answer below could not be told from a full one.
    const std::int64_t start = everything.value("revision", std::int64_t{-1});
    ASSERT_GT(start, 0);

    // Nothing written since: nothing listed.
    const Json quiet = changesSince(*alex, start);
    EXPECT_EQ(quiet.value("complete", true), false);
    EXPECT_EQ(quiet.value("revision", std::int64_t{-1}), start);
    EXPECT_TRUE(quiet["drawings"].empty() && quiet["projects"].empty() && quiet["users"].empty())
        << quiet.dump();
    EXPECT_TRUE(quiet["removed_drawing_ids"].empty());

    // A save, a new project, a drawing removed and a save in the other company.
    const std::int64_t saved = drawingNamed(*alex, "Ground floor plan").value("id", 0);
    const std::int64_t removed = drawingNamed(*alex, "Plant room services").value("id", 0);
    ASSERT_EQ(saveText(*alex, saved, "riser moved").status, 200);
    const std::int64_t company = full["user"].value("company_id", std::int64_t{0});
    // The command works on the data directory of the running server, so the next answer must also
    // include changes that did not come in over HTTP.
    const auto project = DevServerProcess::runCommand(
        server().dataDir(), {"project", "add", "--company", QString::number(company), "Annex"});
    ASSERT_EQ(project.exitCode, 0) << project.err.toStdString();
    ASSERT_EQ(DevServerProcess::runCommand(server().dataDir(),
                                           {"drawing", "remove", QString::number(removed)})
                  .exitCode,
              0);
    // Casey's save falls between the two revisions Alex asks about, so it would show up in his
    // list if changes were not separated by company.
    auto casey = signedIn(kCaseyEmail, kCaseyPassword);
    const std::int64_t theirs = projectData(*casey)["drawings"].at(0).value("id", 0);
    ASSERT_EQ(saveText(*casey, theirs, "not yours").status, 200);

    const Json changes = changesSince(*alex, start);
    EXPECT_EQ(changes.value("complete", true), false);
    // One drawing was saved and one removed; the removed one must appear among the removed ids and
    // not here as well.
    EXPECT_EQ(idsIn(changes["drawings"]), std::set<std::int64_t>{saved});
    EXPECT_FALSE(anyHasDocument(changes["drawings"]));
    // This is the drawing's own count, 1 after its first save, and not the revision that "since"
    // refers to.
    EXPECT_EQ(changes["drawings"].at(0).value("revision", 0), 1);
    EXPECT_EQ(namesIn(changes["projects"]), std::set<std::string>{"Annex"});
    EXPECT_EQ(idsIn(changes["removed_drawing_ids"]), std::set<std::int64_t>{removed});
    EXPECT_TRUE(changes["users"].empty());
    const std::int64_t later = changes.value("revision", std::int64_t{-1});
    EXPECT_GT(later, start);

    // Asked from the newest revision: nothing again; from one the server never reached: all.
    EXPECT_TRUE(changesSince(*alex, later)["drawings"].empty());
    // A revision ahead of the server cannot have come from its present data, so a partial list
    // would leave the client wrong. It gets a complete answer, one drawing shorter than at the
    // start because of the removal.
    const Json ahead = changesSince(*alex, later + 1000);
    EXPECT_EQ(ahead.value("complete", false), true);
    EXPECT_EQ(ahead["drawings"].size(), full["drawings"].size() - 1);
}

TEST_F(ProjectDataChangesTest, ARevisionThatIsNoCountIsRefused) {
    auto alex = signedIn(kAlexEmail, kAlexPassword);
    // A negative number, a word and an empty value: the last shows that an empty "since" is an
    // error and not the same as leaving it out.
    for (const char* since : {"-1", "x", ""}) {
        int status = 0;
        changesSince(*alex, QString::fromLatin1(since), &status);
        EXPECT_EQ(status, 400) << since;
    }
}

}  // namespace
}  // namespace kestrin::testing
