/*
 * Finds a free local id and reserves it by creating an empty file under its name. The mutex, then
 * the lock file, are held from the search to the creation, so two imports cannot settle on one id.
 * Once both are released, the file itself keeps the id taken, since idTaken finds it on the next
 * search.
 */
#include "app/ImportFileClaim.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QMutex>
#include <QMutexLocker>
#include <algorithm>

#include "state/BlueprintFileNames.h"

namespace kestrin::app {
namespace {

// QLockFile keeps processes apart; threads of this one wait here first.
QMutex claims;

bool idTaken(const QDir& folder, const std::string& localId,
             const std::vector<std::string>& takenLocalIds) {
    if (std::find(takenLocalIds.begin(), takenLocalIds.end(), localId) != takenLocalIds.end()) {
        return true;
    }
    // The underscore ends the id: "A1_*" matches A1_plan.pdf but not A12_plan.pdf.
    const QString prefix = QString::fromStdString(localId) + QLatin1Char('_');
    return !folder.entryList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden).isEmpty();
}

}  // namespace

std::variant<ClaimedImport, QString> claimImportFile(
    const QString& folder, std::int64_t secondsSince1970, const std::string& pickedName,
    const std::string& contentExtension, const std::vector<std::string>& takenLocalIds) {
    QMutexLocker inProcess(&claims);
    const QDir dir(folder);
    QLockFile others(dir.filePath(QStringLiteral(".import.lock")));
    if (!others.lock()) return QStringLiteral("The blueprints folder cannot be locked.");
    for (int attempt = 1;; ++attempt) {
        std::string localId = state::importLocalId(secondsSince1970, attempt);
        if (idTaken(dir, localId, takenLocalIds)) continue;
        const QString path = dir.filePath(
            QString::fromStdString(state::importFileName(localId, pickedName, contentExtension)));
        QFile file(path);
        // NewOnly makes the open fail on an existing file instead of truncating it.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return file.errorString();
        return ClaimedImport{std::move(localId), path};
    }
}

}  // namespace kestrin::app
