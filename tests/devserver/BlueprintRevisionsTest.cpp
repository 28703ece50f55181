// Blueprint revisions issued on the server's command line: the drawing's record names the
// newest file and its label, every older file stays downloadable by the drawing's company and
// get_blueprint_revisions lists them in order; what cannot be issued changes nothing.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QUrl>
#include <vector>

#include "BlueprintSamples.h"
#include "DemoServerTest.h"
#include "ServerDatabase.h"

namespace kestrin::testing {
namespace {

using Command = DevServerProcess::CommandResult;

// A test's commands share nothing but the data directory, so each one sees the companies, projects
// and drawings that earlier ones added there.
Command run(const QString& dataDir, const QStringList& arguments) {
    return DevServerProcess::runCommand(dataDir, arguments, {});
}

// The exit code is checked with a non-fatal EXPECT, so after a failed command the caller still
// gets a string and goes on. For the output "B\n" it is "B"; for no output it is empty. The add
// commands print an id here, which the next command takes as an argument.
QString firstLine(const Command& result) {
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    return result.out.split(QLatin1Char('\n')).value(0);
}

// Slashes are left as they are and other special characters are encoded: "files/a b.pdf" is
// requested as "/files/a%20b.pdf". The leading slash is added here, so `path` has to come without
// one.
HttpResult download(HttpClient& client, const std::string& path) {
    return client.get(QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(
                                             QString::fromStdString(path), "/")));
}

// The status is checked in here, so a caller that only cares about a refusal can ignore the
// result. An answer without JSON or without "revisions" gives an empty array, which is why callers
// check the size before they index.
Json revisionsOf(HttpClient& client, const QString& drawingId, int expectedStatus = 200) {
    const HttpResult answer = client.get(
        QStringLiteral("/api.php?action=get_blueprint_revisions&drawing_id=") + drawingId);
    EXPECT_EQ(answer.status, expectedStatus) << answer.body.toStdString();
    const auto json = answer.json();
    return json ? json->value("revisions", Json::array()) : Json::array();
}

// Takes the first drawing listed. With no drawings it gives an empty object, so a later value()
// falls back to its default and the comparison fails instead of reading past the end.
Json drawingOf(HttpClient& client) {
    const Json drawings = projectDataOf(client).value("drawings", Json::array());
    return drawings.empty() ? Json::object() : drawings.front();
}

// The project is the id as the command printed it. The email is enough to sign in, since signIn
// works out the password from it.
struct Company {
    QString project;
    QString email;
};

Company addCompany(const QString& data, const QString& folder, const QString& name) {
    const QString company = firstLine(run(data, {"company", "add", name}));
    const QString email = name.toLower() + QStringLiteral("@example.com");
    const QString password = writeSampleFile(folder, name + ".txt", "password-of-" + name.toUtf8());
    firstLine(run(data, {"user", "add", "--company", company, "--email", email, "--name", name,
                         "--role", "manager", "--password-file", password}));
    return {firstLine(run(data, {"project", "add", "--company", company, "Tower"})), email};
}

bool signIn(HttpClient& client, const QString& email) {
    const QString name = email.section(QLatin1Char('@'), 0, 0);
    const QString password = QStringLiteral("password-of-") + name.left(1).toUpper() + name.mid(1);
    return client.login(email, password).status == 200;
}

TEST(BlueprintRevisions, AReviseServesTheNewFileAndKeepsEveryOlderOne) {
    QTemporaryDir dataDir;
    QTemporaryDir sheets;
    const QString data = dataDir.path();
    const Company acme = addCompany(data, sheets.path(), "Acme");
    const Company other = addCompany(data, sheets.path(), "Other");
    // The four contents differ (one, two and three pages, and an image), so comparing a downloaded
    // body tells which revision was served. The PNG between PDFs also covers a drawing whose file
    // format changes from one revision to the next.
    const std::vector<QByteArray> files{samplePdf(1), samplePdf(2), sampleImage("PNG"),
                                        samplePdf(3)};
    std::vector<QString> paths;
    for (std::size_t i = 0; i < files.size(); ++i) {
        // The .bin suffix fits none of the formats, so the commands can accept these files only by
        // their content.
        paths.push_back(
            writeSampleFile(sheets.path(), QStringLiteral("rev%1.bin").arg(i), files[i]));
    }
    const QString drawing =
        firstLine(run(data, {"drawing", "add", "--project", acme.project, paths[0]}));
    // Without --label the command picks the label itself: B follows the A of the added file. The
    // fourth file gets D although the third was labelled C1, so a custom label still uses up its
    // place in the sequence.
    EXPECT_EQ(firstLine(run(data, {"drawing", "revise", drawing, paths[1]})), "B");
    EXPECT_EQ(firstLine(run(data, {"drawing", "revise", drawing, paths[2], "--label", "C1"})),
              "C1");
    EXPECT_EQ(firstLine(run(data, {"drawing", "revise", drawing, paths[3]})), "D");

    // Refused, with one line, and nothing issued.
    const QString notABlueprint = writeSampleFile(sheets.path(), "notes.pdf", "not a sheet");
    // Each entry has one reason to fail: "b" differs from the issued "B" only in case, drawing 99
    // does not exist, notes.pdf is a PDF in name only, the file is left out, and the label is
    // blank. That nothing was issued shows further down, where the list still has exactly four
    // entries.
    const std::vector<QStringList> refused{
        {"drawing", "revise", drawing, paths[1], "--label", "b"},
        {"drawing", "revise", "99", paths[1]},
        {"drawing", "revise", drawing, notABlueprint},
        {"drawing", "revise", drawing},
        {"drawing", "revise", drawing, paths[1], "--label", " "},
    };
    for (const QStringList& arguments : refused) {
        const Command result = run(data, arguments);
        EXPECT_EQ(result.exitCode, 1) << arguments.join(' ').toStdString();
        EXPECT_EQ(result.err.count(QLatin1Char('\n')), 1) << result.err.toStdString();
    }

    // Started after the last command, on the same directory and without demo data, so what it
    // serves comes from the commands above.
    DevServerProcess server(data, {});
    ASSERT_TRUE(server.started()) << server.startError().toStdString();
    HttpClient client(server.baseUrl());
    ASSERT_TRUE(signIn(client, acme.email));
    const Json record = drawingOf(client);
    EXPECT_EQ(record.value("blueprint_revision", ""), "D");
    const Json revisions = revisionsOf(client, drawing);
    // Fatal, because the loop below indexes `labels` and `files` with the position of each
    // revision.
    ASSERT_EQ(revisions.size(), 4u) << revisions.dump();
    const std::vector<std::string> labels{"A", "B", "C1", "D"};
    for (std::size_t i = 0; i < revisions.size(); ++i) {
        SCOPED_TRACE(labels[i]);
        EXPECT_EQ(revisions[i].value("label", ""), labels[i]);
        EXPECT_FALSE(revisions[i].value("issued_at", "").empty());
        const std::string path = revisions[i].value("path", "");
        // The list runs from the oldest to the newest, so position i must serve the i-th file
        // issued, byte for byte.
        EXPECT_EQ(download(client, path).body, files[i]);
        // Only the last entry is the drawing's current file; its path has to be the very one the
        // record carries.
        if (i == 3) EXPECT_EQ(record.value("original_path", ""), path);
    }

    HttpClient stranger(server.baseUrl());
    ASSERT_TRUE(signIn(stranger, other.email));
    // The other company's manager is properly signed in, so the 404 comes from the drawing's
    // company and not from a missing session. The paths tried next are real ones, taken from the
    // owner's list.
    revisionsOf(stranger, drawing, 404);
    for (const Json& revision : revisions) {
        EXPECT_EQ(download(stranger, revision.value("path", "")).status, 404);
    }
}

// upload_revision takes upload_drawing's path: a manager issues a revision from the app.
TEST(BlueprintRevisions, AManagerIssuesARevisionFromTheApp) {
    QTemporaryDir dataDir;
    DevServerProcess server(dataDir.path(), {"--seed", "demo"});
    ASSERT_TRUE(server.started()) << server.startError().toStdString();
    HttpClient alex(server.baseUrl());
    ASSERT_EQ(alex.login(kAlexEmail, kAlexPassword).status, 200);
    HttpClient sam(server.baseUrl());
    ASSERT_EQ(sam.login(kSamEmail, kSamPassword).status, 200);
    const Json drawing = drawingOf(alex);
    const QString id = QString::number(drawing.value("id", std::int64_t{0}));
    // The text is appended unencoded right after "drawing_id=", so a caller can add parameters to
    // it: id + "&label=b" also sends a label.
    const auto path = [&](const QString& query) {
        return QStringLiteral("/api.php?action=upload_revision&drawing_id=") + query;
    };
    const QByteArray revisionB = samplePdf(2);

    // The body is the file itself, not a form, and no label is sent, so the server has to pick B.
    const HttpResult issued = alex.post(path(id), revisionB, "application/pdf");
    ASSERT_EQ(issued.status, 200) << issued.body.toStdString();
    const Json record = issued.json()->value("drawing", Json::object());
    EXPECT_EQ(record.value("blueprint_revision", ""), "B");
    EXPECT_EQ(download(alex, record.value("original_path", "")).body, revisionB);
    // Sam signed in before the upload and sees the new path in the same session.
    EXPECT_EQ(drawingOf(sam).value("original_path", ""), record.value("original_path", ""));
    const Json revisions = revisionsOf(sam, id);
    ASSERT_EQ(revisions.size(), 2u);
    // Entry 0 is the file the demo data came with; entry 1 is the upload, recorded under the name
    // of the session's user.
    EXPECT_EQ(revisions[1].value("issued_by_name", ""), "Alex Morgan");

    struct Refused {
        const char* what;
        HttpClient* client;
        QString path;
        QByteArray body;
        int status;
    };
    // Each row changes one thing in the request that was accepted above, so its status has a
    // single cause. A drawing that does not exist gives 403 here, while listing the revisions of
    // another company's drawing gives 404.
    const Refused refused[] = {
        {"an engineer", &sam, path(id), revisionB, 403},
        {"a label the drawing has", &alex, path(id + "&label=b"), revisionB, 400},
        {"no drawing", &alex, path("999"), revisionB, 403},
        {"not a blueprint", &alex, path(id), "not a sheet", 415},
        {"no drawing id", &alex, QStringLiteral("/api.php?action=upload_revision"), revisionB, 400},
    };
    for (const Refused& c : refused) {
        EXPECT_EQ(c.client->post(c.path, c.body, "application/pdf").status, c.status) << c.what;
    }
    // Still A and B: none of the refused uploads left a revision behind.
    EXPECT_EQ(revisionsOf(alex, id).size(), 2u);
}

// A database of the version before revisions: each drawing's file is its revision A.
TEST(BlueprintRevisions, ADatabaseOfTheVersionBeforeHasRevisionAOfEachDrawing) {
    QTemporaryDir dataDir;
    {
        DevServerProcess server(dataDir.path(), {"--seed", "demo"});
        ASSERT_TRUE(server.started()) << server.startError().toStdString();
        // The server is stopped before its database is opened and altered, and the block closes
        // both before the next server starts on the same directory.
        ASSERT_TRUE(server.stop());
        ServerDatabase db(server);
        ASSERT_TRUE(db.openError().isEmpty()) << db.openError().toStdString();
        // Both statements are needed to go back: without the table but with the newer version
        // number, the next start would have no sign that an upgrade is due.
        for (const char* statement :
             {"DROP TABLE blueprint_revisions", "UPDATE schema_version SET version = 10"}) {
            const QString error = db.run(QString::fromLatin1(statement));
            ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        }
    }
    // Started without --seed, so the drawings are those already stored, and their revisions must
    // have been made from them by this server.
    DevServerProcess server(dataDir.path(), {});
    ASSERT_TRUE(server.started()) << server.startError().toStdString();
    HttpClient sam(server.baseUrl());
    ASSERT_EQ(sam.login(kSamEmail, kSamPassword).status, 200);
    const Json drawings = projectDataOf(sam).value("drawings", Json::array());
    ASSERT_FALSE(drawings.empty());
    for (const Json& drawing : drawings) {
        EXPECT_EQ(drawing.value("blueprint_revision", ""), "A");
        const Json revisions =
            revisionsOf(sam, QString::number(drawing.value("id", std::int64_t{0})));
        ASSERT_EQ(revisions.size(), 1u);
        // Revision A points at the path the drawing already had, not at a copy under a new name.
        EXPECT_EQ(revisions[0].value("path", ""), drawing.value("original_path", ""));
    }
}

}  // namespace
}  // namespace kestrin::testing
