/*
 * Brings a picked file into the blueprints folder: checks its content, claims an id and file,
 * copies the bytes over the empty claim, then checks the copy. Content that is not recognised is
 * refused before the claim, so it leaves nothing in the folder. A failure after the claim removes
 * the claimed file.
 */
#include "app/PickedFileImport.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <optional>

#include "services/WholeWrite.h"
#include "services/pdf/BlueprintCheck.h"
#include "state/StatusTexts.h"

namespace kestrin::app {
namespace {

// Copies what is left of `in` into `destination`; the error's message, or none.
std::optional<QString> copyInto(QFile& in, const QString& destination) {
    // QSaveFile writes to a temporary file, so an early return here leaves the destination as it
    // was.
    QSaveFile out(destination);
    if (!out.open(QIODevice::WriteOnly)) return out.errorString();
    constexpr qint64 chunk = 1 << 20;
    while (!in.atEnd()) {
        const QByteArray bytes = in.read(chunk);
        // An empty read alone does not tell an error from the end of the file, hence the check of
        // error().
        if (bytes.isEmpty() && in.error() != QFileDevice::NoError) return in.errorString();
        if (out.write(bytes) != bytes.size()) return out.errorString();
    }
    if (!services::commitWhole(out)) return out.errorString();
    return std::nullopt;
}

}  // namespace

QString pickedFilePath(const QUrl& picked) {
    return picked.isLocalFile() ? picked.toLocalFile() : picked.toString();
}

std::variant<ClaimedImport, std::string> importPickedFile(
    const QString& source, const QString& folder, std::int64_t secondsSince1970,
    const std::vector<std::string>& takenLocalIds) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) return in.errorString().toStdString();
    const QString pickedName = QFileInfo(source).fileName();
    const std::optional<std::string> content = services::blueprintContentExtension(in, pickedName);
    if (!content) {
        return std::string(importRefusalText(state::status::ImportRefusal::notPdfOrImage));
    }
    auto claim = claimImportFile(folder, secondsSince1970, pickedName.toStdString(), *content,
                                 takenLocalIds);
    if (const QString* error = std::get_if<QString>(&claim)) return error->toStdString();
    ClaimedImport claimed = std::get<ClaimedImport>(std::move(claim));

    std::optional<std::string> failure;
    // Copying starts at the current position of `in`, so the content check above has to leave it
    // at the start.
    if (const std::optional<QString> error = copyInto(in, claimed.path)) {
        failure = error->toStdString();
    } else if (const auto refusal = services::blueprintRefusal(claimed.path)) {
        failure = std::string(importRefusalText(*refusal));
    }
    if (failure) {
        // Removing the file also frees its id for a later claim.
        QFile::remove(claimed.path);
        return std::move(*failure);
    }
    return claimed;
}

}  // namespace kestrin::app
