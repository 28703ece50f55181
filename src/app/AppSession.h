// Joins the two state objects of the running app: the one DrawingsViewModel and the editor
// screen's controller. Opening a drawing loads a fresh editor for it; a save that replaces the
// open drawing hands the saved record to the same editor, which keeps its markups, view and
// history. The editor's save buttons, "← Back" and status messages reach the view model here.
#pragma once

#include <QObject>
#include <optional>
#include <string>

#include "app/DrawingsViewModel.h"
#include "app/editor/DrawingEditorController.h"

namespace kestrin::app {

class AppSession final : public QObject {
    Q_OBJECT

public:
    // `viewModel` must outlive the session.
    explicit AppSession(DrawingsViewModel& viewModel, QObject* parent = nullptr);

    DrawingsViewModel& viewModel() const { return viewModel_; }
    DrawingEditorController& editor() { return editor_; }

private:
    void activeDrawingChanged();
    void currentUserChanged();
    void saveToPhone(const QString& annotationsJson, const QVariant& scaleRatio);
    void saveToCloud(const QString& annotationsJson, const QVariant& scaleRatio);

    DrawingsViewModel& viewModel_;
    DrawingEditorController editor_;
    // The phone key of the drawing the editor holds; none while no drawing is open.
    std::optional<std::string> editorDrawingKey_;
};

}  // namespace kestrin::app
