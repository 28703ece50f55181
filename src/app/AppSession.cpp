// Wiring between the application state and the editor screen.
#include "app/AppSession.h"

#include <QCoroTask>

#include "model/AnnotationsEnvelope.h"

namespace kestrin::app {

namespace {

std::optional<std::int64_t> userIdOf(const DrawingsViewModel& viewModel) {
    const auto& user = viewModel.currentUser();
    return user ? std::optional<std::int64_t>(user->id) : std::nullopt;
}

std::optional<double> scaleOf(const QVariant& scaleRatio) {
    bool ok = false;
    const double value = scaleRatio.toDouble(&ok);
    return scaleRatio.isValid() && !scaleRatio.isNull() && ok ? std::optional<double>(value)
                                                              : std::nullopt;
}

PageMap pagesOf(const QString& annotationsJson) {
    const std::string text = annotationsJson.toStdString();
    return AnnotationsEnvelope::parse(std::string_view(text));
}

}  // namespace

AppSession::AppSession(DrawingsViewModel& viewModel, QObject* parent)
    : QObject(parent), viewModel_(viewModel) {
    connect(&viewModel_, &DrawingsViewModel::activeDrawingChanged, this,
            &AppSession::activeDrawingChanged);
    connect(&viewModel_, &DrawingsViewModel::currentUserChanged, this,
            &AppSession::currentUserChanged);
    connect(&editor_, &DrawingEditorController::saveToPhoneRequested, this,
            &AppSession::saveToPhone);
    connect(&editor_, &DrawingEditorController::saveToCloudRequested, this,
            &AppSession::saveToCloud);
    connect(&editor_, &DrawingEditorController::backRequested, &viewModel_,
            &DrawingsViewModel::closeDrawing);
    connect(&editor_, &DrawingEditorController::statusMessagePosted, this,
            [this](const QString& message) {
                viewModel_.setStatusBannerMessage(message.toStdString());
            });
    activeDrawingChanged();
}

void AppSession::activeDrawingChanged() {
    const auto& drawing = viewModel_.activeDrawing();
    if (!drawing) {
        editorDrawingKey_.reset();
        return;
    }
    // A save replaces the open drawing with its saved record: same phone key, same editor.
    if (editorDrawingKey_ == drawing->localId) {
        editor_.updateDrawing(*drawing);
        return;
    }
    editorDrawingKey_ = drawing->localId;
    editor_.load(*drawing, userIdOf(viewModel_));
}

void AppSession::currentUserChanged() {
    editor_.setCurrentUserId(userIdOf(viewModel_));
}

void AppSession::saveToPhone(const QString& annotationsJson, const QVariant& scaleRatio) {
    const auto& drawing = viewModel_.activeDrawing();
    if (!drawing) return;
    viewModel_.saveAnnotationsToPhone(*drawing, pagesOf(annotationsJson), scaleOf(scaleRatio));
}

void AppSession::saveToCloud(const QString& annotationsJson, const QVariant& scaleRatio) {
    const auto& drawing = viewModel_.activeDrawing();
    if (!drawing) return;
    // Runs on: the screen stays usable and the outcome arrives in the status line.
    viewModel_.saveAnnotationsToCloud(*drawing, pagesOf(annotationsJson), scaleOf(scaleRatio));
}

}  // namespace kestrin::app
