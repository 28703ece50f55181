// One table says what each command takes; every value is checked here, so the commands can
// trust what they are given. Errors are one line, as the commands' own are.
#include "admin/AdminCommandLine.h"

#include <QCommandLineParser>
#include <array>

#include "storage/StorageRecords.h"

namespace kestrin::devserver {

namespace {

const QString kUsage = QStringLiteral(
    "Usage: kestrin-devserver --data DIR [--database URL] COMMAND\n"
    "\n"
    "  company add NAME                      add a company; prints its id\n"
    "  company list [--json]\n"
    "  user add --company ID --email E --name N [--role engineer|manager|admin]\n"
    "           [--password-file F | --random-password]\n"
    "                                        add a user; prints the id\n"
    "  user list [--company ID] [--json]\n"
    "  user disable EMAIL                    refuse the user's sign-ins and end their sessions\n"
    "  user enable EMAIL\n"
    "  user set-password EMAIL [--password-file F | --random-password]\n"
    "                                        also ends the user's sessions\n"
    "  project add --company ID NAME         add a project; prints its id\n"
    "  project list [--company ID] [--json]\n"
    "  drawing add --project ID FILE [--name NAME]\n"
    "                                        add a PDF, PNG or JPEG as a drawing; prints its id\n"
    "  drawing list [--project ID] [--json]\n"
    "  drawing remove ID                     take a drawing out of its project's lists\n"
    "  drawing revise ID FILE [--label L]    issue a new blueprint revision of a drawing (B, C,\n"
    "                                        ... unless labelled); prints its label\n"
    "  import --project ID FOLDER            add every PDF, PNG and JPEG of FOLDER not yet there\n"
    "\n"
    "A password comes from --password-file F (one line; - is standard input), or\n"
    "--random-password prints a generated one; with neither, it is read from standard input.\n"
    "It needs at least 10 characters. Roles: an engineer marks up; a manager may also add\n"
    "drawings to the company's projects from the app; an admin may do what a manager does.\n"
    "Every command is one transaction: exit status 0 when done, 1 with the reason on standard\n"
    "error when nothing was changed.\n");

struct Shape {
    const char* noun;
    const char* verb;  // empty for import
    AdminAction action;
    const char* argument;  // the one argument's name, or empty
    QStringList required;
    QStringList allowed;  // besides the required ones, --data and --database
};

const std::array<Shape, 14> kShapes{{
    {"company", "add", AdminAction::companyAdd, "NAME", {}, {}},
    {"company", "list", AdminAction::companyList, "", {}, {"json"}},
    {"user",
     "add",
     AdminAction::userAdd,
     "",
     {"company", "email", "name"},
     {"role", "password-file", "random-password"}},
    {"user", "list", AdminAction::userList, "", {}, {"company", "json"}},
    {"user", "disable", AdminAction::userDisable, "EMAIL", {}, {}},
    {"user", "enable", AdminAction::userEnable, "EMAIL", {}, {}},
    {"user",
     "set-password",
     AdminAction::userSetPassword,
     "EMAIL",
     {},
     {"password-file", "random-password"}},
    {"project", "add", AdminAction::projectAdd, "NAME", {"company"}, {}},
    {"project", "list", AdminAction::projectList, "", {}, {"company", "json"}},
    {"drawing", "add", AdminAction::drawingAdd, "FILE", {"project"}, {"name"}},
    {"drawing", "list", AdminAction::drawingList, "", {}, {"project", "json"}},
    {"drawing", "remove", AdminAction::drawingRemove, "ID", {}, {}},
    {"drawing", "revise", AdminAction::drawingRevise, "ID FILE", {}, {"label"}},
    {"import", "", AdminAction::import, "FOLDER", {"project"}, {}},
}};

const QStringList kNouns{"company", "user", "project", "drawing", "import"};
// Options without a value, which isAdminCommandLine must not take for one.
const QStringList kFlags{"--help", "-h", "-help", "--json", "--random-password", "--version"};

AdminCommandOrError failure(const QString& message) {
    AdminCommandOrError out;
    out.error = message;
    return out;
}

std::optional<std::int64_t> positiveId(const QString& text) {
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value < 1) return std::nullopt;
    return value;
}

QString verbsOf(const QString& noun) {
    QStringList verbs;
    for (const Shape& shape : kShapes) {
        if (noun == QLatin1String(shape.noun)) verbs << QLatin1String(shape.verb);
    }
    return verbs.join(QStringLiteral(", "));
}

}  // namespace

bool isAdminCommandLine(const QStringList& arguments) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (!argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-")) {
            return kNouns.contains(argument);
        }
        if (!argument.contains(QLatin1Char('=')) && !kFlags.contains(argument)) ++i;
    }
    return false;
}

QString adminUsage() {
    return kUsage;
}

AdminCommandOrError parseAdminCommand(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption data(QStringLiteral("data"), QString(), QStringLiteral("DIR"));
    const QCommandLineOption database(QStringLiteral("database"), QString(), QStringLiteral("URL"));
    const QCommandLineOption company(QStringLiteral("company"), QString(), QStringLiteral("ID"));
    const QCommandLineOption project(QStringLiteral("project"), QString(), QStringLiteral("ID"));
    const QCommandLineOption email(QStringLiteral("email"), QString(), QStringLiteral("E"));
    const QCommandLineOption name(QStringLiteral("name"), QString(), QStringLiteral("N"));
    const QCommandLineOption role(QStringLiteral("role"), QString(), QStringLiteral("ROLE"));
    const QCommandLineOption passwordFile(QStringLiteral("password-file"), QString(),
                                          QStringLiteral("F"));
    const QCommandLineOption randomPassword(QStringLiteral("random-password"));
    const QCommandLineOption json(QStringLiteral("json"));
    const QCommandLineOption label(QStringLiteral("label"), QString(), QStringLiteral("L"));
    parser.addOptions({help, data, database, company, project, email, name, role, passwordFile,
                       randomPassword, json, label});

    if (!parser.parse(arguments)) return failure(parser.errorText());
    if (parser.isSet(help)) {
        AdminCommandOrError out;
        out.help = true;
        return out;
    }
    QStringList words = parser.positionalArguments();
    const QString noun = words.value(0);
    const bool hasVerb = noun != QLatin1String("import");
    const QString verb = hasVerb ? words.value(1) : QString();
    const Shape* shape = nullptr;
    for (const Shape& candidate : kShapes) {
        if (noun == QLatin1String(candidate.noun) && verb == QLatin1String(candidate.verb)) {
            shape = &candidate;
        }
    }
    if (shape == nullptr) {
        if (!kNouns.contains(noun)) return failure(QStringLiteral("unknown command %1").arg(noun));
        return failure(QStringLiteral("%1 needs one of: %2").arg(noun, verbsOf(noun)));
    }
    const QString command = hasVerb ? noun + QLatin1Char(' ') + verb : noun;
    words.remove(0, hasVerb ? 2 : 1);
    AdminCommand out;
    QString argumentName = QLatin1String(shape->argument);
    // A drawing's id before the file: the id is read here, the file is the one argument.
    const bool idFirst = argumentName == QLatin1String("ID FILE");
    if (idFirst) {
        if (words.size() != 2) return failure(QStringLiteral("%1 needs ID FILE").arg(command));
        out.id = positiveId(words.takeFirst());
        if (!out.id)
            return failure(QStringLiteral("%1 needs an id, a positive number").arg(command));
        argumentName = QStringLiteral("FILE");
    }
    if (argumentName.isEmpty() && !words.isEmpty()) {
        return failure(QStringLiteral("%1 takes no argument %2").arg(command, words.first()));
    }
    if (!argumentName.isEmpty() && words.size() != 1) {
        return failure(words.isEmpty() ? QStringLiteral("%1 needs %2").arg(command, argumentName)
                                       : QStringLiteral("%1 takes one %2 (quote one with spaces)")
                                             .arg(command, argumentName));
    }
    for (const QString& option : parser.optionNames()) {
        if (option == QLatin1String("data") || option == QLatin1String("database") ||
            shape->required.contains(option) || shape->allowed.contains(option)) {
            continue;
        }
        return failure(QStringLiteral("%1 does not take --%2").arg(command, option));
    }
    for (const QString& option : shape->required) {
        if (!parser.isSet(option)) {
            return failure(QStringLiteral("%1 needs --%2").arg(command, option));
        }
    }

    out.action = shape->action;
    out.location.dataDir = parser.value(data);
    if (out.location.dataDir.isEmpty()) return failure(QStringLiteral("--data DIR is required"));
    if (parser.isSet(database)) {
        out.location.postgres = parsePostgresUrl(parser.value(database));
        if (!out.location.postgres) {
            return failure(
                QStringLiteral("--database needs postgresql://USER[:PASSWORD]@HOST[:PORT]/DBNAME"));
        }
    }
    if (!words.isEmpty()) out.argument = words.first();
    if (argumentName == QLatin1String("ID")) {
        out.id = positiveId(out.argument);
        if (!out.id)
            return failure(QStringLiteral("%1 needs an id, a positive number").arg(command));
    }
    if (argumentName == QLatin1String("NAME") && out.argument.trimmed().isEmpty()) {
        return failure(QStringLiteral("%1 needs a name that is not blank").arg(command));
    }
    const std::pair<const QCommandLineOption&, std::optional<std::int64_t>&> ids[] = {
        {company, out.companyId}, {project, out.projectId}};
    for (const auto& [option, value] : ids) {
        if (!parser.isSet(option)) continue;
        value = positiveId(parser.value(option));
        if (!value) {
            return failure(
                QStringLiteral("--%1 needs an id, a positive number").arg(option.names().first()));
        }
    }
    if (parser.isSet(email)) {
        const QString address = parser.value(email).trimmed();
        if (!address.contains(QLatin1Char('@')) || address.contains(QLatin1Char(' '))) {
            return failure(QStringLiteral("--email needs an e-mail address"));
        }
        out.email = address;
    }
    if (parser.isSet(name)) {
        out.name = parser.value(name).trimmed();
        if (out.name->isEmpty())
            return failure(QStringLiteral("--name needs a name that is not blank"));
    }
    if (parser.isSet(label)) {
        out.label = parser.value(label).trimmed();
        if (out.label->isEmpty())
            return failure(QStringLiteral("--label needs a label that is not blank"));
    }
    if (parser.isSet(role)) {
        out.role = parser.value(role);
        if (!isKnownRole(out.role)) {
            return failure(QStringLiteral("--role needs engineer, manager or admin"));
        }
    }
    if (parser.isSet(passwordFile) && parser.isSet(randomPassword)) {
        return failure(QStringLiteral("--password-file and --random-password cannot be combined"));
    }
    if (parser.isSet(passwordFile)) out.passwordFile = parser.value(passwordFile);
    out.randomPassword = parser.isSet(randomPassword);
    out.json = parser.isSet(json);
    AdminCommandOrError result;
    result.command = out;
    return result;
}

}  // namespace kestrin::devserver
