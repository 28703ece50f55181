// Wiring between the application state and the editor screen, and the editor's saves.
#include "app/AppSession.h"

#include <QCoroTask>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>
#include <utility>

#include "services/QuitOnSignal.h"
#include "services/network/KestrinApiClient.h"
#include "services/storage/DeviceStorage.h"
#include "services/storage/SettingsStore.h"
#include "state/SaveRecords.h"

namespace kestrin::app {

namespace {

std::optional<std::int64_t> userIdOf(const DrawingsViewModel& viewModel) {
    const auto& user = viewModel.currentUser();
    return user ? std::optional<std::int64_t>(user->id) : std::nullopt;
}

// A phone save built off the main thread, with the markups it was built from.
struct BuiltSave {
    DrawingRecord record;
    PageMap pages;
};

// The layers an engineer hid in a drawing, remembered on the device: their names, one a line.
BuiltSave buildPhoneSave(const DrawingRecord& drawing, PageMap pages,
                         std::optional<double> scaleRatio) {
    DrawingRecord record = state::phoneSavedRecord(drawing, pages, scaleRatio);
    return BuiltSave{std::move(record), std::move(pages)};
}

}  // namespace

AppSession::AppSession(DrawingsViewModel& viewModel, QObject* parent)
    : QObject(parent), viewModel_(viewModel) {
    autosave_.setSingleShot(true);
    autosave_.setInterval(kAutosaveDelay);
    connect(&autosave_, &QTimer::timeout, this, [this] { startPhoneSave(false); });
    connect(&viewModel_, &DrawingsViewModel::activeDrawingChanged, this,
            &AppSession::activeDrawingChanged);
    connect(&viewModel_, &DrawingsViewModel::currentUserChanged, this,
            &AppSession::currentUserChanged);
    // The markups panel names authors as the company's team list does.
    const auto takeTeamNames = [this] {
        std::map<std::int64_t, std::string> names;
        for (const User& user : viewModel_.teamUsers()) names[user.id] = user.name;
        editor_.setTeamNames(std::move(names));
    };
    connect(&viewModel_, &DrawingsViewModel::teamUsersChanged, this, takeTeamNames);
    takeTeamNames();
    connect(&viewModel_, &DrawingsViewModel::outcomeReported, this,
            [this](const QString& text, bool isError) {
                if (editorDrawingKey_) editor_.postNotice(text, isError);
            });
    connect(&editor_, &DrawingEditorController::editorChanged, this, &AppSession::editorChanged);
    editor_.setPhotoDownloader([this](const std::string& url) { photos_.want(url); });
    connect(&editor_, &DrawingEditorController::pinLabelPrefixesChanged, this, [this] {
        viewModel_.api().defaults().setPinLabelPrefixes(
            pinLabelPrefixesText(editor_.pinLabelPrefixes()));
    });
    connect(&photos_, &PhotoDownloads::arrived, &editor_, &DrawingEditorController::photoArrived);
    connect(&editor_, &DrawingEditorController::saveToPhoneRequested, this,
            [this] { startPhoneSave(true); });
    connect(&editor_, &DrawingEditorController::saveToCloudRequested, this,
            &AppSession::saveToCloud);
    connect(&editor_, &DrawingEditorController::backRequested, this, &AppSession::closeEditor);
    connect(&editor_, &DrawingEditorController::hiddenLayersChanged, this,
            [this](const QStringList& hidden) {
                if (!editorDrawingKey_) return;
                viewModel_.api().defaults().setHiddenLayers(*editorDrawingKey_, hidden);
            });
    connect(&editor_, &DrawingEditorController::importOfferAnswered, this, [this] {
        if (!editorDrawingKey_) return;
        viewModel_.api().defaults().setAnnotationImportOffered(*editorDrawingKey_);
    });
    connect(&editor_, &DrawingEditorController::statusMessagePosted, this,
            [this](const QString& message) {
                viewModel_.setStatusBannerMessage(message.toStdString());
                editor_.postNotice(message, false);
            });
    activeDrawingChanged();
}

AppSession::~AppSession() {
    saveEditorNow();
}

void AppSession::saveWhenTheAppQuits(QCoreApplication& app) {
    services::quitOnTerminationSignals(app);
    connect(&app, &QCoreApplication::aboutToQuit, this, &AppSession::saveEditorNow);
}

void AppSession::setAutosaveDelay(std::chrono::milliseconds delay) {
    autosave_.setInterval(delay);
}

void AppSession::activeDrawingChanged() {
    const auto& drawing = viewModel_.activeDrawing();
    if (editorDrawingKey_ && drawing && *editorDrawingKey_ == drawing->localId) {
        // A newer record of the open drawing; the editor's own saves come back unchanged.
        if (*drawing != editor_.state().document.drawing) {
            ++recordsTaken_;
            editor_.takeRecord(*drawing);
        }
        return;
    }
    // The editor closes (or turns to another drawing): what it holds is kept first.
    saveEditorNow();
    if (!drawing) {
        editorDrawingKey_.reset();
        editor_.dismissNotice();
        return;
    }
    editorDrawingKey_ = drawing->localId;
    editor_.load(*drawing, userIdOf(viewModel_));
    const QStringList hidden = viewModel_.api().defaults().hiddenLayers(drawing->localId);
    if (!hidden.isEmpty()) editor_.setHiddenLayers(hidden);
    if (!viewModel_.api().defaults().annotationImportOffered(drawing->localId)) {
        editor_.offerAnnotationImport();
    }
    if (const auto prefixes = viewModel_.api().defaults().pinLabelPrefixes()) {
        editor_.setPinLabelPrefixes(pinLabelPrefixesFromText(*prefixes));
    }
}

void AppSession::currentUserChanged() {
    editor_.setCurrentUserId(userIdOf(viewModel_));
}

void AppSession::editorChanged() {
    // Started by the first unsaved change and not pushed back by later ones, so a kill loses
    // at most the delay's worth of work even while the engineer keeps drawing.
    if (editorDrawingKey_ && editor_.unsavedChanges() && !autosave_.isActive() && !saving_) {
        autosave_.start();
    }
}

void AppSession::saveEditorNow() {
    if (!editorDrawingKey_ || !editor_.loaded() || !editor_.unsavedChanges()) return;
    viewModel_.keepPhoneSave(phoneSaveBuiltNow(), false);
}

DrawingRecord AppSession::phoneSaveBuiltNow() {
    autosave_.stop();
    ++immediateSaves_;
    const editor::EditorState& state = editor_.state();
    BuiltSave save = buildPhoneSave(state.document.drawing, state.document.allPagesAnnotations,
                                    state.document.scaleRatio);
    editor_.markSaved(save.record, std::move(save.pages));
    return std::move(save.record);
}

void AppSession::startPhoneSave(bool announce) {
    if (!editorDrawingKey_ || !editor_.loaded()) return;
    if (saving_) {
        saveAgain_ = true;
        announceAgain_ = announceAgain_ || announce;
        return;
    }
    // The buttons always save (and say so); the timer only when there is something to save.
    if (!announce && !editor_.unsavedChanges()) return;
    autosave_.stop();
    saving_ = true;
    const editor::EditorState& state = editor_.state();
    const std::string key = *editorDrawingKey_;
    const std::uint64_t immediateSaves = immediateSaves_;
    const std::uint64_t recordsTaken = recordsTaken_;
    auto* watcher = new QFutureWatcher<BuiltSave>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [=, this] {
        watcher->deleteLater();
        saving_ = false;
        BuiltSave save = watcher->result();
        const bool sameEditor = editorDrawingKey_ == key;
        if (sameEditor && immediateSaves == immediateSaves_ && recordsTaken == recordsTaken_) {
            editor_.markSaved(save.record, std::move(save.pages));
            viewModel_.keepPhoneSave(save.record, announce);
        } else if (sameEditor && immediateSaves == immediateSaves_) {
            // Built from a record the editor has since replaced: build it again from the newer.
            saveAgain_ = true;
            announceAgain_ = announceAgain_ || announce;
        }
        if (std::exchange(saveAgain_, false)) {
            startPhoneSave(std::exchange(announceAgain_, false));
        } else {
            editorChanged();
        }
    });
    watcher->setFuture(QtConcurrent::run(buildPhoneSave, state.document.drawing,
                                         state.document.allPagesAnnotations,
                                         state.document.scaleRatio));
}

void AppSession::saveToCloud() {
    if (!editorDrawingKey_ || !editor_.loaded() || !viewModel_.activeDrawing()) return;
    const DrawingRecord drawing = editor_.state().document.drawing;
    const std::optional<double> scaleRatio = editor_.state().document.scaleRatio;
    DrawingRecord saved = phoneSaveBuiltNow();
    // Runs on: the screen stays usable and the outcome arrives as a notice.
    viewModel_.saveToCloud(drawing, std::move(saved), scaleRatio);
}

void AppSession::closeEditor() {
    saveEditorNow();
    viewModel_.closeDrawing();
}

}  // namespace kestrin::app
