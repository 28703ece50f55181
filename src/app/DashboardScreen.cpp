// The drawing list screen's state, over the view model.
#include "app/DashboardScreen.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "services/network/KestrinApiClient.h"
#include "services/storage/DeviceStorage.h"
#include "state/CardChange.h"
#include "state/DashboardCards.h"
#include "state/DrawingActionTexts.h"
#include "state/DrawingActions.h"
#include "state/DrawingListQuery.h"
#include "state/StatusTexts.h"

namespace kestrin::app {

namespace dashboard = state::dashboard;

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// The cloud case leaves the switch for the final return, so a value outside the enum also gives
// "cloud".
QString storageKey(dashboard::StorageBadge badge) {
    switch (badge) {
        case dashboard::StorageBadge::modifiedOffline:
            return QStringLiteral("modifiedOffline");
        case dashboard::StorageBadge::onDevice:
            return QStringLiteral("onDevice");
        case dashboard::StorageBadge::cloud:
            break;
    }
    return QStringLiteral("cloud");
}

// The key goes out through actionKey() and comes back to requestAction(), which reads it with
// actionFromKey(); the title is only shown.
QVariantList actionEntries(const std::vector<state::DrawingAction>& actions) {
    QVariantList entries;
    for (const state::DrawingAction action : actions) {
        entries.push_back(
            QVariantMap{{QStringLiteral("key"), qs(std::string(state::actionKey(action)))},
                        {QStringLiteral("title"), qs(state::actionTitle(action))}});
    }
    return entries;
}

// The key is what confirm() receives as its answer, so it has to match the strings compared there.
QVariantMap button(const QString& key, const QString& title, bool primary = false) {
    return QVariantMap{{QStringLiteral("key"), key},
                       {QStringLiteral("title"), title},
                       {QStringLiteral("primary"), primary}};
}

}  // namespace

DashboardScreen::DashboardScreen(QObject* parent) : QObject(parent) {
    // "2 minutes ago" becomes "3 minutes ago" without any change to the list.
    minute_.setInterval(60'000);
    connect(&minute_, &QTimer::timeout, this, &DashboardScreen::rebuild);
    minute_.start();
}

// Swaps the view model in a fixed order: cut the old connections, end the old picture work,
// connect the new model, then rebuild. The same pointer again changes nothing, and null leaves an
// empty list.
void DashboardScreen::setViewModel(DrawingsViewModel* viewModel) {
    if (viewModel_ == viewModel) return;
    if (viewModel_) disconnect(viewModel_, nullptr, this, nullptr);
    viewModel_ = viewModel;
    // Destroying the old CardThumbnails blocks until its render threads have finished, and answers
    // still queued for it go with it. No picture made for the previous view model can therefore
    // reach takePicture() afterwards.
    pictures_.reset();
    pictureFiles_.clear();
    pictureOrigins_.clear();
    if (!thumbnails_.isEmpty()) {
        thumbnails_.clear();
        emit thumbnailsChanged();
    }
    if (viewModel_) {
        connect(viewModel_, &DrawingsViewModel::drawingsChanged, this, &DashboardScreen::rebuild);
        connect(viewModel_, &DrawingsViewModel::projectsChanged, this, &DashboardScreen::rebuild);
        connect(viewModel_, &DrawingsViewModel::downloadsChanged, this, &DashboardScreen::rebuild);
        connect(viewModel_, &DrawingsViewModel::uploadsChanged, this, &DashboardScreen::rebuild);
        connect(viewModel_, &DrawingsViewModel::teamUsersChanged, this, &DashboardScreen::rebuild);
        connect(viewModel_, &DrawingsViewModel::currentUserChanged, this,
                &DashboardScreen::rebuild);
        // The status message appears on no card, so a change of it only makes retryOffered be read
        // again and does not rebuild the list.
        connect(viewModel_, &DrawingsViewModel::statusBannerMessageChanged, this,
                &DashboardScreen::retryOfferedChanged);
        // The picture folder comes from the view model's own settings, which is why each view
        // model gets a new CardThumbnails.
        pictures_ = std::make_unique<CardThumbnails>(
            viewModel_->api().defaults().paths().thumbnailsDirectory());
        connect(pictures_.get(), &CardThumbnails::ready, this, &DashboardScreen::takePicture);
    }
    emit viewModelChanged();
    emit importStartFolderChanged();
    emit retryOfferedChanged();
    // Runs for a null view model too: it empties the cards and emits cardsChanged, the signal that
    // the project menu and the sign-out question also depend on.
    rebuild();
}

QString DashboardScreen::storageFilter() const {
    return qs(query_.storageFilter);
}

QString DashboardScreen::searchText() const {
    return qs(query_.search);
}

QString DashboardScreen::order() const {
    return qs(std::string(dashboard::orderKey(query_.order)));
}

// Like the other filter setters, this edits a copy, so that setQuery() still has the old query to
// compare it with.
void DashboardScreen::setSelectedProjectId(qint64 projectId) {
    dashboard::ListQuery query = query_;
    query.projectId = projectId;
    setQuery(query);
}

void DashboardScreen::setStorageFilter(const QString& filter) {
    dashboard::ListQuery query = query_;
    query.storageFilter = filter.toStdString();
    setQuery(query);
}

void DashboardScreen::setSearchText(const QString& text) {
    dashboard::ListQuery query = query_;
    query.search = text.toStdString();
    setQuery(query);
}

void DashboardScreen::setOrder(const QString& order) {
    const auto chosen = dashboard::orderFromKey(order.toStdString());
    // An unknown key leaves the present order in force and emits nothing.
    if (!chosen) return;
    dashboard::ListQuery query = query_;
    query.order = *chosen;
    setQuery(query);
}

// The filter setters all end here. An equal query stops at once, which spares a rebuild when QML
// writes back the value it has just read. query_ is stored before filtersChanged goes out, so the
// getters already give the new values; the cards follow with cardsChanged.
void DashboardScreen::setQuery(const dashboard::ListQuery& query) {
    if (query == query_) return;
    query_ = query;
    emit filtersChanged();
    rebuild();
}

QString DashboardScreen::orderMenuLabel() const {
    return qs(dashboard::orderMenuLabel(query_.order));
}

QVariantList DashboardScreen::orderEntries() const {
    QVariantList entries;
    for (const auto order : {dashboard::ListOrder::lastChange, dashboard::ListOrder::name}) {
        entries.push_back(
            QVariantMap{{QStringLiteral("key"), qs(std::string(dashboard::orderKey(order)))},
                        {QStringLiteral("title"), qs(dashboard::orderLabel(order))}});
    }
    return entries;
}

// Builds the whole list anew from the view model and the query. positions_, cardKeys_ and cards_
// run in parallel: with positions_ {4, 0}, card 0 is drawings[4] and card 1 is drawings[0]. The
// positions are indexes into the view model's list, so they hold only until that list changes;
// drawingsChanged must lead here before a card index is used again.
void DashboardScreen::rebuild() {
    const QStringList previousKeys = cardKeys_;
    positions_.clear();
    cardKeys_.clear();
    cards_.clear();
    pictureFiles_.clear();
    if (viewModel_) {
        const auto& drawings = viewModel_->drawings();
        // Covers the drawings before the query is applied, not just the listed ones. A card hidden
        // by a search therefore keeps its entry here, and prunePictures() keeps its finished
        // picture for when the search is cleared.
        for (const DrawingRecord& drawing : drawings) {
            if (const auto file = dashboard::pictureFileOf(drawing)) {
                pictureFiles_.insert(qs(drawing.localId), qs(*file));
            }
        }
        positions_ = dashboard::listedPositions(drawings, query_);
        cards_.reserve(static_cast<qsizetype>(positions_.size()));
        // One time for the whole pass, so that the ages on all cards are measured from the same
        // moment.
        const std::int64_t now = QDateTime::currentMSecsSinceEpoch();
        const bool hasProjects = !viewModel_->projects().empty();
        for (const std::size_t position : positions_) {
            const DrawingRecord& drawing = drawings[position];
            const bool downloading = viewModel_->isDownloading(drawing.localId);
            const bool uploading = viewModel_->isUploading(drawing.localId);
            dashboard::DrawingCard card = dashboard::cardFor(drawing, downloading);
            // The upload state is laid over the finished card, so it has the last word when a
            // drawing is both downloading and uploading.
            if (uploading) {
                const auto [sent, total] = viewModel_->uploadProgress(drawing.localId);
                card = dashboard::uploadingCard(std::move(card), sent, total);
            }
            cardKeys_.push_back(qs(drawing.localId));
            cards_.push_back(QVariantMap{
                {QStringLiteral("key"), cardKeys_.back()},
                {QStringLiteral("title"), qs(card.title)},
                {QStringLiteral("projectLabel"), qs(card.projectLabel)},
                {QStringLiteral("storage"), storageKey(card.storage)},
                {QStringLiteral("storageLabel"), qs(card.storageLabel)},
                {QStringLiteral("revisionBadge"), qs(card.revisionBadge)},
                {QStringLiteral("revisionIssued"), qs(card.revisionIssued)},
                {QStringLiteral("kindLabel"), qs(card.kindLabel)},
                {QStringLiteral("actionLabel"), qs(card.actionLabel)},
                {QStringLiteral("hasPicture"), card.pictureFile.has_value()},
                {QStringLiteral("downloading"), card.downloading},
                {QStringLiteral("uploading"), card.uploading},
                {QStringLiteral("uploadShare"), card.uploadShare},
                {QStringLiteral("cancellable"), card.downloading || card.uploading},
                {QStringLiteral("changeLabel"),
                 qs(dashboard::changeLabel(drawing, viewModel_->teamUsers(), now))},
                {QStringLiteral("actions"),
                 actionEntries(state::drawingActions(drawing, viewModel_->currentUser(),
                                                     hasProjects, downloading || uploading))},
            });
        }
    }
    // Compares against the new cardKeys_ and pictureFiles_, so both must be filled by now. It
    // comes before cardsChanged so that whoever answers that signal finds outdated pictures
    // already gone.
    prunePictures(previousKeys);
    emit cardsChanged();
}

// Works by two different rules. A request is given up when its card leaves the list: with previous
// keys a, b, c and new keys a, c, only b is released. A finished picture goes only when its
// drawing has another file or none, so b keeps a picture it already has while a filter hides it.
void DashboardScreen::prunePictures(const QStringList& previousKeys) {
    if (pictures_) {
        const QSet<QString> listed(cardKeys_.cbegin(), cardKeys_.cend());
        for (const QString& key : previousKeys) {
            if (!listed.contains(key)) pictures_->release(key);
        }
    }
    bool changed = false;
    // erase() returns the next entry, so the iterator is advanced by hand only where the entry is
    // kept. A key missing from pictureFiles_ gives an empty string there, which never equals an
    // origin, because askForPicture() asks for no empty path.
    for (auto it = pictureOrigins_.begin(); it != pictureOrigins_.end();) {
        // A picture shows one blueprint file: a card whose drawing now has another file (or
        // none) asks again.
        if (pictureFiles_.value(it.key()) == it.value()) {
            ++it;
            continue;
        }
        thumbnails_.remove(it.key());
        pageLabels_.remove(it.key());
        it = pictureOrigins_.erase(it);
        changed = true;
    }
    if (changed) emit thumbnailsChanged();
}

// The index is turned into a key at once, since a later rebuild may give the same index to another
// card. Before the first frame only the key is noted, and asking twice notes it once.
void DashboardScreen::requestThumbnail(int cardIndex) {
    if (cardIndex < 0 || cardIndex >= cardKeys_.size()) return;
    if (listShown_) {
        askForPicture(cardKeys_[cardIndex]);
    } else {
        waitingForFirstFrame_.insert(cardKeys_[cardIndex]);
    }
}

// Takes a key rather than an index because the card may have moved or left the list by now. The
// request may still be waiting for the first frame or already be with pictures_, so both are told.
// A picture that has arrived stays in thumbnails_.
void DashboardScreen::releaseThumbnail(const QString& cardKey) {
    waitingForFirstFrame_.remove(cardKey);
    if (pictures_) pictures_->release(cardKey);
}

// Works once: listShown_ is never set back, so from here on requestThumbnail() asks directly.
void DashboardScreen::listShown() {
    if (listShown_) return;
    listShown_ = true;
    // Walks the cards rather than the set, because a QSet has no useful order and may hold cards
    // that have since left the list. With cards a, b, c and c, a, x waiting, it asks for a, then
    // c, and x is dropped.
    for (const QString& key : std::as_const(cardKeys_)) {
        if (waitingForFirstFrame_.contains(key)) askForPicture(key);
    }
    waitingForFirstFrame_.clear();
}

// Asks nothing for a drawing without a file or for a file that gave no picture before. It does not
// look in thumbnails_, so a card shown again does ask again; takePicture() then ignores an answer
// that changes nothing.
void DashboardScreen::askForPicture(const QString& key) {
    const QString file = pictureFiles_.value(key);
    if (!pictures_ || file.isEmpty() || filesWithoutPicture_.contains(file)) return;
    pictures_->request(key, file);
}

void DashboardScreen::takePicture(const QString& key, const QString& blueprintPath,
                                  const QString& picture, int pages) {
    // Remembered by file rather than by card, so other cards on the same file do not ask either,
    // and the file is not tried again while this screen lives.
    if (picture.isEmpty()) {
        filesWithoutPicture_.insert(blueprintPath);
        return;
    }
    // A rebuild may have given the drawing another file while the old one was being rendered. The
    // request stays pending as long as the card is listed, so the late answer has to be stopped
    // here.
    if (pictureFiles_.value(key) != blueprintPath) return;
    const QString url = QUrl::fromLocalFile(picture).toString();
    const QString pagesLabel = qs(dashboard::pageCountLabel(pages));
    // Stays silent when both the picture and the page label are the same as before, so that QML
    // does not reload the thumbnails each time a card is shown again.
    if (thumbnails_.value(key).toString() == url && pageLabels_.value(key) == pagesLabel) return;
    thumbnails_.insert(key, url);
    pageLabels_.insert(key, pagesLabel);
    // The origin is what prunePictures() compares later; without it the picture would stay after
    // the drawing's file changed.
    pictureOrigins_.insert(key, blueprintPath);
    emit thumbnailsChanged();
}

QString DashboardScreen::projectMenuLabel() const {
    if (!viewModel_) return qs(dashboard::projectMenuLabel({}, query_.projectId));
    return qs(dashboard::projectMenuLabel(viewModel_->projects(), query_.projectId));
}

// The first entry has project id 0 and is there even without a view model, so the menu is never
// empty.
QVariantList DashboardScreen::projectEntries() const {
    QVariantList entries{QVariantMap{{QStringLiteral("title"), QString(dashboard::kAllProjects)},
                                     {QStringLiteral("projectId"), qint64(0)}}};
    if (!viewModel_) return entries;
    for (const Project& project : viewModel_->projects()) {
        entries.push_back(QVariantMap{{QStringLiteral("title"), "\U0001F4C1 " + qs(project.name)},
                                      {QStringLiteral("projectId"), qint64(project.id)}});
    }
    return entries;
}

QString DashboardScreen::syncConfirmMessage() const {
    const QString host = viewModel_ ? qs(viewModel_->serverName()) : QString();
    return QStringLiteral(
               "This will pull the latest projects, blueprints, and team markups from ") +
           host +
           QStringLiteral(
               " and safely merge any offline edits stored on your device without overwriting "
               "your team's work.");
}

QString DashboardScreen::deviceFilterLabel() const {
    return qs(dashboard::deviceFilterLabel());
}

QString DashboardScreen::emptyListHint() const {
    return qs(dashboard::emptyListHint());
}

// The folder is tested each time it is read, because it may have been deleted or its drive removed
// since the last import. The home folder then stands in, as it does without a view model, and the
// stored setting is left as it is.
QUrl DashboardScreen::importStartFolder() const {
    const std::optional<QString> remembered =
        viewModel_ ? viewModel_->api().defaults().lastImportFolder() : std::nullopt;
    const QString folder =
        remembered && QFileInfo(*remembered).isDir() ? *remembered : QDir::homePath();
    return QUrl::fromLocalFile(folder);
}

QString DashboardScreen::signOutQuestion() const {
    const int unsynced = viewModel_ ? viewModel_->unsyncedDrawingCount() : 0;
    // The empty string is the sign that no question is needed; a count of 3 gives the text for
    // three drawings.
    if (unsynced == 0) return QString();
    return QString::fromStdString(
        state::status::unsyncedChangesQuestion(static_cast<std::size_t>(unsynced)));
}

void DashboardScreen::openCard(int cardIndex) {
    if (!viewModel_ || cardIndex < 0 || static_cast<std::size_t>(cardIndex) >= positions_.size()) {
        return;
    }
    // A copy, not a reference into the view model's list, so the record stays whole if opening the
    // drawing changes that list.
    const DrawingRecord drawing = viewModel_->drawings()[positions_[cardIndex]];
    // Its record becomes another drawing's when the upload lands: it opens after.
    if (viewModel_->isUploading(drawing.localId)) return;
    viewModel_->downloadAndOpenDrawing(drawing);
}

// An upload is looked for first, so it is the transfer that stops when both are running. A card
// without an upload goes to cancelDownload().
void DashboardScreen::cancelCard(int cardIndex) {
    if (!viewModel_ || cardIndex < 0 || static_cast<std::size_t>(cardIndex) >= positions_.size()) {
        return;
    }
    const std::string& localId = viewModel_->drawings()[positions_[cardIndex]].localId;
    if (viewModel_->isUploading(localId)) {
        viewModel_->cancelUpload(localId);
    } else {
        viewModel_->cancelDownload(localId);
    }
}

bool DashboardScreen::retryOffered() const {
    return viewModel_ && viewModel_->canRetryDownload();
}

void DashboardScreen::retryDownload() {
    if (viewModel_) viewModel_->retryDownload();
}

// Finds the drawing by key in the view model's full list, since cards may be reordered or filtered
// while the file dialog is open. A closed dialog (an empty URL) or a drawing that is gone leaves
// everything as it was.
void DashboardScreen::issueRevision(const QString& cardKey, const QUrl& file) {
    if (!viewModel_ || file.isEmpty()) return;
    const std::string localId = cardKey.toStdString();
    const auto& drawings = viewModel_->drawings();
    const auto found = std::find_if(drawings.begin(), drawings.end(),
                                    [&](const DrawingRecord& d) { return d.localId == localId; });
    if (found != drawings.end()) viewModel_->issueNewRevision(*found, file);
}

void DashboardScreen::importFile(const QUrl& file) {
    if (!viewModel_ || file.isEmpty()) return;
    // Only a local file has a folder worth remembering: /plans/a.pdf stores /plans. For another
    // kind of URL the import still goes ahead and the start folder stays.
    if (file.isLocalFile()) {
        viewModel_->api().defaults().setLastImportFolder(
            QFileInfo(file.toLocalFile()).absolutePath());
        emit importStartFolderChanged();
    }
    // Without a selected project the drawing is imported under id 0 with the general project's
    // name.
    const Project* project = dashboard::selectedProject(viewModel_->projects(), query_.projectId);
    const std::int64_t projectId = project ? project->id : 0;
    const QString projectName = project ? qs(project->name) : QString(dashboard::kGeneralProject);
    viewModel_->importLocalBlueprint(file, projectId, projectName);
}

void DashboardScreen::syncNow() {
    if (viewModel_) viewModel_->syncWithServer();
}

void DashboardScreen::signOut() {
    if (viewModel_) viewModel_->logout();
}

void DashboardScreen::syncAndSignOut() {
    if (viewModel_) viewModel_->syncAndLogout();
}

void DashboardScreen::dismissStatus() {
    if (viewModel_) viewModel_->setStatusBannerMessage(std::nullopt);
}

// Has no entry with id 0, unlike projectEntries(), because a drawing is added to one actual
// project here.
QVariantList DashboardScreen::projectChoices() const {
    QVariantList entries;
    if (!viewModel_) return entries;
    for (const Project& project : viewModel_->projects()) {
        entries.push_back(QVariantMap{{QStringLiteral("title"), "\U0001F4C1 " + qs(project.name)},
                                      {QStringLiteral("projectId"), qint64(project.id)}});
    }
    return entries;
}

// Starts a menu action and mostly ends in a signal; the answer comes back later through
// chooseProject(), rename(), confirm() or issueRevision(), with the card key as the only link
// between the two. Nothing is kept here about an open question, so a dialog that is simply closed
// needs no cleaning up.
void DashboardScreen::requestAction(const QString& cardKey, const QString& action) {
    if (!viewModel_) return;
    const std::string localId = cardKey.toStdString();
    const auto& drawings = viewModel_->drawings();
    const auto found = std::find_if(drawings.begin(), drawings.end(),
                                    [&](const DrawingRecord& d) { return d.localId == localId; });
    const std::optional<state::DrawingAction> chosen = state::actionFromKey(action.toStdString());
    // The menu may be older than the list, so a drawing that has gone or an unknown action key is
    // ignored.
    if (found == drawings.end() || !chosen) return;
    const DrawingRecord& drawing = *found;
    const QString name = qs(drawing.name);
    switch (*chosen) {
        case state::DrawingAction::addToProject:
            emit projectChoiceAsked(cardKey, qs(state::status::addToProjectTitle(drawing.name)));
            return;
        case state::DrawingAction::rename:
            emit renameAsked(cardKey, name);
            return;
        case state::DrawingAction::deleteImport:
            emit confirmationAsked(
                cardKey, action, QStringLiteral("Delete Drawing"),
                qs(state::status::deleteImportQuestion(drawing.name)),
                {button(QStringLiteral("cancel"), QStringLiteral("Cancel")),
                 button(QStringLiteral("delete"), QStringLiteral("Delete"), true)});
            return;
        case state::DrawingAction::removeFromDevice:
            // With no changes to lose, the drawing is removed without a question; false means that
            // nothing is uploaded first.
            if (!state::removingDropsChanges(drawing)) {
                viewModel_->removeFromDevice(localId, false);
                return;
            }
            // The action key travels as the question, so confirm() can tell which action is being
            // answered. Of the three buttons, "discard" removes without uploading, "upload"
            // uploads first, and "cancel" matches nothing there.
            emit confirmationAsked(
                cardKey, action, qs(state::actionTitle(*chosen)),
                qs(state::status::removeChangedDrawingQuestion(drawing.name)),
                {button(QStringLiteral("cancel"), QStringLiteral("Cancel")),
                 button(QStringLiteral("discard"), QStringLiteral("Remove and Lose Them")),
                 button(QStringLiteral("upload"), QStringLiteral("Upload, Then Remove"), true)});
            return;
        case state::DrawingAction::issueRevision:
            emit revisionFileAsked(cardKey);
            return;
    }
}

void DashboardScreen::chooseProject(const QString& cardKey, qint64 projectId) {
    if (viewModel_) viewModel_->addToProject(cardKey.toStdString(), projectId);
}

void DashboardScreen::rename(const QString& cardKey, const QString& name) {
    if (viewModel_) viewModel_->renameImport(cardKey.toStdString(), name.toStdString());
}

// Decodes the question with actionFromKey(), as requestAction() did, then acts only on an answer
// it knows. "cancel" or any other text does nothing, so a dialog may report its dismissal with any
// key except the acting ones.
void DashboardScreen::confirm(const QString& cardKey, const QString& question,
                              const QString& answer) {
    if (!viewModel_) return;
    const std::optional<state::DrawingAction> action = state::actionFromKey(question.toStdString());
    if (!action) return;
    const std::string localId = cardKey.toStdString();
    switch (*action) {
        case state::DrawingAction::deleteImport:
            if (answer == QLatin1String("delete")) viewModel_->deleteImport(localId);
            return;
        case state::DrawingAction::removeFromDevice:
            if (answer == QLatin1String("discard") || answer == QLatin1String("upload")) {
                // Both acting answers share this call and differ only in the flag: "upload" passes
                // true, "discard" false.
                viewModel_->removeFromDevice(localId, answer == QLatin1String("upload"));
            }
            return;
        // These actions are not asked about with buttons; their answers arrive through
        // chooseProject(), rename() and issueRevision().
        case state::DrawingAction::addToProject:
        case state::DrawingAction::rename:
        case state::DrawingAction::issueRevision:
            return;
    }
}

}  // namespace kestrin::app
