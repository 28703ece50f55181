// The list's actions on one drawing besides opening it: adding an import to a company
// project, renaming and deleting an import, and removing a downloaded drawing from the device.
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <utility>
#include <variant>

#include "app/DrawingsViewModel.h"
#include "protocol/DrawingUpload.h"
#include "services/network/KestrinApiClient.h"
#include "services/pdf/BlueprintThumbnail.h"
#include "services/storage/DeviceStorage.h"
#include "state/DrawingActionTexts.h"
#include "state/DrawingActions.h"
#include "state/DrawingList.h"
#include "state/SessionRules.h"

namespace kestrin::app {
namespace {

using protocol::ClientError;

// An id that is not in the loaded projects still gets a usable label, so the messages have
// something to name: id 42 without a match gives "project 42".
std::string projectNameFor(const std::vector<Project>& projects, std::int64_t projectId) {
    const auto found = std::find_if(projects.begin(), projects.end(),
                                    [&](const Project& p) { return p.id == projectId; });
    return found != projects.end() ? found->name : "project " + std::to_string(projectId);
}

// Removes a blueprint file of the device's blueprints folder and its card picture; the reason
// when the file stays. A file elsewhere is not the app's copy, and stays.
std::optional<std::string> removeBlueprintFile(const QString& path, const QString& folder,
                                               const QString& pictures) {
    const QFileInfo info(path);
    // A file that is already gone counts as removed, so the caller goes on and updates the list.
    if (!info.exists()) return std::nullopt;
    // Canonical paths resolve links and "..", so two spellings of one folder compare equal. The
    // result is empty when the folder does not exist, which must not pass as a match. Only files
    // directly in the folder qualify; one in a subfolder stays.
    const QString ownFolder = QFileInfo(folder).canonicalFilePath();
    if (ownFolder.isEmpty() || info.canonicalPath() != ownFolder) return std::nullopt;
    const std::optional<QString> picture = services::keptBlueprintThumbnail(path, pictures);
    QFile file(path);
    // The picture goes only after the file did, so a failed removal leaves the card its picture.
    if (!file.remove()) return file.errorString().toStdString();
    if (picture) QFile::remove(*picture);
    return std::nullopt;
}

}  // namespace

// Hands out a copy, because callers keep it across a co_await, during which the list may change
// and a reference into it could dangle.
std::optional<DrawingRecord> DrawingsViewModel::listedDrawing(const std::string& localId) const {
    const auto& records = list_->records();
    const auto found = std::find_if(records.begin(), records.end(),
                                    [&](const DrawingRecord& d) { return d.localId == localId; });
    if (found == records.end()) return std::nullopt;
    return *found;
}

// Puts one record in the place of another and drops other rows that are the same drawing as the
// new one, so it is listed once. When the replaced record is no longer listed, the new one goes to
// the front.
void DrawingsViewModel::replaceInList(const DrawingRecord& replaced, const DrawingRecord& now) {
    std::optional<std::size_t> row = state::positionInList(list_->records(), replaced);
    // Walks from the end, so removing a row does not shift the rows still to be visited.
    for (std::size_t i = list_->records().size(); i-- > 0;) {
        if (row && i == *row) continue;
        if (!state::sameDrawing(list_->records()[i], now)) continue;
        list_->remove(i);
        // A removal above the kept row moves that row up by one: with the kept row at 3 and a
        // duplicate at 1, the replacement below must go to 2.
        if (row && i < *row) --*row;
    }
    if (row) {
        list_->replace(*row, now);
    } else {
        list_->insertFront(now);
    }
    stores_.writeManifest(list_->records());
    listChanged();
}

void DrawingsViewModel::removeFromList(const DrawingRecord& removed) {
    const std::optional<std::size_t> row = state::positionInList(list_->records(), removed);
    if (!row) return;
    list_->remove(*row);
    stores_.writeManifest(list_->records());
    listChanged();
}

bool DrawingsViewModel::isUploading(const std::string& localId) const {
    return uploads_.count(localId) != 0;
}

// Both numbers are 0 without a running upload, and the total can also be 0 for an empty file, so
// check it before dividing.
std::pair<std::int64_t, std::int64_t> DrawingsViewModel::uploadProgress(
    const std::string& localId) const {
    const auto found = uploads_.find(localId);
    if (found == uploads_.end()) return {0, 0};
    return {found->second.sent, found->second.total};
}

// Only asks the transfer to stop. The entry stays in uploads_ until addToProject resumes, erases
// it and reports the cancellation.
void DrawingsViewModel::cancelUpload(const std::string& localId) {
    if (const auto running = uploads_.find(localId); running != uploads_.end()) {
        running->second.cancel->cancel();
    }
}

// The id is taken by value because the coroutine outlives the caller's string once it suspends.
QCoro::Task<> DrawingsViewModel::addToProject(std::string localId, std::int64_t projectId) {
    RunningTask running(*this);
    const std::optional<DrawingRecord> import = listedDrawing(localId);
    if (!import || !state::isImport(*import) || isUploading(localId)) co_return;
    const std::string name = import->name;
    const std::string project = projectNameFor(projects_, projectId);
    if (!state::isServerUser(currentUser_)) {
        report(state::status::addToProjectFailed(name, project, "Sign in to the server first."),
               true);
        co_return;
    }
    const std::int64_t userId = currentUser_->id;
    // Taken before the wait, so endSession is told which session the request began in, not the one
    // current when the answer comes.
    const std::uint64_t session = signOuts_;

    const auto cancel = std::make_shared<services::DownloadCancel>();
    const QString file = QString::fromStdString(*import->localFilePath);
    // Entered before the first co_await, so a second addToProject or a deleteImport for the same
    // drawing is turned away while the file is being sent.
    uploads_[localId] = RunningUpload{cancel, 0, QFileInfo(file).size()};
    emit uploadsChanged();
    setLoading(true);
    setStatusBannerMessage(state::status::addToProjectStarted(name, project));
    const auto progress = [this, localId](std::int64_t sent, std::int64_t total) {
        // Looked up on each call, so a late report after the entry was erased does nothing.
        const auto upload = uploads_.find(localId);
        if (upload == uploads_.end() || total <= 0) return;
        // Signals only when the whole percentage changes. With a total of 2,000,000, going from
        // 10,000 to 19,999 stays at 0 and is silent; reaching 20,000 gives 1 and signals. The
        // lower bound of 1 avoids dividing by a stored total of 0.
        const bool shownChanges =
            sent * 100 / total !=
            upload->second.sent * 100 / std::max<std::int64_t>(1, upload->second.total);
        upload->second.sent = sent;
        upload->second.total = total;
        if (shownChanges) emit uploadsChanged();
    };
    auto result = co_await api_.uploadDrawing(file, projectId, QString::fromStdString(name),
                                              progress, cancel);
    // Cleared before the result is examined, so no outcome below leaves the drawing marked as
    // uploading.
    uploads_.erase(localId);
    emit uploadsChanged();
    setLoading(false);
    if (const auto* error = std::get_if<ClientError>(&result)) {
        // A cancellation arrives as an error too, so it is told apart first and not reported as a
        // failure.
        if (*error == protocol::uploadCancelled()) {
            report(state::status::addToProjectCancelled(name, project), false);
        } else if (*error == ClientError::sessionEnded()) {
            endSession(session);
        } else {
            report(state::status::addToProjectFailed(name, project, error->message), true);
        }
        co_return;
    }

    // The import as it stands now (a save may have landed meanwhile) becomes the server's
    // drawing, on the device and in the manifest, before its markups go up: whatever happens
    // next, they are kept, and a sync uploads them.
    const DrawingRecord current = listedDrawing(localId).value_or(*import);
    const DrawingRecord added =
        state::addedToProjectRecord(current, std::get<DrawingRecord>(std::move(result)));
    // The first record finds the import's row; the second finds a row that a sync may already have
    // listed for the new server drawing.
    replaceInList(current, added);
    if (added.syncState == StorageSyncState::modifiedOffline) {
        setLoading(true);
        // On success uploadDrawing itself puts the merged record in the list, so nothing is stored
        // here.
        const UploadOutcome outcome = co_await uploadDrawing(added, added.scaleRatio, userId);
        setLoading(false);
        // uploadDrawing has already called endSession, so no further message follows.
        if (outcome.sessionEnded) co_return;
        if (!outcome.sent) {
            report(state::status::addedWithoutMarkups(name, project, outcome.error), true);
            co_return;
        }
    }
    report(state::status::addedToProject(name, project), false);
}

void DrawingsViewModel::renameImport(const std::string& localId, const std::string& name) {
    const std::optional<DrawingRecord> import = listedDrawing(localId);
    const std::optional<std::string> typed = state::drawingNameFromPrompt(name);
    if (!import || !state::isImport(*import) || !typed || *typed == import->name) return;
    DrawingRecord renamed = *import;
    renamed.name = *typed;
    updateDrawingInList(renamed);
    // The open drawing is a record of its own; without this the editor would keep the old name.
    if (activeDrawing_ && state::sameDrawing(*activeDrawing_, renamed)) setActiveDrawing(renamed);
    report(state::status::drawingRenamed(import->name, renamed.name), false);
}

QCoro::Task<> DrawingsViewModel::deleteImport(std::string localId) {
    RunningTask running(*this);
    const std::optional<DrawingRecord> import = listedDrawing(localId);
    if (!import || !state::isImport(*import) || isUploading(localId)) co_return;
    if (activeDrawing_ && state::sameDrawing(*activeDrawing_, *import)) {
        report(state::status::removalFailed(import->name, "it is open in the editor."), true);
        co_return;
    }
    // The file goes before the row: if it cannot be removed, the import stays listed and can be
    // deleted again later. An import whose file lies outside the blueprints folder loses its row
    // only.
    if (const auto reason = removeBlueprintFile(QString::fromStdString(*import->localFilePath),
                                                api_.defaults().blueprintsDirectory(),
                                                api_.defaults().paths().thumbnailsDirectory())) {
        report(state::status::removalFailed(import->name, *reason), true);
        co_return;
    }
    removeFromList(*import);
    report(state::status::importDeleted(import->name), false);
}

QCoro::Task<> DrawingsViewModel::removeFromDevice(std::string localId, bool uploadFirst) {
    RunningTask running(*this);
    std::optional<DrawingRecord> drawing = listedDrawing(localId);
    // Only drawings with a server id qualify; imports go through deleteImport.
    if (!drawing || drawing->id <= 0 || !drawing->isSavedOnPhone() || isDownloading(localId)) {
        co_return;
    }
    const std::string name = drawing->name;
    if (activeDrawing_ && state::sameDrawing(*activeDrawing_, *drawing)) {
        report(state::status::removalFailed(name, "it is open in the editor."), true);
        co_return;
    }
    // With uploadFirst false this step is skipped, even when the removal drops changes.
    if (uploadFirst && state::removingDropsChanges(*drawing)) {
        if (!state::isServerUser(currentUser_)) {
            report(state::status::removalFailed(name, "its changes need a sign-in to go up."),
                   true);
            co_return;
        }
        setLoading(true);
        const UploadOutcome outcome =
            co_await uploadDrawing(*drawing, drawing->scaleRatio, currentUser_->id);
        setLoading(false);
        if (outcome.sessionEnded) co_return;
        // A failed upload ends the removal, so the unsent changes stay on the device.
        if (!outcome.sent) {
            report(state::status::removalFailed(name, outcome.error), true);
            co_return;
        }
        // Read again because the upload updated the list; the copy from before the wait would
        // still count as changed.
        drawing = listedDrawing(localId);
        // Saved again, or gone, while its changes went up: it stays as it is.
        if (!drawing || state::removingDropsChanges(*drawing) || !drawing->isSavedOnPhone()) {
            report(state::status::removalFailed(name, "it changed meanwhile."), true);
            co_return;
        }
    }
    if (const auto reason = removeBlueprintFile(QString::fromStdString(*drawing->localFilePath),
                                                api_.defaults().blueprintsDirectory(),
                                                api_.defaults().paths().thumbnailsDirectory())) {
        report(state::status::removalFailed(name, *reason), true);
        co_return;
    }
    // Unlike a deleted import, the drawing keeps its row, now without a device file.
    updateDrawingInList(state::removedFromDeviceRecord(*drawing));
    report(state::status::removedFromDevice(name), false);
}

}  // namespace kestrin::app
