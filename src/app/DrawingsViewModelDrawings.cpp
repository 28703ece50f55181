// The operations on single drawings: opening (with its download), importing, and the saves
// on the phone and to the server.
#include <QCoroFuture>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>
#include <utility>
#include <variant>

#include "app/DrawingsViewModel.h"
#include "app/PickedFileCopy.h"
#include "services/DeviceStorage.h"
#include "services/KestrinApiClient.h"
#include "state/BlueprintFileNames.h"
#include "state/OpeningRules.h"
#include "state/SaveRecords.h"
#include "state/StatusTexts.h"

namespace kestrin::app {
namespace {

using protocol::ClientError;

bool fileExists(const std::string& path) {
    return QFileInfo::exists(QString::fromStdString(path));
}

QString inFolder(const QString& folder, const std::string& name) {
    return folder + QLatin1Char('/') + QString::fromStdString(name);
}

}  // namespace

QCoro::Task<> DrawingsViewModel::downloadAndOpenDrawing(DrawingRecord drawing) {
    RunningTask running(*this);
    if (!state::openingNeedsDownload(drawing, fileExists)) {
        setActiveDrawing(std::move(drawing));
        co_return;
    }
    setLoading(true);
    setStatusBannerMessage(state::status::downloadStarted(drawing.name));
    const QString destination =
        inFolder(api_.defaults().blueprintsDirectory(),
                 state::downloadFileName(drawing.id, drawing.originalPath, clock_()));

    auto result = co_await api_.downloadBlueprintFile(QString::fromStdString(drawing.originalPath),
                                                      destination);
    if (const auto* error = std::get_if<ClientError>(&result)) {
        setStatusBannerMessage(state::status::downloadFailed(error->message));
        setLoading(false);
        co_return;
    }
    DrawingRecord opened = state::downloadedRecord(drawing, destination.toStdString());
    updateDrawingInList(opened);
    setActiveDrawing(std::move(opened));
    setStatusBannerMessage(std::nullopt);
    setLoading(false);
}

QCoro::Task<> DrawingsViewModel::importLocalBlueprint(QUrl from, std::int64_t projectId,
                                                      QString projectName) {
    RunningTask running(*this);
    const QString source = pickedFilePath(from);
    const std::string pickedName = QFileInfo(source).fileName().toStdString();
    const QString destination = inFolder(api_.defaults().blueprintsDirectory(),
                                         state::importFileName(pickedName, clock_()));

    QFuture<std::optional<QString>> copying =
        QtConcurrent::run(copyPickedFile, source, destination);
    const std::optional<QString> error = co_await copying;
    if (error) {
        setStatusBannerMessage(state::status::importFailed(error->toStdString()));
        co_return;
    }
    DrawingRecord imported = state::importedRecord(destination.toStdString(), pickedName, clock_(),
                                                   projectId, projectName.toStdString());
    const std::string name = imported.name;
    // In front without looking for an existing entry: two imports in one second are two
    // drawings.
    list_->insertFront(std::move(imported));
    stores_.writeManifest(list_->records());
    listChanged();
    setStatusBannerMessage(state::status::importSucceeded(name));
}

void DrawingsViewModel::saveAnnotationsToPhone(const DrawingRecord& drawing,
                                               const PageMap& allPagesAnnotations,
                                               std::optional<double> scaleRatio) {
    DrawingRecord saved = state::phoneSavedRecord(drawing, allPagesAnnotations, scaleRatio);
    updateDrawingInList(saved);
    setActiveDrawing(std::move(saved));
    setStatusBannerMessage(std::string(state::status::savedOnPhone));
}

QCoro::Task<> DrawingsViewModel::saveAnnotationsToCloud(DrawingRecord drawing,
                                                        PageMap allPagesAnnotations,
                                                        std::optional<double> scaleRatio) {
    RunningTask running(*this);
    // The phone copy exists before any network use.
    saveAnnotationsToPhone(drawing, allPagesAnnotations, scaleRatio);
    if (!state::cloudSaveAllowed(currentUser_, drawing)) {
        setStatusBannerMessage(std::string(state::status::savedOnPhoneOnly));
        co_return;
    }
    setLoading(true);
    const std::int64_t userId = currentUser_->id;

    auto fetched = co_await api_.fetchDrawingAnnotationFromServer(drawing.id);
    if (const auto* error = std::get_if<ClientError>(&fetched)) {
        // Without the server's current markups the merge cannot keep colleagues' work, and a
        // push would overwrite it on the server. The phone copy waits for the next try.
        setStatusBannerMessage(state::status::cloudSaveDeferred(error->message));
        setLoading(false);
        co_return;
    }
    const std::optional<std::string> serverDocument =
        std::get<protocol::DrawingAnnotationAnswer>(fetched).annotationsData;
    QFuture<state::CloudMerge> merging =
        QtConcurrent::run(state::mergeForCloudSave, drawing, serverDocument, allPagesAnnotations);
    const state::CloudMerge merge = co_await merging;

    auto sent = co_await api_.saveAnnotationToServer(
        drawing.id, QString(), QString::fromStdString(merge.mergedDocument), scaleRatio, userId);
    if (const auto* error = std::get_if<ClientError>(&sent)) {
        setStatusBannerMessage(state::status::cloudSaveDeferred(error->message));
        setLoading(false);
        co_return;
    }
    DrawingRecord synced = state::cloudSyncedRecord(drawing, merge.mergedDocument, scaleRatio);
    updateDrawingInList(synced);
    setActiveDrawing(std::move(synced));
    setStatusBannerMessage(state::status::cloudSaveSucceeded(
        merge.preservedTeamItems, defaults_.serviceHostName.toStdString()));
    setLoading(false);
}

}  // namespace kestrin::app
