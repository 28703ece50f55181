// drawing add, list, remove, and import. Files are checked by their content before the
// transaction begins, so it stays short; a folder with one unusable blueprint adds nothing.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "admin/AdminCommandLine.h"
#include "admin/AdminCommands.h"
#include "admin/AdminOutput.h"
#include "storage/BlueprintCheck.h"
#include "storage/BlueprintFiles.h"
#include "storage/NewDrawings.h"
#include "storage/NewRevisions.h"
#include "storage/ServerStorage.h"

namespace kestrin::devserver {

namespace {

// The names of the files import takes from a folder; their content still decides.
const QStringList kBlueprintSuffixes{"pdf", "png", "jpg", "jpeg"};

// Throws instead of returning a flag, so inside a transaction body a missing project also abandons
// the transaction.
void requireProject(ServerStorage& storage, std::int64_t projectId) {
    if (!storage.projectById(projectId)) {
        throw AdminError(QStringLiteral("no project has the id %1").arg(projectId));
    }
}

// checkBlueprintFile gives either a CheckedBlueprint or the text of a refusal. The refusal is
// worded to follow the path, so the two are joined into one sentence for the AdminError.
CheckedBlueprint checkedBlueprint(const QString& path) {
    const auto checked = checkBlueprintFile(path);
    if (const auto* refusal = std::get_if<QString>(&checked)) {
        throw AdminError(QStringLiteral("%1 %2").arg(path, *refusal));
    }
    return std::get<CheckedBlueprint>(checked);
}

// The drawing's name a file gives: its name without the extension.
QString nameOfFile(const QString& path) {
    const QFileInfo file(path);
    // Cuts at the last dot: "plan.v2.pdf" gives "plan.v2". A file called ".pdf" has nothing before
    // its dot, so the whole file name is used and the drawing's name is not empty.
    const QString name = file.completeBaseName().trimmed();
    return name.isEmpty() ? file.fileName() : name;
}

// A file checked and ready to become a drawing.
struct Blueprint {
    // Kept because addBlueprint opens the file again to store it; the content itself is not held
    // in memory here.
    QString path;
    QString name;
    CheckedBlueprint checked;
    // Together with the name, this tells importFolder whether the project already has the drawing.
    QByteArray sha256;
};

// Does the work on a file that needs no storage: the content check first, then the digest. Both
// throw AdminError, so a Blueprint that is returned has all its fields filled.
Blueprint blueprintAt(const QString& path, const QString& name) {
    Blueprint out{path, name, checkedBlueprint(path), {}};
    const std::optional<QByteArray> sha256 = fileSha256(path);
    if (!sha256) throw AdminError(QStringLiteral("%1 cannot be read").arg(path));
    out.sha256 = *sha256;
    return out;
}

// Expects to run inside the caller's transaction, after requireProject. The file is opened here
// and not earlier, so an import holds one file open at a time however many blueprints it has
// gathered.
std::int64_t addBlueprint(ServerStorage& storage, std::int64_t projectId,
                          const Blueprint& blueprint) {
    QFile file(blueprint.path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw AdminError(
            QStringLiteral("%1 cannot be read (%2)").arg(blueprint.path, file.errorString()));
    }
    return addDrawingWithFile(
        storage, NewDrawing{projectId, blueprint.name, blueprint.checked.kind, std::nullopt}, file);
}

// The project is looked up twice on purpose. The first look refuses a wrong id before the file is
// read; the second, inside the transaction, covers a project that went away while the file was
// being checked.
void addDrawing(const AdminCommand& command, ServerStorage& storage) {
    const std::int64_t projectId = *command.projectId;
    requireProject(storage, projectId);
    // A name given on the command line wins; otherwise the file's own name is used.
    const Blueprint blueprint =
        blueprintAt(command.argument, command.name.value_or(nameOfFile(command.argument)));
    std::int64_t id = 0;
    storage.inTransaction([&] {
        requireProject(storage, projectId);
        id = addBlueprint(storage, projectId, blueprint);
    });
    // Printed after inTransaction has returned, so a script never receives the id of a drawing
    // whose transaction threw.
    printLine(QString::number(id));
}

// Works in two passes: first every matching file is checked and hashed into a list, then one
// transaction adds those the project lacks. Running the same import again therefore skips what is
// already there and adds the rest.
void importFolder(const AdminCommand& command, ServerStorage& storage) {
    const std::int64_t projectId = *command.projectId;
    requireProject(storage, projectId);
    const QDir folder(command.argument);
    if (!QFileInfo(command.argument).isDir()) {
        throw AdminError(QStringLiteral("%1 is not a folder").arg(command.argument));
    }
    std::vector<Blueprint> blueprints;
    // Takes the files directly in the folder, not those in subfolders, and goes through them by
    // name with letter case ignored, which is also the order they are added in.
    for (const QFileInfo& file : folder.entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        // The suffix is lowered first, so "PLAN.PDF" is taken as well. Other files are passed over
        // silently, while a file with a matching suffix and unusable content stops the import.
        if (!kBlueprintSuffixes.contains(file.suffix().toLower())) continue;
        const QString path = folder.filePath(file.fileName());
        blueprints.push_back(blueprintAt(path, nameOfFile(path)));
    }
    // An empty result is a refusal and not "Added 0", so a wrong folder does not look like a
    // finished import.
    if (blueprints.empty()) {
        throw AdminError(QStringLiteral("%1 holds no PDF, PNG or JPEG file").arg(command.argument));
    }
    int added = 0;
    int skipped = 0;
    storage.inTransaction([&] {
        requireProject(storage, projectId);
        // Reset inside the body, so the counts start from zero whenever the body runs and cannot
        // carry over from an earlier run.
        added = skipped = 0;
        for (const Blueprint& blueprint : blueprints) {
            // Name and content must both match. A changed file under an old name is added as a new
            // drawing, and so is the same content under another name.
            if (storage.projectHasDrawing(projectId, blueprint.name, blueprint.sha256)) {
                ++skipped;
            } else {
                addBlueprint(storage, projectId, blueprint);
                ++added;
            }
        }
    });
    printLine(QStringLiteral("Added %1 drawing%2 to project %3; skipped %4 already present")
                  .arg(added)
                  .arg(added == 1 ? QString() : QStringLiteral("s"))
                  .arg(projectId)
                  .arg(skipped));
}

// Passes the project option on as it was given, set or not. The revision comes from the
// StoredDrawing around the record, because it is not part of the record's own fields.
void listDrawings(const AdminCommand& command, ServerStorage& storage) {
    Listing listing{{"id", "project_id", "name", "original_path", "revision"}, {}};
    for (const StoredDrawing& drawing : storage.listDrawings(command.projectId)) {
        const DrawingRecord& record = drawing.record;
        listing.rows.push_back(
            {record.id, record.projectId, record.name, record.originalPath, drawing.revision});
    }
    printListing(listing, command.json);
}

void removeDrawing(const AdminCommand& command, ServerStorage& storage) {
    const std::int64_t id = *command.id;
    // A false result means that no listed drawing had this id, and it becomes a refusal. The time
    // of removal is given in UTC as ISO text.
    if (!storage.removeDrawing(id, QDateTime::currentDateTimeUtc().toString(Qt::ISODate))) {
        throw AdminError(QStringLiteral("no drawing in the lists has the id %1").arg(id));
    }
    printLine(QStringLiteral("Removed drawing %1 from its project's lists").arg(id));
}

// Checked like drawing add: the drawing and the label first, then the file's content, and the
// drawing and label again in the transaction that stores the file.
void reviseDrawing(const AdminCommand& command, ServerStorage& storage) {
    // The kind is a placeholder until the file's content has been checked below.
    NewRevision revision{*command.id, command.label, BlueprintKind::pdf, std::nullopt,
                         std::nullopt};
    try {
        // Called for its refusal alone: it throws when the drawing or label cannot be used, before
        // time is spent on the file. The label that is printed comes from issueRevisionWithFile.
        revisionLabelFor(storage, revision);
        revision.kind = checkedBlueprint(command.argument).kind;
        QString label;
        storage.inTransaction([&] {
            QFile file(command.argument);
            if (!file.open(QIODevice::ReadOnly)) {
                throw AdminError(QStringLiteral("%1 cannot be read (%2)")
                                     .arg(command.argument, file.errorString()));
            }
            label = issueRevisionWithFile(storage, revision, file);
        });
        printLine(label);
    } catch (const RevisionRefusal& refusal) {
        // Turned into an AdminError, so callers meet the refusal type that runDrawingCommand
        // promises, whichever of the two label checks threw.
        throw AdminError(QString::fromStdString(refusal.what()));
    }
}

}  // namespace

void runDrawingCommand(const AdminCommand& command, ServerStorage& storage) {
    switch (command.action) {
        case AdminAction::drawingAdd:
            return addDrawing(command, storage);
        case AdminAction::drawingList:
            return listDrawings(command, storage);
        case AdminAction::drawingRemove:
            return removeDrawing(command, storage);
        case AdminAction::drawingRevise:
            return reviseDrawing(command, storage);
        // Import is what remains of the actions runCommand sends here. A new drawing action needs
        // its own case above, or it would run as an import.
        default:
            return importFolder(command, storage);
    }
}

}  // namespace kestrin::devserver
