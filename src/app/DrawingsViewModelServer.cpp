// The operations that talk to the server about the session: sign-in, the sync of the
// drawing list and the update check.
#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <utility>
#include <variant>

#include "app/DrawingsViewModel.h"
#include "app/SyncDocuments.h"
#include "protocol/ServerName.h"
#include "services/network/KestrinApiClient.h"
#include "services/storage/DeviceStorage.h"
#include "state/DrawingList.h"
#include "state/SessionRules.h"
#include "state/StatusTexts.h"
#include "state/SyncChanges.h"
#include "state/SyncMerge.h"
#include "state/UpdateCheck.h"

namespace kestrin::app {
namespace {

using protocol::ClientError;

state::SyncedList mergeServerDrawingsInto(const std::vector<DrawingRecord>& serverDrawings,
                                          const std::vector<std::int64_t>& removedIds,
                                          bool changesOnly,
                                          const std::vector<DrawingRecord>& phoneList) {
    return changesOnly ? state::syncedChanges(serverDrawings, removedIds, phoneList)
                       : state::syncedList(serverDrawings, phoneList);
}

// What the server lists after an answer of changes only: every drawing of the phone's list
// that the server knows and did not remove (ids only: that is what the uploads look at).
std::vector<DrawingRecord> listedAfterChanges(const std::vector<DrawingRecord>& drawings,
                                              const std::vector<std::int64_t>& removedIds) {
    std::vector<DrawingRecord> listed;
    for (const DrawingRecord& drawing : drawings) {
        if (drawing.id <= 0 ||
            std::find(removedIds.begin(), removedIds.end(), drawing.id) != removedIds.end()) {
            continue;
        }
        DrawingRecord id;
        id.id = drawing.id;
        listed.push_back(std::move(id));
    }
    return listed;
}

// How often a merge computed off the main thread is redone because the list changed while
// it ran, before the last attempt runs on the main thread where nothing can interleave.
constexpr int kBackgroundMergeAttempts = 3;

}  // namespace

std::string DrawingsViewModel::serverName() const {
    return protocol::serverName(api_.defaults().baseUrl().toStdString())
        .value_or(defaults_.serviceHostName.toStdString());
}

QCoro::Task<> DrawingsViewModel::login(QString serverUrl, QString email, QString password) {
    RunningTask running(*this);
    setLoading(true);
    setStatusBannerMessage(std::nullopt);
    // A sign-out just before must have forgotten its user and token before the client
    // stores the new ones.
    co_await tokenRemovalsDone();
    co_await stores_.flushed();
    api_.defaults().setBaseUrl(serverUrl);

    auto result = co_await api_.login(email, password);
    if (const auto* error = std::get_if<ClientError>(&result)) {
        report(error->message, true, StatusAudience::signIn);
        setLoading(false);
        co_return;
    }
    User user = std::move(std::get<User>(result));
    const QString userName = QString::fromStdString(user.name);
    co_await api_.defaults().saveAccountCredentials(serverUrl, email, password, userName);
    endedSessionEmail_.reset();
    setCurrentUser(std::move(user));
    co_await syncWithServer();
    setLoading(false);
}

QCoro::Task<> DrawingsViewModel::syncWithServer() {
    RunningTask running(*this);
    if (!state::isServerUser(currentUser_)) co_return;
    setLoading(true);
    const std::int64_t userId = currentUser_->id;
    const std::string server = serverName();
    const std::uint64_t session = signOuts_;
    // A server that counts changes answers only what changed since the last sync of this
    // account; the mark of that sync is kept with the list it went with.
    const std::string serverUrl = api_.defaults().baseUrl().toStdString();
    const std::optional<state::SyncMark> mark = api_.defaults().syncMark();
    const std::int64_t since = state::sinceRevision(mark, serverUrl, userId);

    const auto failed = [this, session](const ClientError& error) {
        if (error == ClientError::sessionEnded()) {
            endSession(session);
        } else {
            report(state::status::syncFailed(error.message), true);
        }
        setLoading(false);
    };
    // Signed out (or in as someone else) while the server answered: this answer belongs to a
    // session that has ended, and must not sign its user back in.
    const auto sessionGone = [this, userId] { return !currentUser_ || currentUser_->id != userId; };

    auto fetched = co_await api_.fetchServerData(userId, since);
    if (const auto* error = std::get_if<ClientError>(&fetched)) {
        failed(*error);
        co_return;
    }
    if (sessionGone()) {
        setLoading(false);
        co_return;
    }
    protocol::ServerSyncPayload payload = std::move(std::get<protocol::ServerSyncPayload>(fetched));
    const bool changesOnly = payload.revision && !payload.complete && since > 0 && mark;
    if (payload.revision) {
        std::vector<std::int64_t> ids = state::documentsToFetch(payload.drawings, drawings());
        if (auto error = co_await fetchChangedDocuments(api_, payload.drawings, std::move(ids))) {
            failed(*error);
            co_return;
        }
        if (sessionGone()) {
            setLoading(false);
            co_return;
        }
    }
    state::SyncedList merged =
        co_await mergedWithPhoneList(payload.drawings, payload.removedDrawingIds, changesOnly);
    if (sessionGone()) {
        setLoading(false);
        co_return;
    }

    // From here to the list's write nothing suspends, so no other operation changes the list
    // between the merge and its write.
    if (payload.user) {
        stores_.writeCachedUser(*payload.user);
        setCurrentUser(std::move(payload.user));
    }
    std::vector<Project> projects =
        changesOnly
            ? state::withChanges(mark->projects, payload.projects, payload.removedProjectIds)
            : std::move(payload.projects);
    std::vector<User> users =
        changesOnly ? state::withChanges(mark->users, payload.teamUsers, payload.removedUserIds)
                    : std::move(payload.teamUsers);
    setProjects(projects);
    setTeamUsers(users);
    setDrawings(std::move(merged.drawings), true);
    // The mark lands after the list it goes with; a server that ignores "since" leaves none.
    std::optional<state::SyncMark> reached;
    if (payload.revision) {
        reached = state::SyncMark{serverUrl, userId, *payload.revision, std::move(projects),
                                  std::move(users)};
    }
    stores_.writeSyncMark(std::move(reached));
    refreshActiveDrawing();

    // Then what was edited offline goes up, each drawing through the cloud save's path.
    std::vector<DrawingRecord> listed =
        changesOnly ? listedAfterChanges(drawings(), payload.removedDrawingIds)
                    : std::move(payload.drawings);
    const state::status::SyncUploads uploads =
        co_await uploadOfflineEdits(std::move(listed), userId);
    if (session != signOuts_) {
        // The session ended during the uploads: the sign-in screen says so.
        setLoading(false);
        co_return;
    }
    report(state::status::syncSucceeded(drawings().size(), server, uploads,
                                        merged.removedByColleagues),
           uploads.failed > 0);
    setLoading(false);
}

QCoro::Task<state::status::SyncUploads> DrawingsViewModel::uploadOfflineEdits(
    std::vector<DrawingRecord> serverDrawings, std::int64_t userId) {
    state::status::SyncUploads uploads;
    for (const DrawingRecord& listed : state::offlineEditsToUpload(drawings(), serverDrawings)) {
        // The session may have ended, and the drawing may have been saved or uploaded by
        // another operation, while an earlier upload ran.
        if (!currentUser_ || currentUser_->id != userId) break;
        const auto row = state::positionInList(drawings(), listed);
        if (!row || drawings()[*row].syncState != StorageSyncState::modifiedOffline) continue;
        const DrawingRecord current = drawings()[*row];
        const UploadOutcome outcome = co_await uploadDrawing(current, current.scaleRatio, userId);
        if (outcome.sent) {
            ++uploads.uploaded;
            uploads.removedByColleagues += outcome.removedByColleagues;
        } else if (uploads.failed++ == 0) {
            uploads.firstFailure = outcome.error;
        }
    }
    co_return uploads;
}

void DrawingsViewModel::refreshActiveDrawing() {
    if (!activeDrawing_) return;
    const auto row = state::positionInList(drawings(), *activeDrawing_);
    if (row && drawings()[*row] != *activeDrawing_) setActiveDrawing(drawings()[*row]);
}

QCoro::Task<state::SyncedList> DrawingsViewModel::mergedWithPhoneList(
    std::vector<DrawingRecord> serverDrawings, std::vector<std::int64_t> removedIds,
    bool changesOnly) {
    // The phone's list is the manifest as last written (every change goes to both), taken
    // once the server has answered: a save or download that finished during the wait is
    // part of the merge. Reading it back from the settings file would cost a second per
    // thousand large drawings and tell nothing new.
    for (int attempt = 0; attempt < kBackgroundMergeAttempts; ++attempt) {
        const std::uint64_t generation = listGeneration_;
        QFuture<state::SyncedList> merging = QtConcurrent::run(
            mergeServerDrawingsInto, serverDrawings, removedIds, changesOnly, drawings());
        state::SyncedList merged = co_await merging;
        if (generation == listGeneration_) co_return merged;
    }
    co_return mergeServerDrawingsInto(serverDrawings, removedIds, changesOnly, drawings());
}

QCoro::Task<> DrawingsViewModel::checkForAppUpdate() {
    RunningTask running(*this);
    const std::optional<protocol::AppVersionInfo> answer = co_await api_.checkAppVersion();
    std::optional<state::PublishedVersion> published;
    if (answer) published = state::PublishedVersion{answer->versionName, answer->installUrl};
    const state::UpdateFields current{availableUpdateVersion_, availableUpdateUrl_};
    state::UpdateFields fields =
        state::updateFieldsAfterCheck(current, published, installedVersionName_);
    setUpdateFields(std::move(fields.availableUpdateVersion), std::move(fields.availableUpdateUrl));
}

}  // namespace kestrin::app
