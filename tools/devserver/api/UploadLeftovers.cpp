#include "api/UploadLeftovers.h"

#include <QCoreApplication>
#include <QDir>
#include <cerrno>
#include <csignal>

namespace kestrin::devserver {
namespace {

constexpr char kPrefix[] = "upload-";

// Whether the process with that id runs (or exists but is not ours to signal).
bool processRuns(qint64 pid) {
    if (pid <= 0) return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// The receiving process of an upload body's file name; 0 for the older names without one.
qint64 receiverOf(const QString& name) {
    const QString rest = name.mid(int(sizeof(kPrefix)) - 1);
    const qsizetype dash = rest.indexOf(QLatin1Char('-'));
    if (dash <= 0) return 0;
    bool ok = false;
    const qint64 pid = rest.left(dash).toLongLong(&ok);
    return ok ? pid : 0;
}

}  // namespace

QString uploadFileTemplate(const QString& uploadsDir) {
    return QDir(uploadsDir)
        .filePath(QLatin1String(kPrefix) + QString::number(QCoreApplication::applicationPid()) +
                  QStringLiteral("-XXXXXX"));
}

int removeLeftoverUploads(const QString& uploadsDir) {
    QDir folder(uploadsDir);
    int removed = 0;
    for (const QString& name :
         folder.entryList({QLatin1String(kPrefix) + QLatin1Char('*')}, QDir::Files)) {
        if (processRuns(receiverOf(name))) continue;
        if (folder.remove(name)) ++removed;
    }
    return removed;
}

}  // namespace kestrin::devserver
