// A company set up from an empty database with the administration commands alone, as its
// administrator would: companies, users (passwords from a file, standard input, generated),
// projects, drawings and a folder imported twice; then the server shows each user exactly
// their company's drawings. Refused commands exit 1 with one line and change nothing.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>
#include <map>
#include <set>

#include "BlueprintSamples.h"
#include "DemoServerTest.h"
#include "ServerDatabase.h"

namespace kestrin::testing {
namespace {

using Command = DevServerProcess::CommandResult;

// The commands in these tests run through here. The input is what the command reads from its
// standard input; left out it is empty, so a command that needs a password then gets none.
Command run(const QString& dataDir, const QStringList& arguments, const QByteArray& input = {}) {
    return DevServerProcess::runCommand(dataDir, arguments, input);
}

// The id a command printed on its first line; 0 when it failed.
std::int64_t idOf(const Command& result) {
    // This helper returns a value, so it can only record a failed command with EXPECT and go on;
    // the ASSERT macros return without one. Callers that cannot continue without the id check it
    // themselves.
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    // Only the first line is read because a command may print more: a generated password follows
    // the id on a second line. Text that is not a number becomes 0, so checks for an id above 0
    // catch it.
    return result.out.split(QLatin1Char('\n')).value(0).toLongLong();
}

QString text(std::int64_t id) {
    return QString::number(id);
}

// Looks at the output alone, not at the exit code. Callers test the optional before they read it,
// so output that does not parse fails the test there.
std::optional<Json> jsonOf(const Command& result) {
    return parseJsonText(result.out.toStdString());
}

struct Person {
    QString email;
    QString password;
};

// The drawings' names a signed-in user's project data lists, with their blueprint paths.
std::map<std::string, std::string> listedDrawings(HttpClient& client) {
    // Keyed by name, so two drawings of one name would become one entry; the tests that use this
    // give their drawings different names. A field the server leaves out is read as an empty
    // string.
    std::map<std::string, std::string> out;
    const Json data = projectDataOf(client);
    for (const Json& drawing : data.value("drawings", Json::array())) {
        out[drawing.value("name", "")] = drawing.value("original_path", "");
    }
    return out;
}

// Encodes the stored path but keeps its slashes, so "files/Level 1.pdf" is asked for as
// "/files/Level%201.pdf".
HttpResult download(HttpClient& client, const std::string& originalPath) {
    return client.get(QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(
                                             QString::fromStdString(originalPath), "/")));
}

// The commands run first, with no server up, and the server is started on the same data folder
// afterwards. What it shows can therefore only come from what the commands stored.
TEST(AdminCommandsTest, ACompanySetUpFromAnEmptyDatabaseSeesExactlyItsOwnDrawings) {
    QTemporaryDir dataDir;
    QTemporaryDir sheets;
    const QString data = dataDir.path();
    // Adding a company has to come first: it is the command that creates the database, and the
    // users and projects below need the company's id.
    const std::int64_t acme = idOf(run(data, {"company", "add", "Acme Fire & Security"}));
    const std::int64_t other = idOf(run(data, {"company", "add", "Other Services"}));
    // A failed command gives the id 0, so this stops the test before a useless id is passed on to
    // the commands below.
    ASSERT_GT(acme, 0);
    ASSERT_NE(acme, other);

    // Passwords by file, by standard input (asked for and given as "-"), and generated.
    const QString passwordFile = writeSampleFile(sheets.path(), "mia.txt", "mia-password-1\n");
    // The file ends with a line feed, while Mia signs in below with "mia-password-1" alone, so the
    // line end must not become part of the password.
    EXPECT_GT(idOf(run(data, {"user", "add", "--company", text(acme), "--email", "mia@acme.example",
                              "--name", "Mia Manager", "--role", "manager", "--password-file",
                              passwordFile})),
              0);
    // The "-" stands for standard input in place of a file name. No role is given here, unlike for
    // Mia, so the command must also do without one.
    EXPECT_GT(idOf(run(data,
                       {"user", "add", "--company", text(acme), "--email", "eli@acme.example",
                        "--name", "Eli Engineer", "--password-file", "-"},
                       "eli-password-2\n")),
              0);
    const Command random =
        run(data, {"user", "add", "--company", text(acme), "--email", "nia@acme.example", "--name",
                   "Nia New", "--random-password"});
    // The output is the id and then the password. Trimming first keeps the last line end from
    // adding an empty third element, and the size is asserted because element 1 is read from here
    // on.
    const QStringList randomLines = random.out.trimmed().split(QLatin1Char('\n'));
    ASSERT_EQ(randomLines.size(), 2) << random.out.toStdString();
    EXPECT_GE(randomLines[1].size(), 10);
    // Without any password option the command reads standard input too. The line ends in a
    // carriage return and a line feed here, and Oz signs in below without either.
    EXPECT_GT(idOf(run(data,
                       {"user", "add", "--company", text(other), "--email", "oz@other.example",
                        "--name", "Oz Other"},
                       "oz-password-33\r\n")),
              0);

    const std::int64_t tower =
        idOf(run(data, {"project", "add", "--company", text(acme), "Tower"}));
    const std::int64_t depot =
        idOf(run(data, {"project", "add", "--company", text(other), "Depot"}));

    // Files judged by their content: a PNG named .pdf is an image.
    const QByteArray level1 = samplePdf(3);
    const QByteArray photo = sampleImage("PNG");
    // No name is given, so the drawing is named after its file without the extension: "Level
    // 1.pdf" is expected as "Level 1" below.
    idOf(run(data, {"drawing", "add", "--project", text(tower),
                    writeSampleFile(sheets.path(), "Level 1.pdf", level1)}));
    // The given name wins over the file's, which would have made this drawing "photo". The bytes
    // are a PNG, and the download further down checks that they are served as one.
    idOf(run(data, {"drawing", "add", "--project", text(tower), "--name", "Site photo",
                    writeSampleFile(sheets.path(), "photo.pdf", photo)}));
    const QByteArray depotPlan = samplePdf(1);
    idOf(run(data, {"drawing", "add", "--project", text(depot),
                    writeSampleFile(sheets.path(), "Depot plan.pdf", depotPlan)}));

    // A folder of sheets, imported twice: the second time adds nothing.
    const QString folder = sheets.filePath("sheets");
    ASSERT_TRUE(QDir().mkpath(folder));
    // The keys are the names the import must derive from the files, the values the bytes each
    // download must return. The three differ in kind, size or page count, so two files stored
    // under each other's names would be noticed.
    const std::map<std::string, QByteArray> imported{{"Sheet A", samplePdf(2)},
                                                     {"Sheet B", sampleImage("PNG", 640, 480)},
                                                     {"Sheet C", sampleImage("JPEG")}};
    writeSampleFile(folder, "Sheet A.pdf", imported.at("Sheet A"));
    // The extension is in capitals on purpose: the import has to take this sheet as well.
    writeSampleFile(folder, "Sheet B.PNG", imported.at("Sheet B"));
    writeSampleFile(folder, "Sheet C.jpg", imported.at("Sheet C"));
    // This file must be passed over without a refusal. It is in neither count: the folder holds
    // four files, and the first import reports 3 added and 0 skipped.
    writeSampleFile(folder, "notes.txt", "not a sheet");
    const QStringList import{"import", "--project", text(tower), folder};
    const Command first = run(data, import);
    EXPECT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_EQ(
        first.out.trimmed(),
        QStringLiteral("Added 3 drawings to project %1; skipped 0 already present").arg(tower));
    // The same arguments again: the three sheets now move from the added count to the skipped one,
    // and the five drawings expected below show that no second rows were made.
    const Command second = run(data, import);
    EXPECT_EQ(
        second.out.trimmed(),
        QStringLiteral("Added 0 drawings to project %1; skipped 3 already present").arg(tower));

    // The lists' JSON carries the table's columns, ids as numbers.
    const Command table = run(data, {"drawing", "list", "--project", text(tower)});
    const std::optional<Json> listed =
        jsonOf(run(data, {"drawing", "list", "--project", text(tower), "--json"}));
    ASSERT_TRUE(listed && listed->is_array());
    // Two drawings added singly and three imported make five. Asserted because the first element
    // is read below.
    ASSERT_EQ(listed->size(), 5u);
    // The first line of the table holds the column names, padded with spaces; skipping the empty
    // parts leaves just the names. Each must be a key of the JSON objects, so a column added to
    // the table alone fails here.
    for (const QString& column :
         table.out.split(QLatin1Char('\n')).value(0).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        EXPECT_TRUE((*listed)[0].contains(column.toStdString())) << column.toStdString();
    }
    // One line for the header and one for each drawing, each closed by a line feed: five drawings
    // give six.
    EXPECT_EQ(listed->size() + 1, std::size_t(table.out.count(QLatin1Char('\n'))));
    EXPECT_TRUE((*listed)[0]["id"].is_number_integer());

    DevServerProcess server(data, {});
    ASSERT_TRUE(server.started()) << server.startError().toStdString();
    // What the company's users must receive: the imported sheets and the two drawings added by
    // hand, byte for byte.
    std::map<std::string, QByteArray> acmeFiles = imported;
    acmeFiles["Level 1"] = level1;
    acmeFiles["Site photo"] = photo;
    const std::map<std::string, QByteArray> otherFiles{{"Depot plan", depotPlan}};
    // One person for each way a password was set: from a file, through standard input and
    // generated by the command.
    const Person acmePeople[] = {{"mia@acme.example", "mia-password-1"},
                                 {"eli@acme.example", "eli-password-2"},
                                 {"nia@acme.example", randomLines[1]}};
    // Lives outside the loop because the paths are needed once more at the end, for the user of
    // the other company.
    std::map<std::string, std::string> acmePaths;
    for (const Person& person : acmePeople) {
        SCOPED_TRACE(person.email.toStdString());
        HttpClient client(server.baseUrl());
        ASSERT_EQ(client.login(person.email, person.password).status, 200);
        acmePaths = listedDrawings(client);
        std::set<std::string> names;
        for (const auto& [name, path] : acmePaths) {
            names.insert(name);
            const HttpResult file = download(client, path);
            ASSERT_EQ(file.status, 200) << path;
            // The index operator makes an empty entry for a name that is not expected, so an extra
            // drawing fails here on its content and again in the comparison of the names.
            EXPECT_EQ(file.body, acmeFiles[name]) << name;
            // The file was called photo.pdf when it was added, so this type can only come from
            // looking at its bytes.
            if (name == "Site photo") {
                EXPECT_EQ(file.contentType, "image/png");
            }
        }
        // The extra parentheses are needed: the macro would take the commas between the braces for
        // its own argument separators.
        EXPECT_EQ(names, (std::set<std::string>{"Level 1", "Site photo", "Sheet A", "Sheet B",
                                                "Sheet C"}));
    }
    HttpClient oz(server.baseUrl());
    ASSERT_EQ(oz.login("oz@other.example", "oz-password-33").status, 200);
    const std::map<std::string, std::string> ozPaths = listedDrawings(oz);
    ASSERT_EQ(ozPaths.size(), 1u);
    EXPECT_EQ(download(oz, ozPaths.at("Depot plan")).body, depotPlan);
    // These paths were just downloaded with status 200 by the company's own users, so the 404 is
    // due to who asks and not to a file that is gone.
    for (const auto& [name, path] : acmePaths) {
        EXPECT_EQ(download(oz, path).status, 404) << name;
    }
}

// The commands run here while the server is up on the same data, so their effect has to reach the
// running server without a restart.
TEST(AdminCommandsTest, ADisabledUserCannotSignInAndTheirSessionsEndAtOnce) {
    QTemporaryDir dataDir;
    const QString data = dataDir.path();
    const std::int64_t company = idOf(run(data, {"company", "add", "Acme"}));
    const QString email = QStringLiteral("eli@acme.example");
    idOf(run(data, {"user", "add", "--company", text(company), "--email", email, "--name", "Eli"},
             "first-password\n"));
    DevServerProcess server(data, {});
    ASSERT_TRUE(server.started()) << server.startError().toStdString();

    HttpClient eli(server.baseUrl());
    const HttpResult signIn = eli.login(email, "first-password");
    ASSERT_EQ(signIn.status, 200);
    // Kept from the first sign-in because it is a second way in beside the session: disabling the
    // user must close both.
    const std::string token = signIn.json().value_or(Json::object()).value("token", "");
    // Shows that the session works before the user is disabled; without it the 401 below would
    // prove nothing.
    ASSERT_EQ(eli.get("/api.php?action=get_users").status, 200);

    const Command disabled = run(data, {"user", "disable", email});
    EXPECT_EQ(disabled.exitCode, 0) << disabled.err.toStdString();
    EXPECT_EQ(eli.get("/api.php?action=get_users").status, 401);
    EXPECT_EQ(eli.postJson("/api.php?action=token_login", Json{{"token", token}}).status, 401);
    // With the right password the user is told why the sign-in fails. With a wrong one the answer
    // is the general message, so the account's state is shown only to someone who knows the
    // password.
    const HttpResult refused = eli.login(email, "first-password");
    EXPECT_EQ(refused.error(), "This account is disabled. Ask your administrator.");
    // A wrong password learns nothing about the account.
    EXPECT_EQ(eli.login(email, "wrong-password").error(), "Invalid email or password");
    const std::optional<Json> users = jsonOf(run(data, {"user", "list", "--json"}));
    ASSERT_TRUE(users);
    // The first element is Eli, as the database holds no other user.
    EXPECT_EQ((*users)[0].value("status", ""), "disabled");

    // Enabling must bring back the same password. The sign-in after it also opens a new session,
    // which the change of password below then has to end.
    ASSERT_EQ(run(data, {"user", "enable", email}).exitCode, 0);
    ASSERT_EQ(eli.login(email, "first-password").status, 200);
    // A new password ends the sessions of the old one.
    const Command changed = run(data, {"user", "set-password", email, "--random-password"});
    ASSERT_EQ(changed.exitCode, 0) << changed.err.toStdString();
    EXPECT_EQ(eli.get("/api.php?action=get_users").status, 401);
    EXPECT_EQ(eli.login(email, "first-password").status, 401);
    // This command prints only the password, without an id before it, so the whole trimmed output
    // is what Eli signs in with.
    EXPECT_EQ(eli.login(email, changed.out.trimmed()).status, 200);
}

// Everything the commands can change, as they list it, and the files folder.
QString snapshot(const QString& dataDir) {
    // Joins the raw JSON of the four lists and the names of the stored files into one string. Two
    // snapshots are compared as text, so a single added row, changed field or left-over file makes
    // them differ.
    QString out;
    for (const char* noun : {"company", "user", "project", "drawing"}) {
        out += run(dataDir, {QString::fromLatin1(noun), "list", "--json"}).out;
    }
    return out + QDir(QDir(dataDir).filePath("files")).entryList(QDir::Files).join(',');
}

// The valid company, user, project and files are set up first and the snapshot is taken after
// them, so any difference later comes from a refused command.
TEST(AdminCommandsTest, RefusedCommandsExitWithOneLineAndChangeNothing) {
    QTemporaryDir dataDir;
    QTemporaryDir files;
    const QString data = dataDir.path();
    const QString company = text(idOf(run(data, {"company", "add", "Acme"})));
    idOf(run(data,
             {"user", "add", "--company", company, "--email", "eli@acme.example", "--name", "Eli"},
             "eli-password-1\n"));
    const QString project =
        text(idOf(run(data, {"project", "add", "--company", company, "Tower"})));
    const QString good = writeSampleFile(files.path(), "good.pdf", samplePdf(1));
    // Named like a PDF but holding plain text, so it can be refused only for its content; the next
    // file is a real PDF with no pages.
    const QString neither = writeSampleFile(files.path(), "plan.pdf", "just some text\n");
    const QString noPages = writeSampleFile(files.path(), "empty.pdf", samplePdf(0));
    const QString twoLines =
        writeSampleFile(files.path(), "two.txt", "first-line-1\nsecond-line\n");
    const QString mixed = files.filePath("mixed");
    QDir().mkpath(mixed);
    // A good file beside a bad one. The import must refuse the folder as a whole: had it stored
    // a.pdf before it met b.png, the snapshot would show it.
    writeSampleFile(mixed, "a.pdf", samplePdf(1));
    writeSampleFile(mixed, "b.png", "a PNG in name only");
    const QString before = snapshot(data);

    struct Case {
        const char* what;
        QStringList arguments;
        QByteArray input;
    };
    // Leaves out the company so that each case can add its own. In the first case the name,
    // address and password are fine, which leaves company 99 as the reason to refuse.
    const QStringList newUser{"user", "add", "--email", "new@acme.example", "--name", "New"};
    const Case cases[] = {
        {"unknown company", newUser + QStringList{"--company", "99"}, "long-enough-1\n"},
        {"duplicate e-mail",
         {"user", "add", "--company", company, "--email", "ELI@acme.example", "--name", "Eli 2"},
         "long-enough-1\n"},
        {"short password", newUser + QStringList{"--company", company}, "short\n"},
        {"no password at all", newUser + QStringList{"--company", company}, ""},
        {"a password file of two lines",
         newUser + QStringList{"--company", company, "--password-file", twoLines}, ""},
        {"a password on the command line",
         newUser + QStringList{"--company", company, "--password", "long-enough-1"}, ""},
        {"unknown role", newUser + QStringList{"--company", company, "--role", "boss"}, ""},
        {"duplicate company", {"company", "add", "ACME"}, ""},
        {"duplicate project", {"project", "add", "--company", company, "tower"}, ""},
        {"project of an unknown company", {"project", "add", "--company", "99", "Depot"}, ""},
        {"a file that is neither", {"drawing", "add", "--project", project, neither}, ""},
        {"a PDF without pages", {"drawing", "add", "--project", project, noPages}, ""},
        {"a missing file",
         {"drawing", "add", "--project", project, files.filePath("missing.pdf")},
         ""},
        {"unknown project", {"drawing", "add", "--project", "99", good}, ""},
        {"a folder with one unusable file", {"import", "--project", project, mixed}, ""},
        {"a folder that is not there",
         {"import", "--project", project, files.filePath("nowhere")},
         ""},
        {"an unknown drawing", {"drawing", "remove", "99"}, ""},
        {"an unknown user", {"user", "disable", "nobody@acme.example"}, ""},
        {"a verb that does not exist", {"user", "delete", "eli@acme.example"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Command result = run(data, c.arguments, c.input);
        EXPECT_EQ(result.exitCode, 1);
        // Exactly one line end means one line of message, with neither a usage text after it nor
        // silence.
        EXPECT_EQ(result.err.count(QLatin1Char('\n')), 1) << result.err.toStdString();
        EXPECT_TRUE(result.err.startsWith("kestrin-devserver: ")) << result.err.toStdString();
        // Compared with the same first snapshot each time, so a command that does change something
        // makes the cases after it fail as well; look at the first failing case.
        EXPECT_EQ(snapshot(data), before);
    }

    // A command other than company add never creates a SQLite database.
    if (!DevServerProcess::onPostgres()) {
        // Uses a folder of its own because the other one already has a database. PostgreSQL keeps
        // no such file, hence the condition around it.
        QTemporaryDir empty;
        EXPECT_EQ(run(empty.path(), {"user", "list"}).exitCode, 1);
        EXPECT_FALSE(QFile::exists(QDir(empty.path()).filePath("kestrin.sqlite")));
    }
}

// The file is stored before the drawing's row; when the row cannot be written, the file goes
// too, from the files folder or the database.
TEST(AdminCommandsTest, ADrawingWhoseRowCannotBeWrittenLeavesNoFile) {
    QTemporaryDir dataDir;
    QTemporaryDir sheets;
    const QString data = dataDir.path();
    const QString company = text(idOf(run(data, {"company", "add", "Acme"})));
    const QString project = text(idOf(run(data, {"project", "add", "--company", company, "T"})));
    DevServerProcess server(data, {});
    ASSERT_TRUE(server.started()) << server.startError().toStdString();
    ServerDatabase db(server);
    ASSERT_TRUE(db.openError().isEmpty()) << db.openError().toStdString();
    const bool postgres = DevServerProcess::onPostgres();
    // Both forms make every insert into drawings fail with the text "refused", which the test
    // looks for in the command's message to know that its own trigger was the cause. PostgreSQL
    // needs a function for the trigger to call, while SQLite takes the statement in the trigger
    // itself.
    const QStringList refuseDrawings =
        postgres ? QStringList{"CREATE FUNCTION refuse() RETURNS trigger AS $$ BEGIN"
                               " RAISE EXCEPTION 'refused'; END $$ LANGUAGE plpgsql",
                               "CREATE TRIGGER refuse BEFORE INSERT ON drawings"
                               " FOR EACH ROW EXECUTE FUNCTION refuse()"}
                 : QStringList{"CREATE TRIGGER refuse BEFORE INSERT ON drawings"
                               " BEGIN SELECT RAISE(ABORT, 'refused'); END"};
    for (const QString& statement : refuseDrawings) {
        // Running a statement gives back the error text, which is empty when it worked.
        ASSERT_EQ(db.run(statement), QString());
    }
    const QString folder = sheets.filePath("sheets");
    QDir().mkpath(folder);
    writeSampleFile(folder, "a.pdf", samplePdf(1));
    writeSampleFile(folder, "b.png", sampleImage("PNG"));
    const Command refused = run(data, {"import", "--project", project, folder});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains("refused")) << refused.err.toStdString();
    // Gives -1 when the count cannot be read, so a failing query is not taken for an empty table.
    const auto storedFiles = [&] {
        QSqlQuery count(db.database());
        count.exec(QStringLiteral("SELECT COUNT(*) FROM blueprint_files"));
        return count.next() ? count.value(0).toInt() : -1;
    };
    const QDir files(QDir(data).filePath("files"));
    EXPECT_EQ(storedFiles(), 0);
    EXPECT_TRUE(files.isEmpty());

    // PostgreSQL wants the table's name when a trigger is dropped, and SQLite does not accept one.
    ASSERT_EQ(db.run(QStringLiteral("DROP TRIGGER refuse") + (postgres ? " ON drawings" : "")),
              QString());
    // The refused import must not have left anything that counts as present, so both files are
    // added now and none is skipped.
    EXPECT_EQ(
        run(data, {"import", "--project", project, folder}).out.trimmed(),
        QStringLiteral("Added 2 drawings to project %1; skipped 0 already present").arg(project));
    EXPECT_EQ(storedFiles(), 2);
    // The table has a row for each file on both databases, but PostgreSQL keeps the bytes in the
    // database, so its folder stays empty.
    EXPECT_EQ(files.entryList(QDir::Files).size(), postgres ? 0 : 2);
}

// A database of the version before roles were checked, accounts disabled, drawings removed
// and files stored: every user keeps signing in, an unknown role becomes an engineer's.
TEST(AdminCommandsTest, ADatabaseOfTheVersionBeforeOpensWithEveryUserActive) {
    QTemporaryDir dataDir;
    {
        // Starts from current demo data and takes the schema back by hand. The server is stopped
        // before its tables are altered, and the block ends both it and the connection before the
        // next server opens the folder.
        DevServerProcess server(dataDir.path(), {"--seed", "demo"});
        ASSERT_TRUE(server.started()) << server.startError().toStdString();
        ASSERT_TRUE(server.stop());
        ServerDatabase db(server);
        ASSERT_TRUE(db.openError().isEmpty()) << db.openError().toStdString();
        // The order matters: the indexes go before the change_seq columns, since SQLite refuses to
        // drop a column that an index uses. Sam gets a role that is not known, and the version
        // number is set last, to match the tables that remain.
        for (const char* statement :
             {"DROP TABLE session_revisions", "DROP TABLE sign_in_failures",
              "DROP INDEX drawings_by_change", "DROP INDEX projects_by_change",
              "ALTER TABLE drawings DROP COLUMN change_seq",
              "ALTER TABLE projects DROP COLUMN change_seq",
              "ALTER TABLE users DROP COLUMN change_seq", "DROP TABLE change_counter",
              "ALTER TABLE users DROP COLUMN disabled",
              "ALTER TABLE drawings DROP COLUMN removed_at", "DROP TABLE blueprint_chunks",
              "DROP TABLE blueprint_files", "DROP TABLE blueprint_revisions",
              "UPDATE users SET role = 'superuser' WHERE email LIKE 'sam@%'",
              "UPDATE schema_version SET version = 7"}) {
            const QString error = db.run(QString::fromLatin1(statement));
            ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        }
    }
    // Opening the folder again has to bring the tables up to date; the checks below read the
    // result through a command and through the server.
    DevServerProcess server(dataDir.path(), {});
    ASSERT_TRUE(server.started()) << server.startError().toStdString();
    const std::optional<Json> users = jsonOf(run(dataDir.path(), {"user", "list", "--json"}));
    ASSERT_TRUE(users && users->size() == 3u);
    for (const Json& user : *users) {
        EXPECT_EQ(user.value("status", ""), "active");
        // Only Sam's role was altered, so "superuser" must have turned into "engineer" for this
        // one user.
        if (user.value("email", "") == kSamEmail.toStdString()) {
            EXPECT_EQ(user.value("role", ""), "engineer");
        }
    }
    HttpClient sam(server.baseUrl());
    ASSERT_EQ(sam.login(kSamEmail, kSamPassword).status, 200);
    const std::map<std::string, std::string> drawings = listedDrawings(sam);
    // The drawings lost their removed_at column above, and when it comes back none of the five may
    // count as removed.
    EXPECT_EQ(drawings.size(), 5u);
    // SQLite's files stayed in the folder; PostgreSQL's went with the dropped tables.
    if (!DevServerProcess::onPostgres()) {
        EXPECT_EQ(download(sam, drawings.at("Level 1 plan")).status, 200);
    }
}

}  // namespace
}  // namespace kestrin::testing
