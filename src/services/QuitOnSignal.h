// Ends the event loop cleanly on SIGTERM and SIGINT, so what the process holds is written
// out and open work is finished instead of the process dying mid-write.
#pragma once

class QCoreApplication;

namespace kestrin::services {

// Installs the handlers once; returns false when the signal pipe cannot be made.
bool quitOnTerminationSignals(QCoreApplication& app);

}  // namespace kestrin::services
