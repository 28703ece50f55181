// Joins the two state objects of the running app: the one DrawingsViewModel and the editor
// screen's controller. Opening a drawing loads a fresh editor for it; a newer record of the
// open drawing (a save's result, a sync) goes to the same editor, which merges it with what it
// holds and keeps its view and history.
//
// The editor's work is kept without asking: a change is saved on the device (the phone save's
// record and state) at most kAutosaveDelay after it was made, built off the main thread, and
// at once whenever the editor closes: "← Back", sign-out, another drawing, quitting. The save
// buttons do the same at once and report it. Outcomes of the view model reach the editor as
// notices while it is open.
#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "app/DrawingsViewModel.h"
#include "app/PhotoDownloads.h"
#include "app/editor/DrawingEditorController.h"

namespace kestrin::app {

class AppSession final : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kAutosaveDelay{2000};

    // `viewModel` must outlive the session.
    explicit AppSession(DrawingsViewModel& viewModel, QObject* parent = nullptr);
    // Saves the editor's changes first.
    ~AppSession() override;

    DrawingsViewModel& viewModel() const { return viewModel_; }
    DrawingEditorController& editor() { return editor_; }

    // Writes the editor's unsaved changes to the device now, on this thread: for closing and
    // quitting, when nothing may wait for a worker.
    void saveEditorNow();
    // Closing the last window, a quit and SIGTERM or SIGINT end `app`'s event loop; the
    // editor's changes are written before the process goes.
    void saveWhenTheAppQuits(QCoreApplication& app);
    // For tests: how long a change waits before it is saved by itself.
    void setAutosaveDelay(std::chrono::milliseconds delay);

private:
    void activeDrawingChanged();
    void currentUserChanged();
    void editorChanged();
    // Builds the phone save's record on a worker and hands it to the view model; a save asked
    // for while one runs follows it, so saves land in the order they were made.
    void startPhoneSave(bool announce);
    // The phone save of the editor's markups, built on this thread and marked as the editor's
    // copy; any save still being built on a worker is dropped.
    DrawingRecord phoneSaveBuiltNow();
    void saveToCloud();
    void closeEditor();

    DrawingsViewModel& viewModel_;
    DrawingEditorController editor_;
    // Colleagues' photos the editor shows, downloaded on demand.
    PhotoDownloads photos_{viewModel_.api()};
    // The phone key of the drawing the editor holds; none while no drawing is open.
    std::optional<std::string> editorDrawingKey_;
    QTimer autosave_;
    bool saving_ = false;
    bool saveAgain_ = false;
    bool announceAgain_ = false;
    // A save built on a worker lands only when neither counter moved meanwhile: a save made
    // at once (closing, Cloud) or a newer record the editor took supersedes it.
    std::uint64_t immediateSaves_ = 0;
    std::uint64_t recordsTaken_ = 0;
};

}  // namespace kestrin::app
