// Only `company add`, the first command on a new server, creates a SQLite database; the
// others refuse a data folder without one, so a mistyped folder is not filled with an empty
// database.
#include "admin/AdminCommands.h"

#include <QDir>
#include <cstdio>
#include <exception>

#include "admin/AdminCommandLine.h"
#include "admin/AdminOutput.h"
#include "storage/ServerStorage.h"

namespace kestrin::devserver {

namespace {

// Hands the command to the family that owns its action; each family then picks the exact command
// itself. With no default case, a compiler that warns about unhandled enumerators can point at an
// action added without a route.
void runCommand(const AdminCommand& command, ServerStorage& storage) {
    switch (command.action) {
        case AdminAction::companyAdd:
        case AdminAction::companyList:
            return runCompanyCommand(command, storage);
        case AdminAction::userAdd:
        case AdminAction::userList:
        case AdminAction::userDisable:
        case AdminAction::userEnable:
        case AdminAction::userSetPassword:
            return runUserCommand(command, storage);
        case AdminAction::projectAdd:
        case AdminAction::projectList:
            return runProjectCommand(command, storage);
        case AdminAction::drawingAdd:
        case AdminAction::drawingList:
        case AdminAction::drawingRemove:
        case AdminAction::drawingRevise:
        case AdminAction::import:
            return runDrawingCommand(command, storage);
    }
}

}  // namespace

int runAdminCommandLine(const QStringList& arguments) {
    const AdminCommandOrError parsed = parseAdminCommand(arguments);
    // Tested before the missing command, so a request for help is a success on standard output and
    // not a parse failure.
    if (parsed.help) {
        std::fputs(adminUsage().toUtf8().constData(), stdout);
        return 0;
    }
    if (!parsed.command) {
        printFailure(parsed.error);
        return 1;
    }
    const AdminCommand& command = *parsed.command;
    try {
        const StorageLocation& location = command.location;
        // Comes before mkpath and open, so a refused folder is left as it was found, without even
        // a files folder.
        if (!location.hasDatabase() && command.action != AdminAction::companyAdd) {
            throw AdminError(QStringLiteral("no database at %1 (company add creates one)")
                                 .arg(location.sqliteFile()));
        }
        // mkpath also succeeds when the folder is already there, so later commands pass through
        // here unchanged.
        if (!QDir().mkpath(location.filesDir())) {
            throw AdminError(QStringLiteral("cannot create %1").arg(location.filesDir()));
        }
        // The object open() returns lives until the end of this statement, which keeps the storage
        // open for the whole command.
        runCommand(command, *location.open());
        return 0;
    } catch (const std::exception& error) {
        // AdminError stores its message as UTF-8, so what() is decoded the same way here.
        printFailure(QString::fromUtf8(error.what()));
        return 1;
    }
}

}  // namespace kestrin::devserver
