// Ends the event loop cleanly on SIGTERM and SIGINT, so the database is closed and open
// answers are finished instead of the process dying mid-write.
#pragma once

class QCoreApplication;

namespace kestrin::devserver {

// Installs the handlers once; returns false when the signal pipe cannot be made.
bool quitOnTerminationSignals(QCoreApplication& app);

}  // namespace kestrin::devserver
