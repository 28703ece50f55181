// The memory of a server process the benchmarks started, read from /proc.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace kestrin::bench {

// A line of the process's /proc status, in MiB: "VmRSS" (resident now) or "VmHWM" (its peak).
inline double memoryMiB(qint64 pid, const char* field) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (!line.startsWith(field)) continue;
        return line.mid(line.indexOf(':') + 1).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

}  // namespace kestrin::bench
