#include "storage/NewRevisions.h"

#include <QDateTime>
#include <algorithm>

#include "storage/NewDrawings.h"
#include "storage/ServerStorage.h"

namespace kestrin::devserver {

namespace {

// 0 → "A", 25 → "Z", 26 → "AA", as spreadsheets name their columns.
QString lettersOf(std::size_t index) {
    QString label;
    std::size_t n = index + 1;
    while (n > 0) {
        label.prepend(QChar(u'A' + static_cast<char16_t>((n - 1) % 26)));
        n = (n - 1) / 26;
    }
    return label;
}

bool taken(const std::vector<BlueprintRevision>& issued, const QString& label) {
    return std::any_of(issued.begin(), issued.end(), [&](const BlueprintRevision& revision) {
        return revision.label.compare(label, Qt::CaseInsensitive) == 0;
    });
}

}  // namespace

QString nextRevisionLabel(const std::vector<BlueprintRevision>& issued) {
    for (std::size_t index = issued.size();; ++index) {
        const QString label = lettersOf(index);
        if (!taken(issued, label)) return label;
    }
}

QString revisionLabelFor(ServerStorage& storage, const NewRevision& revision) {
    const auto issued = storage.blueprintRevisions(revision.drawingId, revision.companyId);
    if (!issued) {
        throw RevisionRefusal("no drawing in the lists has the id " +
                              std::to_string(revision.drawingId));
    }
    if (!revision.label) return nextRevisionLabel(*issued);
    if (taken(*issued, *revision.label)) {
        throw RevisionRefusal("the drawing already has a revision " +
                              revision.label->toStdString());
    }
    return *revision.label;
}

QString issueRevisionWithFile(ServerStorage& storage, const NewRevision& revision,
                              QIODevice& content) {
    const QString label = revisionLabelFor(storage, revision);
    const QString fileName = newBlueprintFileName(
        storage, QStringLiteral("drawing %1 rev %2").arg(revision.drawingId).arg(label),
        revision.kind);
    storage.addBlueprintFile(fileName, content);
    BlueprintRevision issued;
    issued.label = label;
    issued.originalPath = QStringLiteral("files/") + fileName;
    issued.issuedAt = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    if (revision.issuedBy) {
        issued.issuedBy = revision.issuedBy->id;
        issued.issuedByName = QString::fromStdString(revision.issuedBy->name);
    }
    storage.addBlueprintRevision(revision.drawingId, issued);
    return label;
}

}  // namespace kestrin::devserver
