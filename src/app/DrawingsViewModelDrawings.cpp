// The operations on single drawings: opening (with its download), importing, and the saves
// on the phone and to the server.
#include <QCoroFuture>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>
#include <utility>
#include <variant>

#include "app/DrawingsViewModel.h"
#include "app/PickedFileImport.h"
#include "model/StoredMarkups.h"
#include "services/network/KestrinApiClient.h"
#include "services/storage/DeviceStorage.h"
#include "state/BlueprintFileNames.h"
#include "state/DashboardCards.h"
#include "state/DrawingList.h"
#include "state/OpeningRules.h"
#include "state/RevisionSync.h"
#include "state/SaveRecords.h"
#include "state/StatusTexts.h"
#include "state/SyncChanges.h"

namespace kestrin::app {
namespace {

using protocol::ClientError;

bool fileExists(const std::string& path) {
    return QFileInfo::exists(QString::fromStdString(path));
}

QString inFolder(const QString& folder, const std::string& name) {
    return folder + QLatin1Char('/') + QString::fromStdString(name);
}

// Saves refused as based on an old revision are merged and sent again this often in all.
constexpr int kUploadAttempts = 4;

// The drawing's markups (as saved on the device) merged with the server's current document.
state::CloudMerge mergeWithServer(const DrawingRecord& saved,
                                  const protocol::DrawingAnnotationAnswer& answer) {
    return state::mergeForCloudSave(saved, answer.annotationsData,
                                    storedMarkups(saved.annotationsData));
}

}  // namespace

QCoro::Task<> DrawingsViewModel::downloadAndOpenDrawing(DrawingRecord drawing) {
    RunningTask running(*this);
    const std::uint64_t request = ++openRequests_;
    if (!state::openingNeedsDownload(drawing, fileExists)) {
        setActiveDrawing(std::move(drawing));
        co_return;
    }
    // Already on its way: that download opens it for this request.
    if (const auto coming = downloads_.find(drawing.localId); coming != downloads_.end()) {
        coming->second.request = request;
        co_return;
    }
    setLoading(true);
    setStatusBannerMessage(state::status::downloadStarted(drawing.name));
    const QString destination = inFolder(api_.defaults().blueprintsDirectory(),
                                         state::downloadFileNameFor(drawing, clock_()));
    const auto cancel = std::make_shared<services::DownloadCancel>();
    downloads_[drawing.localId] = RunningDownload{request, cancel};
    emit downloadsChanged();

    // A list without documents left the markups on the server: they come first.
    std::optional<protocol::ApiResult<protocol::DrawingAnnotationAnswer>> document;
    if (state::documentLeftOnServer(drawing)) {
        document = co_await api_.fetchDrawingAnnotationFromServer(drawing.id);
    }
    protocol::ApiResult<std::monostate> result = std::monostate{};
    if (document && std::holds_alternative<ClientError>(*document)) {
        result = std::get<ClientError>(*document);
    } else {
        result = co_await api_.downloadBlueprintFile(QString::fromStdString(drawing.originalPath),
                                                     destination, cancel);
    }
    const auto ended = downloads_.extract(drawing.localId);
    const std::uint64_t answered = ended ? ended.mapped().request : request;
    emit downloadsChanged();
    if (cancel->cancelled()) {
        // Stopped after its last byte: nothing refers to the file.
        if (std::holds_alternative<std::monostate>(result)) QFile::remove(destination);
        report(state::status::downloadCancelled(drawing.name), false);
        setLoading(false);
        co_return;
    }
    if (const auto* error = std::get_if<ClientError>(&result)) {
        report(state::status::downloadFailed(drawing.name, error->message), true,
               StatusAudience::list, drawing);
        setLoading(false);
        co_return;
    }
    // The list may have changed while the file came (a save, a sync): the drawing as it
    // stands now gets the file.
    const auto row = state::positionInList(drawings(), drawing);
    DrawingRecord current = row ? drawings()[*row] : drawing;
    if (document && state::documentLeftOnServer(current)) {
        current.annotationsData =
            std::get<protocol::DrawingAnnotationAnswer>(*document).annotationsData;
    }
    DrawingRecord opened = state::downloadedRecord(current, destination.toStdString());
    updateDrawingInList(opened);
    // Opened only while no other drawing was asked for since and none is open: a download
    // that finishes late never takes the editor from the drawing the engineer works on.
    if (answered == openRequests_ && !activeDrawing_) setActiveDrawing(std::move(opened));
    setStatusBannerMessage(std::nullopt);
    setLoading(false);
}

bool DrawingsViewModel::isDownloading(const std::string& localId) const {
    return downloads_.count(localId) != 0;
}

void DrawingsViewModel::cancelDownload(const std::string& localId) {
    if (const auto running = downloads_.find(localId); running != downloads_.end()) {
        running->second.cancel->cancel();
    }
}

QCoro::Task<> DrawingsViewModel::retryDownload() {
    if (!failedDownload_) co_return;
    // The drawing as the list holds it now.
    const auto row = state::positionInList(drawings(), *failedDownload_);
    DrawingRecord drawing = row ? drawings()[*row] : *failedDownload_;
    co_await downloadAndOpenDrawing(std::move(drawing));
}

QCoro::Task<> DrawingsViewModel::importLocalBlueprint(QUrl from, std::int64_t projectId,
                                                      QString projectName) {
    co_await importBlueprint(std::move(from), projectId, std::move(projectName));
}

QCoro::Task<> DrawingsViewModel::importAndOpen(std::vector<QUrl> files) {
    RunningTask running(*this);
    const std::uint64_t request = openRequests_;
    const QString general = QString::fromLatin1(state::dashboard::kGeneralProject);
    std::optional<DrawingRecord> last;
    for (QUrl& file : files) {
        std::optional<DrawingRecord> imported =
            co_await importBlueprint(std::move(file), 0, general);
        if (imported) last = std::move(imported);
    }
    if (last && request == openRequests_ && !activeDrawing_) {
        co_await downloadAndOpenDrawing(std::move(*last));
    }
}

QCoro::Task<std::optional<DrawingRecord>> DrawingsViewModel::importBlueprint(QUrl from,
                                                                             std::int64_t projectId,
                                                                             QString projectName) {
    RunningTask running(*this);
    const QString source = pickedFilePath(from);
    const std::string pickedName = QFileInfo(source).fileName().toStdString();
    std::vector<std::string> listedIds;
    for (const DrawingRecord& listed : list_->records()) listedIds.push_back(listed.localId);
    const std::string fileName = state::pickedFileOwnName(pickedName);
    // Checking a large plan draws its first page: the list says what it waits for.
    setLoading(true);
    setStatusBannerMessage(state::status::importStarted(fileName));

    // Checked, named by its content and given a local id and a file of its own on a worker.
    QFuture<std::variant<ClaimedImport, std::string>> importing =
        QtConcurrent::run(importPickedFile, source, api_.defaults().blueprintsDirectory(), clock_(),
                          std::move(listedIds));
    std::variant<ClaimedImport, std::string> result = co_await importing;
    setLoading(false);
    if (const auto* refusal = std::get_if<std::string>(&result)) {
        report(state::status::importFailed(fileName, *refusal), true);
        co_return std::nullopt;
    }
    ClaimedImport claimed = std::get<ClaimedImport>(std::move(result));
    const DrawingRecord imported =
        state::importedRecord(std::move(claimed.localId), claimed.path.toStdString(), pickedName,
                              clock_(), projectId, projectName.toStdString());
    const std::string name = imported.name;
    list_->insertFront(imported);
    stores_.writeManifest(list_->records());
    listChanged();
    report(state::status::importSucceeded(name), false);
    co_return imported;
}

void DrawingsViewModel::saveAnnotationsToPhone(const DrawingRecord& drawing,
                                               const PageMap& allPagesAnnotations,
                                               std::optional<double> scaleRatio) {
    keepPhoneSave(state::phoneSavedRecord(drawing, allPagesAnnotations, scaleRatio), true);
}

void DrawingsViewModel::keepPhoneSave(const DrawingRecord& saved, bool announce) {
    updateDrawingInList(saved);
    if (activeDrawing_ && state::sameDrawing(*activeDrawing_, saved)) setActiveDrawing(saved);
    if (announce) report(state::status::savedOnDevice(), false);
}

QCoro::Task<> DrawingsViewModel::saveAnnotationsToCloud(DrawingRecord drawing,
                                                        PageMap allPagesAnnotations,
                                                        std::optional<double> scaleRatio) {
    DrawingRecord saved = state::phoneSavedRecord(drawing, allPagesAnnotations, scaleRatio);
    co_await saveToCloud(std::move(drawing), std::move(saved), scaleRatio);
}

QCoro::Task<> DrawingsViewModel::saveToCloud(DrawingRecord drawing, DrawingRecord saved,
                                             std::optional<double> scaleRatio) {
    RunningTask running(*this);
    // The phone copy exists before any network use.
    keepPhoneSave(saved, true);
    if (!state::cloudSaveAllowed(currentUser_, drawing)) {
        report(state::status::savedOnDeviceOnly(), false);
        co_return;
    }
    setLoading(true);
    const std::string server = serverName();
    const UploadOutcome outcome = co_await uploadDrawing(saved, scaleRatio, currentUser_->id);
    if (outcome.sessionEnded) {
        // Kept on the device; the sign-in screen asks to sign in, and the sync after it
        // uploads the drawing.
        setLoading(false);
        co_return;
    }
    if (outcome.sent) {
        report(state::status::cloudSaveSucceeded(outcome.preservedTeamItems, server,
                                                 outcome.removedByColleagues),
               false);
    } else {
        report(state::status::cloudSaveDeferred(outcome.error), true);
    }
    setLoading(false);
}

QCoro::Task<DrawingsViewModel::UploadOutcome> DrawingsViewModel::uploadDrawing(
    DrawingRecord saved, std::optional<double> scaleRatio, std::int64_t userId) {
    RunningTask running(*this);
    const std::uint64_t session = signOuts_;
    const auto sessionEnded = [&](const ClientError& error) {
        if (error != ClientError::sessionEnded()) return false;
        endSession(session);
        return true;
    };
    if (const auto error = co_await uploadNewPhotos(saved, scaleRatio);
        error && sessionEnded(*error))
        co_return UploadOutcome{.error = error->message, .sessionEnded = true};
    for (int attempt = 0; attempt < kUploadAttempts; ++attempt) {
        auto fetched = co_await api_.fetchDrawingAnnotationFromServer(saved.id);
        if (const auto* error = std::get_if<ClientError>(&fetched)) {
            if (sessionEnded(*error))
                co_return UploadOutcome{.error = error->message, .sessionEnded = true};
            // Without the server's current markups the merge cannot keep colleagues' work, and
            // a push would overwrite it on the server. The phone copy waits for the next try.
            co_return UploadOutcome{false, 0, error->message};
        }
        const protocol::DrawingAnnotationAnswer answer =
            std::get<protocol::DrawingAnnotationAnswer>(std::move(fetched));
        QFuture<state::CloudMerge> merging = QtConcurrent::run(mergeWithServer, saved, answer);
        const state::CloudMerge merge = co_await merging;

        auto sent = co_await api_.saveAnnotationToServer(
            saved.id, QString(), QString::fromStdString(merge.mergedDocument), scaleRatio, userId,
            answer.revision);
        if (const auto* error = std::get_if<ClientError>(&sent)) {
            // A colleague's save landed between the fetch and ours: merge with it and retry.
            if (*error == ClientError::saveConflict()) continue;
            if (sessionEnded(*error))
                co_return UploadOutcome{.error = error->message, .sessionEnded = true};
            co_return UploadOutcome{false, 0, error->message};
        }
        adoptCloudResult(saved, merge.mergedDocument, scaleRatio);
        co_return UploadOutcome{.sent = true,
                                .preservedTeamItems = merge.preservedTeamItems,
                                .error = {},
                                .removedByColleagues = merge.removedByColleagues};
    }
    co_return UploadOutcome{false, 0, std::string(state::status::keptChangingOnServer)};
}

void DrawingsViewModel::adoptCloudResult(const DrawingRecord& sent,
                                         const std::string& mergedDocument,
                                         std::optional<double> scaleRatio) {
    const auto row = state::positionInList(drawings(), sent);
    const DrawingRecord& current = row ? drawings()[*row] : sent;
    DrawingRecord adopted = state::recordAfterCloudSave(
        current, sent.annotationsData.value_or(std::string()), mergedDocument, scaleRatio);
    updateDrawingInList(adopted);
    if (activeDrawing_ && state::sameDrawing(*activeDrawing_, adopted)) {
        setActiveDrawing(std::move(adopted));
    }
}

}  // namespace kestrin::app
