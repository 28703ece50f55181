/*
 * Turns a picked URL into a path that can be opened and copies the file piece by piece, so memory
 * use stays near one chunk however large the plan is.
 */
#include "app/PickedFileCopy.h"
#include "services/WholeWrite.h"

#include <QFile>
#include <QSaveFile>

namespace kestrin::app {

QString pickedFilePath(const QUrl& picked) {
    return picked.isLocalFile() ? picked.toLocalFile() : picked.toString();
}

std::optional<QString> copyPickedFile(QString source, QString destination) {
    QFile existing(destination);
    if (existing.exists() && !existing.remove()) return existing.errorString();

    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) return in.errorString();
    QSaveFile out(destination);
    // A return before the commit leaves no partial file, because QSaveFile discards uncommitted
    // data when destroyed.
    if (!out.open(QIODevice::WriteOnly)) return out.errorString();
    constexpr qint64 chunk = 1 << 20;
    while (!in.atEnd()) {
        const QByteArray bytes = in.read(chunk);
        // An empty read counts as a failure only when the device reports an error.
        if (bytes.isEmpty() && in.error() != QFileDevice::NoError) return in.errorString();
        if (out.write(bytes) != bytes.size()) return out.errorString();
    }
    if (!services::commitWhole(out)) return out.errorString();
    return std::nullopt;
}

}  // namespace kestrin::app
