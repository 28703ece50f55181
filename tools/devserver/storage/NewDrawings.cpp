// File names keep to ASCII letters, digits and hyphens, so they need no encoding beyond what
// every client does and look the same in every shell listing of the files folder.
#include "storage/NewDrawings.h"

#include <QDateTime>

#include "storage/SecretTokens.h"
#include "storage/ServerStorage.h"

namespace kestrin::devserver {

namespace {

// Picks an unused file name for a new drawing, stores the content under it and then adds the
// record that points to it. The name joins a readable stem from fileStem with random hex and the
// extension of the kind. Storing comes before the record, so an exception while storing means no
// drawing is added.
constexpr int kNameLetters = 40;
constexpr int kRandomBytes = 6;

QString fileStem(const QString& drawingName) {
    QString stem;
    for (const QChar c : drawingName.toLower()) {
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
            (c >= QLatin1Char('0') && c <= QLatin1Char('9'))) {
            stem += c;
        } else if (!stem.isEmpty() && !stem.endsWith(QLatin1Char('-'))) {
            stem += QLatin1Char('-');
        }
        if (stem.size() >= kNameLetters) break;
    }
    while (stem.endsWith(QLatin1Char('-'))) stem.chop(1);
    // A name without any ASCII letter or digit leaves nothing, so a fixed word stands in.
    return stem.isEmpty() ? QStringLiteral("blueprint") : stem;
}

}  // namespace

QString newBlueprintFileName(ServerStorage& storage, const QString& drawingName,
                             BlueprintKind kind) {
    const QString stem = fileStem(drawingName);
    while (true) {
        const QString name =
            QStringLiteral("%1-%2.%3")
                .arg(stem, QString::fromLatin1(randomHex(kRandomBytes)), blueprintExtension(kind));
        // The random part changes with each round, while the stem stays the same.
        if (!storage.hasBlueprintFile(name)) return name;
    }
}

std::int64_t addDrawingWithFile(ServerStorage& storage, const NewDrawing& drawing,
                                QIODevice& content) {
    const QString fileName = newBlueprintFileName(storage, drawing.name, drawing.kind);
    storage.addBlueprintFile(fileName, content);
    DrawingRecord record;
    record.projectId = drawing.projectId;
    record.name = drawing.name.toStdString();
    // The record holds the path with its "files/" prefix, whereas the storage was given the bare
    // name.
    record.originalPath = (QStringLiteral("files/") + fileName).toStdString();
    record.updatedAt = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString();
    if (drawing.addedBy) {
        record.updatedBy = drawing.addedBy->id;
        record.updatedByName = drawing.addedBy->name;
    }
    return storage.addDrawing(record);
}

}  // namespace kestrin::devserver
