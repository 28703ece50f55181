// Construction, the fields and their QML forms, offline mode, sign-out and the list rule.
#include "app/DrawingsViewModel.h"

#include <QCoroFuture>
#include <QDateTime>
#include <utility>

#include "app/QmlValues.h"
#include "protocol/ClientError.h"
#include "services/network/KestrinApiClient.h"
#include "services/storage/DeviceStorage.h"
#include "state/DrawingList.h"
#include "state/SessionRules.h"
#include "state/StatusTexts.h"
#include "state/UpdateCheck.h"

namespace kestrin::app {
namespace {

// Started up front, so a future taken from it stays pending until finish() is called.
std::shared_ptr<QPromise<void>> startedPromise() {
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    return promise;
}

// Done once the events posted to `receiver`'s thread so far have been delivered: one more
// posted after them arrives last.
QCoro::Task<> postedEventsDelivered(QObject& receiver) {
    const std::shared_ptr<QPromise<void>> delivered = startedPromise();
    QFuture<void> done = delivered->future();
    // The lambda shares ownership of the promise, which keeps it alive until the queued call has
    // run.
    QMetaObject::invokeMethod(
        &receiver, [delivered] { delivered->finish(); }, Qt::QueuedConnection);
    co_await done;
}

std::optional<std::string> buildVersion() {
#ifdef KESTRIN_VERSION
    return std::string(KESTRIN_VERSION);
#else
    return std::nullopt;
#endif
}

}  // namespace

SecondsClock systemSecondsClock() {
    return [] { return QDateTime::currentSecsSinceEpoch(); };
}

DrawingsViewModel::RunningTask::RunningTask(DrawingsViewModel& owner) : owner_(owner) {
    ++owner_.runningTasks_;
    emit owner_.runningTasksChanged();
}

// Runs when the operation's coroutine frame is destroyed, after its last statement. The fresh
// promise is put in place before the old one finishes, so a waiter that resumes and calls
// nextTaskEnd() again gets a future that is still pending instead of the one just finished.
DrawingsViewModel::RunningTask::~RunningTask() {
    --owner_.runningTasks_;
    const std::shared_ptr<QPromise<void>> ended =
        std::exchange(owner_.taskEnded_, startedPromise());
    ended->finish();
    emit owner_.runningTasksChanged();
}

DrawingsViewModel::DrawingsViewModel(services::KestrinApiClient& api,
                                     services::AppDefaults defaults, SecondsClock clock,
                                     QObject* parent)
    : QObject(parent),
      api_(api),
      defaults_(std::move(defaults)),
      clock_(std::move(clock)),
      installedVersionName_(state::installedVersionName(buildVersion())),
      list_(new DrawingListModel(this)),
      stores_(api.defaults(),
              [this] {
                  // A failed write would otherwise leave a "saved" status standing over
                  // changes that the next start will not find.
                  QMetaObject::invokeMethod(
                      this, [this] { report(state::status::notSavedOnDevice(), true); },
                      Qt::QueuedConnection);
              }),
      taskEnded_(startedPromise()) {
    // Goes straight into the model without a manifest write, since this is what the manifest
    // already holds.
    std::vector<DrawingRecord> manifest = api_.defaults().loadLocalDrawingsManifest();
    if (!manifest.empty()) list_->reset(std::move(manifest));
    if (std::optional<User> cached = api_.defaults().getCachedUser()) {
        currentUser_ = std::move(cached);
        // Started, not awaited: the list shows at once and the sync refreshes it.
        syncWithServer();
    }
    checkForAppUpdate();
}

DrawingsViewModel::~DrawingsViewModel() = default;

// Worked out from the user and the open drawing on each call and not stored, which is why the
// setters of those two compare it before and after their change.
DrawingsViewModel::Screen DrawingsViewModel::rootScreen() const {
    switch (state::chooseRootScreen(currentUser_, activeDrawing_)) {
        case state::RootScreen::login:
            return Screen::login;
        case state::RootScreen::dashboard:
            return Screen::dashboard;
        case state::RootScreen::editor:
            break;
    }
    return Screen::editor;
}

void DrawingsViewModel::setStatusBannerMessage(std::optional<std::string> message) {
    setStatusLine(std::move(message), false, StatusAudience::list);
}

// The retry drawing is replaced on every call, so any later status line without one withdraws the
// offer to retry. The signal is sent only when the text, error flag or audience differs, or when a
// retry offer appears or goes away.
void DrawingsViewModel::setStatusLine(std::optional<std::string> message, bool isError,
                                      StatusAudience audience, std::optional<DrawingRecord> retry) {
    // Compared before failedDownload_ is overwritten on the next line; afterwards the two would no
    // longer differ.
    const bool retryChanged = retry.has_value() != failedDownload_.has_value();
    failedDownload_ = std::move(retry);
    if (message == statusBannerMessage_ && isError == statusBannerIsError_ &&
        audience == statusAudience_ && !retryChanged) {
        return;
    }
    statusBannerMessage_ = std::move(message);
    statusBannerIsError_ = isError;
    statusAudience_ = audience;
    emit statusBannerMessageChanged();
}

std::optional<std::string> DrawingsViewModel::signInMessage() const {
    if (statusAudience_ != StatusAudience::signIn) return std::nullopt;
    return statusBannerMessage_;
}

void DrawingsViewModel::enterOfflineMode() {
    // Both are read as stored now, so the writes still on their way land first.
    stores_.waitForWrites();
    setCurrentUser(state::offlineModeUser(api_.defaults().getCachedUser(),
                                          defaults_.offlineUserEmail.toStdString()));
    // Not persisted, because the list was just read from the manifest.
    setDrawings(api_.defaults().loadLocalDrawingsManifest(), false);
    setStatusBannerMessage(state::status::offlineModeEntered());
}

void DrawingsViewModel::report(std::string text, bool isError, StatusAudience audience,
                               std::optional<DrawingRecord> retry) {
    // Copied before `text` is moved into the status line. The announcement goes out even when
    // setStatusLine() finds nothing changed, so the same failure twice in a row is announced
    // twice.
    const QString announced = QString::fromStdString(text);
    setStatusLine(std::move(text), isError, audience, std::move(retry));
    emit outcomeReported(announced, isError);
}

// Clearing the ended session's e-mail is what separates a chosen sign-out from endSession(), which
// sets it and leaves the cached user stored. The token removal is started but not awaited; it
// counts as a running task, so idle() waits for it.
void DrawingsViewModel::logout() {
    endedSessionEmail_.reset();
    stores_.writeCachedUser(std::nullopt);
    removeRememberToken();
    leaveSession();
}

void DrawingsViewModel::endSession(std::uint64_t session) {
    // `session` is the value of signOuts_ when the refused request started. If that was 2 and the
    // user has signed out since, signOuts_ is 3 and the late refusal is dropped. Two refusals of
    // one session also end it only once, as the first raises the count.
    if (session != signOuts_ || !currentUser_) return;
    // Taken before leaveSession() clears the user, and already set when currentUserChanged reaches
    // the sign-in form.
    endedSessionEmail_ = currentUser_->email;
    leaveSession();
    report(protocol::ClientError::sessionEnded().message, true, StatusAudience::signIn);
}

// Both counters go up before the fields change, so a handler of the change signals already sees
// the old session as over.
void DrawingsViewModel::leaveSession() {
    ++signOuts_;
    // A download still running for this session must not open its drawing for the next.
    ++openRequests_;
    setCurrentUser(std::nullopt);
    setActiveDrawing(std::nullopt);
}

void DrawingsViewModel::closeDrawing() {
    setActiveDrawing(std::nullopt);
}

// The task object spans the sync and the sign-out, so runningTasks does not fall to zero between
// them. By the time it ends, logout() has started the token removal as a task of its own.
QCoro::Task<> DrawingsViewModel::syncAndLogout() {
    RunningTask running(*this);
    co_await syncWithServer();
    logout();
}

int DrawingsViewModel::unsyncedDrawingCount() const {
    return static_cast<int>(state::unsyncedDrawingCount(list_->records()));
}

// A drawing already listed keeps its row; an unknown one goes to the top. The manifest gets the
// list after the change, and listChanged() then marks any merge still being computed as stale.
void DrawingsViewModel::updateDrawingInList(const DrawingRecord& changed) {
    if (const auto row = state::positionInList(list_->records(), changed)) {
        list_->replace(*row, changed);
    } else {
        list_->insertFront(changed);
    }
    stores_.writeManifest(list_->records());
    listChanged();
}

// Waits in three stages: the operations, the writes they asked for, then the events those writes
// posted.
QCoro::Task<> DrawingsViewModel::idle() {
    for (;;) {
        // taskEnded_ finishes for whichever operation ends first, so the count is checked again
        // after each wake-up: with three running, this may wait up to three times.
        while (runningTasks_ > 0) {
            QFuture<void> ended = nextTaskEnd();
            co_await ended;
        }
        co_await stores_.flushed();
        // A write that failed posted its report before its flush ended: it is shown before
        // idle() ends, so no "saved" stands over a manifest that was not written.
        co_await postedEventsDelivered(*this);
        // An operation may have started while the flush or the events were awaited, and its writes
        // would not be covered; in that case the whole wait starts over.
        if (runningTasks_ == 0) co_return;
    }
}

// `running` is destroyed after the body's last statement, so tokenRemovals_ is already lowered
// when the task's end wakes tokenRemovalsDone(). Lowering it later would let that loop read the
// old count and wait for another task to end.
QCoro::Task<> DrawingsViewModel::removeRememberToken() {
    RunningTask running(*this);
    ++tokenRemovals_;
    co_await api_.defaults().removeRememberToken();
    --tokenRemovals_;
}

// Returns at once when no removal runs. Other operations finishing wake it too, hence the loop on
// the count.
QCoro::Task<> DrawingsViewModel::tokenRemovalsDone() {
    while (tokenRemovals_ > 0) {
        QFuture<void> ended = nextTaskEnd();
        co_await ended;
    }
}

void DrawingsViewModel::setCurrentUser(std::optional<User> user) {
    // The remember token is a secret of the secure store; the screens never get it.
    if (user) user->rememberToken.reset();
    // Taken before the assignment, so rootScreenChanged is sent only when the change of user
    // really leads to another screen.
    const Screen before = rootScreen();
    currentUser_ = std::move(user);
    emit currentUserChanged();
    if (rootScreen() != before) emit rootScreenChanged();
}

void DrawingsViewModel::setProjects(std::vector<Project> projects) {
    projects_ = std::move(projects);
    emit projectsChanged();
}

void DrawingsViewModel::setTeamUsers(std::vector<User> users) {
    teamUsers_ = std::move(users);
    emit teamUsersChanged();
}

void DrawingsViewModel::setLoading(bool loading) {
    if (loading == isLoading_) return;
    isLoading_ = loading;
    emit isLoadingChanged();
}

// Sends activeDrawingChanged on every call, even for the same drawing, as a newer record of it
// must reach the editor. The root screen is announced only when it differs.
void DrawingsViewModel::setActiveDrawing(std::optional<DrawingRecord> drawing) {
    const Screen before = rootScreen();
    activeDrawing_ = std::move(drawing);
    emit activeDrawingChanged();
    if (rootScreen() != before) emit rootScreenChanged();
}

// Each field has its own signal and is compared on its own, so a repeated check with the same
// result notifies nobody.
void DrawingsViewModel::setUpdateFields(std::optional<std::string> version,
                                        std::optional<std::string> url) {
    if (version != availableUpdateVersion_) {
        availableUpdateVersion_ = std::move(version);
        emit availableUpdateVersionChanged();
    }
    if (url != availableUpdateUrl_) {
        availableUpdateUrl_ = std::move(url);
        emit availableUpdateUrlChanged();
    }
}

// Replaces all rows in one model reset. With `persist` false the manifest is not written, which
// suits a list that came from there.
void DrawingsViewModel::setDrawings(std::vector<DrawingRecord> drawings, bool persist) {
    list_->reset(std::move(drawings));
    if (persist) stores_.writeManifest(list_->records());
    listChanged();
}

// The model's own signals cover only its rows; drawingsChanged is what refreshes the `drawings`
// and `unsyncedDrawingCount` properties. Code that changes the list has to end here, or a merge in
// progress would not notice the change.
void DrawingsViewModel::listChanged() {
    ++listGeneration_;
    emit drawingsChanged();
}

QVariant DrawingsViewModel::currentUserForQml() const {
    return qmlRecord(currentUser_);
}

QVariantList DrawingsViewModel::projectsForQml() const {
    return qmlRecords(projects_);
}

// Converts every record on each read; drawingList offers the same rows through the model, one
// value at a time.
QVariantList DrawingsViewModel::drawingsForQml() const {
    return qmlRecords(list_->records());
}

QVariantList DrawingsViewModel::teamUsersForQml() const {
    return qmlRecords(teamUsers_);
}

QVariant DrawingsViewModel::statusBannerMessageForQml() const {
    return qmlText(statusBannerMessage_);
}

QVariant DrawingsViewModel::signInMessageForQml() const {
    return qmlText(signInMessage());
}

// Undefined arrives from QML as an invalid variant and null as a null one; both clear the line.
// Anything else is taken as its text.
void DrawingsViewModel::setStatusBannerMessageFromQml(const QVariant& message) {
    if (!message.isValid() || message.isNull()) {
        setStatusBannerMessage(std::nullopt);
    } else {
        setStatusBannerMessage(message.toString().toStdString());
    }
}

QVariant DrawingsViewModel::activeDrawingForQml() const {
    return qmlRecord(activeDrawing_);
}

QVariant DrawingsViewModel::availableUpdateVersionForQml() const {
    return qmlText(availableUpdateVersion_);
}

QVariant DrawingsViewModel::availableUpdateUrlForQml() const {
    return qmlText(availableUpdateUrl_);
}

QString DrawingsViewModel::installedVersionNameForQml() const {
    return QString::fromStdString(installedVersionName_);
}

}  // namespace kestrin::app
