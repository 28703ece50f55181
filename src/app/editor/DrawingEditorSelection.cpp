// The editor controller's selection of many, clipboard and right-click menu.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "app/editor/DrawingEditorController.h"
#include "editor/ContextMenu.h"
#include "editor/MarkupClipboard.h"
#include "editor/Selection.h"

namespace kestrin::app {
namespace {

namespace cmd = editor::command;

const QString kMarkupsMime = QString::fromLatin1(editor::kMarkupsMimeType);

// Checks for the editor's own format first, so plain text copied elsewhere is not taken for
// markups.
std::optional<PageAnnotations> clipboardMarkups() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasFormat(kMarkupsMime)) return std::nullopt;
    const QByteArray bytes = data->data(kMarkupsMime);
    return editor::markupsFromClipboard(std::string_view(bytes.constData(), bytes.size()));
}

}  // namespace

QString DrawingEditorController::selectionCountLabel() const {
    return QString::fromStdString(chrome_.selectionCount);
}

void DrawingEditorController::selectAll() {
    run(cmd::SelectAll{});
}

// Puts the selection on the clipboard in two forms: the editor's own format, which paste() reads,
// and plain text for other programs.
void DrawingEditorController::copySelection() {
    const PageAnnotations markups = editor::copiedMarkups(state_);
    // With nothing to copy, the clipboard keeps what it had.
    if (markups.shapes.empty() && markups.pins.empty() && markups.texts.empty()) return;
    auto* data = new QMimeData;
    const std::string document = editor::clipboardDocument(markups);
    data->setData(kMarkupsMime,
                  QByteArray(document.data(), static_cast<qsizetype>(document.size())));
    data->setText(QString::fromStdString(editor::clipboardText(markups)));
    // The clipboard takes ownership of the data, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
    // Each copy starts the paste steps anew, see paste().
    pasteSteps_ = 1;
}

// The copy must come first, because the delete removes the selection it reads.
void DrawingEditorController::cutSelection() {
    copySelection();
    run(cmd::Delete{});
}

// Pastes at the pointer if there is one. Otherwise the step count sets the place: after a copy the
// first paste carries 1, the next 2, then 3, because the command is built before the count goes
// up. Pastes at the pointer leave the count alone.
void DrawingEditorController::paste() {
    auto markups = clipboardMarkups();
    if (!markups) return;
    cmd::Paste paste{std::move(*markups), std::nullopt, canvas_, pasteSteps_};
    if (pointer_) {
        paste.at = editor::CanvasPoint{pointer_->x(), pointer_->y()};
    } else {
        ++pasteSteps_;
    }
    run(paste);
}

void DrawingEditorController::duplicateSelection() {
    run(cmd::Duplicate{});
}

void DrawingEditorController::editSelectedText() {
    run(cmd::EditSelectedText{});
}

// The first match wins: a photo under the point, then a selected pin, and only then the general
// command.
void DrawingEditorController::doubleClicked(QPointF at) {
    if (showPhotoLargeAt(at)) return;
    if (chrome_.pinSelected) {
        editSelectedPin();
        return;
    }
    run(cmd::DoubleClick{{at.x(), at.y()}, canvas_});
}

void DrawingEditorController::bringToFront() {
    run(cmd::BringToFront{});
}

void DrawingEditorController::sendToBack() {
    run(cmd::SendToBack{});
}

// Reads the markups just as paste() does, so the menu offers a paste only when there is something
// to paste.
bool DrawingEditorController::clipboardHasMarkups() const {
    return clipboardMarkups().has_value();
}

// The press runs first, as it may change the state the entries are built from. Each action travels
// as a number, which comes back through runContextAction().
QVariantList DrawingEditorController::openContextMenu(QPointF at) {
    run(cmd::ContextPress{{at.x(), at.y()}, canvas_});
    QVariantList entries;
    for (const editor::ContextEntry& entry :
         editor::contextEntries(state_, clipboardHasMarkups())) {
        entries.append(QVariantMap{{"action", static_cast<int>(entry.action)},
                                   {"label", QString::fromStdString(entry.label)},
                                   {"keys", QString::fromStdString(entry.keys)},
                                   {"enabled", entry.enabled}});
    }
    return entries;
}

// Takes the numbers handed out by openContextMenu(); one that matches no case does nothing.
void DrawingEditorController::runContextAction(int action) {
    switch (static_cast<editor::ContextAction>(action)) {
        case editor::ContextAction::editText:
            editSelectedText();
            return;
        case editor::ContextAction::copy:
            copySelection();
            return;
        case editor::ContextAction::cut:
            cutSelection();
            return;
        case editor::ContextAction::duplicate:
            duplicateSelection();
            return;
        case editor::ContextAction::remove:
            deleteSelection();
            return;
        case editor::ContextAction::bringToFront:
            bringToFront();
            return;
        case editor::ContextAction::sendToBack:
            sendToBack();
            return;
        case editor::ContextAction::hideLayer:
            // The layer is worked out from the state when the entry is chosen, not when the menu
            // opened.
            setLayerShown(static_cast<int>(editor::contextLayer(state_)), false);
            return;
        case editor::ContextAction::paste:
            paste();
            return;
        case editor::ContextAction::selectAll:
            selectAll();
            return;
    }
}

}  // namespace kestrin::app
