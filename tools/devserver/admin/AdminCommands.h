// The administration commands of kestrin-devserver (AdminCommandLine.h lists them): run on the
// storage of --data DIR [--database URL], each in one transaction, so a refusal leaves nothing
// half made. One file per family of commands: companies, users, projects, drawings.
#pragma once

#include <QStringList>

namespace kestrin::devserver {

class ServerStorage;
struct AdminCommand;

// Reads and runs the command line; the exit status: 0 when done, 1 with one line on standard
// error otherwise.
int runAdminCommandLine(const QStringList& arguments);

// The families. Each prints its result and throws AdminError (or DatabaseError) to refuse.
void runCompanyCommand(const AdminCommand& command, ServerStorage& storage);
void runUserCommand(const AdminCommand& command, ServerStorage& storage);
void runProjectCommand(const AdminCommand& command, ServerStorage& storage);
void runDrawingCommand(const AdminCommand& command, ServerStorage& storage);

}  // namespace kestrin::devserver
