// user add, list, disable, enable, set-password. The company and the address are checked
// before a password is asked for, and again in the transaction that stores the user; a
// generated password is printed only once it is stored.
#include "admin/AdminCommandLine.h"
#include "admin/AdminCommands.h"
#include "admin/AdminOutput.h"
#include "admin/PasswordInput.h"
#include "storage/PasswordHashing.h"
#include "storage/ServerStorage.h"

namespace kestrin::devserver {

namespace {

// Called twice by addUser, so both rounds refuse with the same words. The address is looked up
// across all companies, not just in companyId: one address belongs to one user on the server.
void checkNewUser(ServerStorage& storage, std::int64_t companyId, const QString& email) {
    if (!storage.companyExists(companyId)) {
        throw AdminError(QStringLiteral("no company has the id %1").arg(companyId));
    }
    if (storage.userByEmail(email))
        throw AdminError(QStringLiteral("a user with that e-mail exists"));
}

void checkUserExists(ServerStorage& storage, const QString& email) {
    if (!storage.userByEmail(email)) {
        throw AdminError(QStringLiteral("no user has the address %1").arg(email));
    }
}

// Carries over the two password options unchanged; readPassword decides which one applies.
PasswordChoice passwordChoice(const AdminCommand& command) {
    return PasswordChoice{command.passwordFile, command.randomPassword};
}

// Needs company id, e-mail and name to be set in the command; the optionals are not tested here.
void addUser(const AdminCommand& command, ServerStorage& storage) {
    const std::int64_t companyId = *command.companyId;
    const QString& email = *command.email;
    checkNewUser(storage, companyId, email);
    const QString password = readPassword(passwordChoice(command));
    // Hashed before the transaction opens, so neither the typing nor the hashing holds it open.
    const PasswordHash hash = hashPassword(password);
    std::int64_t id = 0;
    storage.inTransaction([&] {
        checkNewUser(storage, companyId, email);
        id = storage.addUser(companyId, *command.name, email, command.role, hash);
    });
    printLine(QString::number(id));
    // The password goes on a second line, after the id. It is shown for a generated password
    // alone, since a typed one or one from a file is already known to the caller.
    if (command.randomPassword) printLine(password);
}

void listUsers(const AdminCommand& command, ServerStorage& storage) {
    Listing listing{{"id", "company_id", "email", "name", "role", "status"}, {}};
    for (const UserAccount& account : storage.listUsers(command.companyId)) {
        const User& user = account.user;
        // The status is written as a word, so the table and the JSON form read the same.
        listing.rows.push_back({user.id, user.companyId, user.email, user.name, user.role,
                                account.disabled ? "disabled" : "active"});
    }
    printListing(listing, command.json);
}

QString endedSessions(int tokens) {
    return QStringLiteral("ended their sessions and %1 remember token(s)").arg(tokens);
}

// Serves both user disable and user enable. The address is the command's plain argument here, not
// its e-mail option as in addUser.
void setDisabled(const AdminCommand& command, ServerStorage& storage, bool disabled) {
    const QString& email = command.argument;
    // An empty result means there is no such user. Zero is a valid count, for a user without
    // remember tokens, so the optional is tested and not the number.
    const std::optional<int> tokens = storage.setUserDisabled(email, disabled);
    if (!tokens) throw AdminError(QStringLiteral("no user has the address %1").arg(email));
    // The ended sessions and tokens are mentioned for disabling alone.
    printLine(disabled ? QStringLiteral("Disabled %1; %2").arg(email, endedSessions(*tokens))
                       : QStringLiteral("Enabled %1").arg(email));
}

// Looks the user up first, so nobody types a password for an address that does not exist. The
// stored result is still tested afterwards, because the user may have gone while the password was
// being typed.
void setPassword(const AdminCommand& command, ServerStorage& storage) {
    const QString& email = command.argument;
    checkUserExists(storage, email);
    const QString password = readPassword(passwordChoice(command));
    const std::optional<int> tokens = storage.setPassword(email, hashPassword(password));
    if (!tokens) throw AdminError(QStringLiteral("no user has the address %1").arg(email));
    // A generated password is the whole output, one line that a script can capture; otherwise the
    // line tells what was ended.
    printLine(
        command.randomPassword
            ? password
            : QStringLiteral("Set the password of %1; %2").arg(email, endedSessions(*tokens)));
}

}  // namespace

void runUserCommand(const AdminCommand& command, ServerStorage& storage) {
    switch (command.action) {
        case AdminAction::userAdd:
            return addUser(command, storage);
        case AdminAction::userList:
            return listUsers(command, storage);
        case AdminAction::userDisable:
            return setDisabled(command, storage, true);
        case AdminAction::userEnable:
            return setDisabled(command, storage, false);
        // What remains here is userSetPassword. A new user action needs its own case above, or it
        // would be taken for a password change.
        default:
            return setPassword(command, storage);
    }
}

}  // namespace kestrin::devserver
