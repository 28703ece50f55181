// project add, project list. A company's projects never share a name (letter case ignored).
#include "admin/AdminCommandLine.h"
#include "admin/AdminCommands.h"
#include "admin/AdminOutput.h"
#include "storage/ServerStorage.h"

namespace kestrin::devserver {

namespace {

// The company check, the name check and the insert share one transaction, so the id and name are
// judged against the same data the project is added to.
void addProject(const AdminCommand& command, ServerStorage& storage) {
    // Needs a command with a company id; the optional is not tested here.
    const std::int64_t companyId = *command.companyId;
    // Trimmed before the lookup, so " North " and "North" count as the same name and are stored
    // alike.
    const QString name = command.argument.trimmed();
    std::int64_t id = 0;
    storage.inTransaction([&] {
        if (!storage.companyExists(companyId)) {
            throw AdminError(QStringLiteral("no company has the id %1").arg(companyId));
        }
        if (const std::optional<std::int64_t> existing = storage.projectNamed(companyId, name)) {
            throw AdminError(QStringLiteral("the company has a project named %1 (id %2)")
                                 .arg(name)
                                 .arg(*existing));
        }
        id = storage.addProject(companyId, name);
    });
    // The id is printed alone, after the transaction has returned, so a script can read it as the
    // result.
    printLine(QString::number(id));
}

void listProjects(const AdminCommand& command, ServerStorage& storage) {
    Listing listing{{"id", "company_id", "name", "drawings"}, {}};
    for (const ProjectListing& listed : storage.listProjects(command.companyId)) {
        listing.rows.push_back(
            {listed.project.id, listed.project.companyId, listed.project.name, listed.drawings});
    }
    printListing(listing, command.json);
}

}  // namespace

void runProjectCommand(const AdminCommand& command, ServerStorage& storage) {
    if (command.action == AdminAction::projectAdd) {
        addProject(command, storage);
    } else {
        // runCommand sends just the two project actions here, so whatever is not an add is a list.
        listProjects(command, storage);
    }
}

}  // namespace kestrin::devserver
