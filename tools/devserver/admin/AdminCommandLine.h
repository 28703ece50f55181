// The administration command lines of kestrin-devserver, noun then verb, read into one value:
//
//   company add NAME | company list [--json]
//   user add --company ID --email E --name N [--role R] [--password-file F | --random-password]
//   user list [--company ID] [--json] | user disable EMAIL | user enable EMAIL
//   user set-password EMAIL [--password-file F | --random-password]
//   project add --company ID NAME | project list [--company ID] [--json]
//   drawing add --project ID FILE [--name NAME] | drawing list [--project ID] [--json]
//   drawing remove ID | drawing revise ID FILE [--label L]
//   import --project ID FOLDER
//
// each with --data DIR [--database URL] as the server has them. Secrets never come on the
// command line: a password comes from a file, standard input, or is generated.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "storage/StorageLocation.h"

namespace kestrin::devserver {

enum class AdminAction {
    companyAdd,
    companyList,
    userAdd,
    userList,
    userDisable,
    userEnable,
    userSetPassword,
    projectAdd,
    projectList,
    drawingAdd,
    drawingList,
    drawingRemove,
    drawingRevise,
    import,
};

struct AdminCommand {
    AdminAction action = AdminAction::companyList;
    StorageLocation location;
    // The command's one argument, when it takes one: NAME, EMAIL, FILE or FOLDER, as given.
    QString argument;
    std::optional<std::int64_t> id;  // drawing remove ID, drawing revise ID FILE
    std::optional<std::int64_t> companyId;
    std::optional<std::int64_t> projectId;
    std::optional<QString> email;  // trimmed
    std::optional<QString> name;   // trimmed
    std::optional<QString> label;  // drawing revise --label, trimmed
    QString role = QStringLiteral("engineer");
    std::optional<QString> passwordFile;  // "-" is standard input
    bool randomPassword = false;
    bool json = false;
};

struct AdminCommandOrError {
    std::optional<AdminCommand> command;
    QString error;      // one line, when the command line is unusable
    bool help = false;  // --help: usage() is the answer
};

// Whether the command line names an administration command (its first argument that is not an
// option or an option's value is one of the nouns), rather than the server.
bool isAdminCommandLine(const QStringList& arguments);

AdminCommandOrError parseAdminCommand(const QStringList& arguments);

// The administration commands' usage text.
QString adminUsage();

}  // namespace kestrin::devserver
