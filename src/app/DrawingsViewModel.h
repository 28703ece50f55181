// The one shared state object of the app: who is signed in, the drawing list, the open
// drawing, the status line and the update banner, and the operations the screens call on
// them (sign-in, sync, opening, importing and saving drawings, the update check). It alone
// calls the server client for storage and network work.
//
// It lives on the main thread and its fields are read and written only there. Operations
// that wait (network, files, heavy merges) are coroutines started on the main thread; they
// suspend while the client or a worker thread does the work and resume here to write their
// results. They are not serialised against each other: the last to finish writes the loading
// flag and the status line. The open drawing is never replaced from under the editor: a
// download opens its drawing only while it is the newest open request and nothing else is
// open, and a save's result reaches the open drawing only as a newer record of the same
// drawing, which the editor merges with what it holds. No operation ever fails towards its
// caller: every outcome ends as one status-line text, also announced with outcomeReported.
//
// Destroy it only once idle() has finished: a suspended operation resumes on this object.
#pragma once

#include <QCoroTask>
#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/DrawingListModel.h"
#include "app/StorageQueue.h"
#include "model/DrawingRecord.h"
#include "model/PageAnnotations.h"
#include "model/Project.h"
#include "model/User.h"
#include "protocol/ClientError.h"
#include "services/storage/AppDefaults.h"
#include "state/StatusTexts.h"
#include "state/SyncMerge.h"

namespace kestrin::services {
class KestrinApiClient;
class DownloadCancel;
}  // namespace kestrin::services

namespace kestrin::app {

// Whole seconds since 1970: the time in blueprint file names and import ids.
using SecondsClock = std::function<std::int64_t()>;
SecondsClock systemSecondsClock();

class DrawingsViewModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariant currentUser READ currentUserForQml NOTIFY currentUserChanged)
    Q_PROPERTY(QVariantList projects READ projectsForQml NOTIFY projectsChanged)
    Q_PROPERTY(QVariantList drawings READ drawingsForQml NOTIFY drawingsChanged)
    Q_PROPERTY(kestrin::app::DrawingListModel* drawingList READ drawingList CONSTANT)
    Q_PROPERTY(QVariantList teamUsers READ teamUsersForQml NOTIFY teamUsersChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(QVariant statusBannerMessage READ statusBannerMessageForQml WRITE
                   setStatusBannerMessageFromQml NOTIFY statusBannerMessageChanged)
    // Whether the status line reports a failure.
    Q_PROPERTY(bool statusBannerIsError READ statusBannerIsError NOTIFY statusBannerMessageChanged)
    // The status line when a sign-in reported it (its failure), for the sign-in screen; the
    // list's outcomes never show there. Undefined otherwise.
    Q_PROPERTY(QVariant signInMessage READ signInMessageForQml NOTIFY statusBannerMessageChanged)
    Q_PROPERTY(QVariant activeDrawing READ activeDrawingForQml NOTIFY activeDrawingChanged)
    Q_PROPERTY(QVariant availableUpdateVersion READ availableUpdateVersionForQml NOTIFY
                   availableUpdateVersionChanged)
    Q_PROPERTY(
        QVariant availableUpdateUrl READ availableUpdateUrlForQml NOTIFY availableUpdateUrlChanged)
    Q_PROPERTY(QString installedVersionName READ installedVersionNameForQml CONSTANT)
    Q_PROPERTY(Screen rootScreen READ rootScreen NOTIFY rootScreenChanged)
    Q_PROPERTY(int runningTasks READ runningTasks NOTIFY runningTasksChanged)
    // Drawings whose changes the server does not hold yet.
    Q_PROPERTY(int unsyncedDrawingCount READ unsyncedDrawingCount NOTIFY drawingsChanged)

public:
    // The screen the app root shows, chosen from the user and the open drawing.
    enum class Screen { login, dashboard, editor };
    Q_ENUM(Screen)

    // Restores the drawing list from the manifest and the cached user, then starts the sync
    // (when a user is cached) and the update check without waiting for them. `api` must
    // outlive the view model.
    DrawingsViewModel(services::KestrinApiClient& api, services::AppDefaults defaults,
                      SecondsClock clock = systemSecondsClock(), QObject* parent = nullptr);
    ~DrawingsViewModel() override;

    services::KestrinApiClient& api() const { return api_; }
    // The build's (or the environment's) default server URL, host name and offline e-mail.
    const services::AppDefaults& appDefaults() const { return defaults_; }
    // The server signed in to, as the status texts name it: the stored base URL's host (and
    // port when not the scheme's default), or the service's host name when the URL names no
    // readable host.
    std::string serverName() const;

    const std::optional<User>& currentUser() const { return currentUser_; }
    const std::vector<Project>& projects() const { return projects_; }
    // Always the list last handed to the manifest.
    const std::vector<DrawingRecord>& drawings() const { return list_->records(); }
    DrawingListModel* drawingList() const { return list_; }
    const std::vector<User>& teamUsers() const { return teamUsers_; }
    bool isLoading() const { return isLoading_; }
    const std::optional<std::string>& statusBannerMessage() const { return statusBannerMessage_; }
    bool statusBannerIsError() const { return statusBannerIsError_; }
    std::optional<std::string> signInMessage() const;
    const std::optional<DrawingRecord>& activeDrawing() const { return activeDrawing_; }
    const std::optional<std::string>& availableUpdateVersion() const {
        return availableUpdateVersion_;
    }
    const std::optional<std::string>& availableUpdateUrl() const { return availableUpdateUrl_; }
    const std::string& installedVersionName() const { return installedVersionName_; }
    Screen rootScreen() const;

    // The screens write the status line themselves: the list clears it, the editor puts the
    // calibration message there. What they write is no error and not the sign-in's.
    void setStatusBannerMessage(std::optional<std::string> message);

    // Signs in as the cached user, or as the offline placeholder when none is cached, and
    // shows the manifest as it stands. Starts no network work.
    Q_INVOKABLE void enterOfflineMode();
    // Forgets the cached user and the remember token and closes the editor; the list, the
    // files and the saved accounts stay.
    Q_INVOKABLE void logout();
    // The e-mail of the session the server refused (ClientError::sessionEnded), for the
    // sign-in form, which then asks for the password alone; none after a sign-in or a
    // sign-out. Kept in memory only: after a relaunch the cached user's sync asks again.
    const std::optional<std::string>& endedSessionEmail() const { return endedSessionEmail_; }
    // Closes the editor. Whoever holds the editor saves its changes before (AppSession).
    Q_INVOKABLE void closeDrawing();
    // Syncs (which uploads the drawings edited offline), then signs out whatever came of it:
    // what could not be uploaded stays on the device for the next sync.
    QCoro::Task<> syncAndLogout();
    int unsyncedDrawingCount() const;

    // The one path by which a changed drawing reaches the list and the manifest.
    void updateDrawingInList(const DrawingRecord& changed);

    QCoro::Task<> login(QString serverUrl, QString email, QString password);
    QCoro::Task<> syncWithServer();
    // Downloads the blueprint when it is not on the device, then opens the drawing (unless
    // another was asked for or opened meanwhile). Asked again while its download runs, it waits
    // for that download instead of starting one.
    QCoro::Task<> downloadAndOpenDrawing(DrawingRecord drawing);
    // Whether the blueprint of the drawing with this local id is being downloaded.
    bool isDownloading(const std::string& localId) const;
    // Stops that download: the list stays as it was and the status line says so.
    void cancelDownload(const std::string& localId);
    // While the status line reports a failed download: that drawing again.
    bool canRetryDownload() const { return failedDownload_.has_value(); }
    QCoro::Task<> retryDownload();
    // A manager's "Issue new revision…": the picked file goes up as the drawing's new blueprint
    // revision (next letter unless `label`); the list then shows the drawing as the server
    // does, its file on the device the previous revision's (DrawingsViewModelRevisions.cpp).
    QCoro::Task<> issueNewRevision(DrawingRecord drawing, QUrl file,
                                   std::optional<QString> label = std::nullopt);
    // Copies the picked file into the blueprints folder (on a worker thread) and lists it as
    // a phone-only drawing; it is not opened.
    QCoro::Task<> importLocalBlueprint(QUrl from, std::int64_t projectId, QString projectName);
    // The files the app was started with: each imported in turn as the import button does
    // with no project picked (project "General"), then the last one imported is opened,
    // unless a drawing was opened or asked for meanwhile.
    QCoro::Task<> importAndOpen(std::vector<QUrl> files);
    void saveAnnotationsToPhone(const DrawingRecord& drawing, const PageMap& allPagesAnnotations,
                                std::optional<double> scaleRatio);
    // A phone save whose record is already built (the editor builds it off the main thread):
    // the list and the manifest, and the open drawing when it is this one. `announce` reports
    // it in the status line; the editor's automatic saves stay quiet.
    void keepPhoneSave(const DrawingRecord& saved, bool announce);
    QCoro::Task<> saveAnnotationsToCloud(DrawingRecord drawing, PageMap allPagesAnnotations,
                                         std::optional<double> scaleRatio);
    // The same for a phone save already built from `drawing` (state::phoneSavedRecord).
    QCoro::Task<> saveToCloud(DrawingRecord drawing, DrawingRecord saved,
                              std::optional<double> scaleRatio);
    QCoro::Task<> checkForAppUpdate();

    // The list's actions on one drawing (by its local id), each reported in the status line.
    // Adds an import to a company project (the user's role permitting, as the server judges):
    // its blueprint goes up (uploadProgress, cancelUpload), the drawing becomes the server's
    // new drawing with the import's file, markups and scale, then its markups go up as a cloud
    // save's do. A failed or cancelled upload leaves the import as it was; markups that did not
    // go up stay modifiedOffline for the next sync.
    QCoro::Task<> addToProject(std::string localId, std::int64_t projectId);
    bool isUploading(const std::string& localId) const;
    // The bytes a running upload has sent and the file's size; {0, 0} for none.
    std::pair<std::int64_t, std::int64_t> uploadProgress(const std::string& localId) const;
    void cancelUpload(const std::string& localId);
    // Renames an import (a name that is blank once trimmed changes nothing).
    void renameImport(const std::string& localId, const std::string& name);
    // Takes an import off the list and removes its blueprint file. Ask first.
    QCoro::Task<> deleteImport(std::string localId);
    // Removes a downloaded drawing's file from the device; it stays listed as the server's.
    // `uploadFirst`: its changes go up first, and it stays when they do not. Without it, the
    // changes the server does not hold are dropped: ask first (state::removingDropsChanges).
    QCoro::Task<> removeFromDevice(std::string localId, bool uploadFirst);

    // Operations started and not yet finished, those started by construction included.
    int runningTasks() const { return runningTasks_; }
    // Done when no operation runs and every manifest write asked for has landed.
    QCoro::Task<> idle();

signals:
    void currentUserChanged();
    void projectsChanged();
    void drawingsChanged();
    void teamUsersChanged();
    void isLoadingChanged();
    void statusBannerMessageChanged();
    void activeDrawingChanged();
    void availableUpdateVersionChanged();
    void availableUpdateUrlChanged();
    void rootScreenChanged();
    void runningTasksChanged();
    // A download started or ended.
    void downloadsChanged();
    // An upload started, ended or sent more of its file.
    void uploadsChanged();
    // Every outcome the status line reports, with whether it is a failure.
    void outcomeReported(const QString& text, bool isError);

private:
    // Counts an operation as running for as long as its coroutine lives.
    class RunningTask {
    public:
        explicit RunningTask(DrawingsViewModel& owner);
        ~RunningTask();
        RunningTask(const RunningTask&) = delete;
        RunningTask& operator=(const RunningTask&) = delete;

    private:
        DrawingsViewModel& owner_;
    };

    // importLocalBlueprint's work; the record listed, or none when the copy failed.
    QCoro::Task<std::optional<DrawingRecord>> importBlueprint(QUrl from, std::int64_t projectId,
                                                              QString projectName);

    QVariant currentUserForQml() const;
    QVariantList projectsForQml() const;
    QVariantList drawingsForQml() const;
    QVariantList teamUsersForQml() const;
    QVariant statusBannerMessageForQml() const;
    QVariant signInMessageForQml() const;
    void setStatusBannerMessageFromQml(const QVariant& message);
    QVariant activeDrawingForQml() const;
    QVariant availableUpdateVersionForQml() const;
    QVariant availableUpdateUrlForQml() const;
    QString installedVersionNameForQml() const;

    void setCurrentUser(std::optional<User> user);
    void setProjects(std::vector<Project> projects);
    void setTeamUsers(std::vector<User> users);
    void setLoading(bool loading);
    void setActiveDrawing(std::optional<DrawingRecord> drawing);
    void setUpdateFields(std::optional<std::string> version, std::optional<std::string> url);
    // Replaces the whole list; `persist` also hands it to the manifest.
    void setDrawings(std::vector<DrawingRecord> drawings, bool persist);
    // The drawing of the list with this local id, as it stands now.
    std::optional<DrawingRecord> listedDrawing(const std::string& localId) const;
    // `replaced`'s row takes `now` (another drawing's record: an import that became a server
    // drawing), and any other record of that drawing goes; then the manifest.
    void replaceInList(const DrawingRecord& replaced, const DrawingRecord& now);
    // Takes the drawing off the list, then the manifest.
    void removeFromList(const DrawingRecord& removed);
    void listChanged();

    // Who a status line speaks to: the sign-in screen shows only what a sign-in reported.
    enum class StatusAudience { list, signIn };
    // `retry`: the drawing whose failed download the line reports, offered again.
    void setStatusLine(std::optional<std::string> message, bool isError, StatusAudience audience,
                       std::optional<DrawingRecord> retry = std::nullopt);
    // The status line, announced as an outcome.
    void report(std::string text, bool isError, StatusAudience audience = StatusAudience::list,
                std::optional<DrawingRecord> retry = std::nullopt);

    struct UploadOutcome {
        bool sent = false;
        std::int64_t preservedTeamItems = 0;
        std::string error;                     // why it was not sent
        std::int64_t removedByColleagues = 0;  // markups the merge took out
        bool sessionEnded = false;             // the server refused the session: it has been ended
    };
    // The server refused the session `session` (a count of sign-outs, taken when the refused
    // request started): back to the sign-in screen, which asks to sign in again. Everything on
    // the device stays, the cached user too, so working offline goes on as that engineer and
    // the next sign-in's sync uploads what waited. A refusal that arrives after a later
    // sign-in changes nothing.
    void endSession(std::uint64_t session);
    // The signed-in user and the open drawing gone; operations of the session left behind.
    void leaveSession();
    // The push of a drawing saved on the device: fetch the server's document, merge it with the
    // drawing's markups against its base, send the result with the revision it was based on,
    // and adopt what the server accepted. A server that refuses the send as based on an old
    // revision gets a fresh fetch and merge, a few times at most.
    QCoro::Task<UploadOutcome> uploadDrawing(DrawingRecord saved, std::optional<double> scaleRatio,
                                             std::int64_t userId);
    // The pictures of the record's photo markers that have none on the server yet, uploaded
    // (app/DrawingsViewModelPhotos.cpp); their urls go into the record, which the device keeps.
    // A picture that does not go up waits for the next save. The error that ended the session,
    // when one did.
    QCoro::Task<std::optional<kestrin::protocol::ClientError>> uploadNewPhotos(
        DrawingRecord& saved, std::optional<double> scaleRatio);
    // The server accepted `mergedDocument`, merged from `sent`: the list takes it (merged with
    // any save made since), and so does the open drawing when it is this one.
    void adoptCloudResult(const DrawingRecord& sent, const std::string& mergedDocument,
                          std::optional<double> scaleRatio);
    // After the sync replaced the list: the open drawing's newer record, when it changed.
    void refreshActiveDrawing();
    // Uploads the offline edits the server's list allows; counts what came of it.
    QCoro::Task<state::status::SyncUploads> uploadOfflineEdits(
        std::vector<DrawingRecord> serverDrawings, std::int64_t userId);

    // The server list merged with the phone's, computed off the main thread; repeated when
    // the list changed meanwhile, so the result never misses a save that landed during it.
    // With `changesOnly`, the server listed only what changed and what was removed
    // (state::syncedChanges).
    QCoro::Task<state::SyncedList> mergedWithPhoneList(std::vector<DrawingRecord> serverDrawings,
                                                       std::vector<std::int64_t> removedIds = {},
                                                       bool changesOnly = false);
    QCoro::Task<> removeRememberToken();
    QCoro::Task<> tokenRemovalsDone();
    // Ready when the next operation ends. Waiting goes through a future rather than a signal:
    // a signal fired twice before the waiter resumes would wake it twice.
    QFuture<void> nextTaskEnd() const { return taskEnded_->future(); }

    services::KestrinApiClient& api_;
    services::AppDefaults defaults_;
    SecondsClock clock_;
    std::string installedVersionName_;
    DrawingListModel* list_;
    StorageQueue stores_;
    // Counts every change of the list, so a merge computed meanwhile can tell it is stale.
    std::uint64_t listGeneration_ = 0;

    std::optional<User> currentUser_;
    std::vector<Project> projects_;
    std::vector<User> teamUsers_;
    bool isLoading_ = false;
    std::optional<std::string> statusBannerMessage_;
    bool statusBannerIsError_ = false;
    StatusAudience statusAudience_ = StatusAudience::list;
    std::optional<DrawingRecord> activeDrawing_;
    std::optional<std::string> availableUpdateVersion_;
    std::optional<std::string> availableUpdateUrl_;

    int runningTasks_ = 0;
    std::shared_ptr<QPromise<void>> taskEnded_;
    int tokenRemovals_ = 0;
    // Counts requests to open a drawing and sign-outs: a download opens its drawing only when
    // no newer request came meanwhile.
    std::uint64_t openRequests_ = 0;
    // The downloads under way, by the drawing's local id: the open request each answers.
    struct RunningDownload {
        std::uint64_t request = 0;
        std::shared_ptr<services::DownloadCancel> cancel;
    };
    std::map<std::string, RunningDownload> downloads_;
    // The uploads under way, by the import's local id.
    struct RunningUpload {
        std::shared_ptr<services::DownloadCancel> cancel;
        std::int64_t sent = 0;
        std::int64_t total = 0;
    };
    std::map<std::string, RunningUpload> uploads_;
    // The drawing whose failed download the status line reports.
    std::optional<DrawingRecord> failedDownload_;
    // Counts sign-outs, so a refusal of an ended session cannot end the next one.
    std::uint64_t signOuts_ = 0;
    std::optional<std::string> endedSessionEmail_;
};

}  // namespace kestrin::app
