// company add NAME, company list. Two companies never share a name (letter case ignored), so
// a set-up script run twice cannot make a second one.
#include "admin/AdminCommandLine.h"
#include "admin/AdminCommands.h"
#include "admin/AdminOutput.h"
#include "storage/ServerStorage.h"

namespace kestrin::devserver {

namespace {

void addCompany(const AdminCommand& command, ServerStorage& storage) {
    const QString name = command.argument.trimmed();
    std::int64_t id = 0;
    storage.inTransaction([&] {
        if (const std::optional<std::int64_t> existing = storage.companyNamed(name)) {
            throw AdminError(
                QStringLiteral("a company named %1 exists (id %2)").arg(name).arg(*existing));
        }
        id = storage.addCompany(name);
    });
    printLine(QString::number(id));
}

void listCompanies(const AdminCommand& command, ServerStorage& storage) {
    Listing listing{{"id", "name", "users", "projects"}, {}};
    for (const CompanyListing& company : storage.listCompanies()) {
        listing.rows.push_back(
            {company.id, company.name.toStdString(), company.users, company.projects});
    }
    printListing(listing, command.json);
}

}  // namespace

void runCompanyCommand(const AdminCommand& command, ServerStorage& storage) {
    if (command.action == AdminAction::companyAdd) {
        addCompany(command, storage);
    } else {
        listCompanies(command, storage);
    }
}

}  // namespace kestrin::devserver
