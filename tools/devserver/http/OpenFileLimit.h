// The process's limit of open files, which bounds the connections it can hold.
#pragma once

namespace kestrin::devserver {

// Files kept free of connections: the database, blueprint files being sent, uploads, logs.
inline constexpr int kReservedFiles = 64;

// Raises the soft limit of open files to the hard one (systemd's LimitNOFILE, or the shell's
// ulimit -Hn) and returns the soft limit in force.
int raiseOpenFileLimit();

}  // namespace kestrin::devserver
