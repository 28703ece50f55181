// The editor controller's desktop navigation and keys: zoom about a point, pan by a distance,
// the zoom readout, the docked tool bar's entries and the key bindings.
#include <QStringList>
#include <cmath>

#include "app/editor/DrawingEditorController.h"
#include "app/editor/Utf8Text.h"
#include "editor/KeyBindings.h"
#include "editor/PageField.h"
#include "editor/ViewNavigation.h"
#include "editor/ViewTransform.h"
#include "render/MarkupLayers.h"
#include "services/drawing/PageImage.h"
#include "services/drawing/PageSource.h"

namespace kestrin::app {
namespace {

namespace cmd = editor::command;

editor::SizeValue sizeValue(QSizeF size) {
    return {size.width(), size.height()};
}

}  // namespace

// The anchor is a point on the canvas, not on the page. The canvas size goes along in the command
// because the controller keeps it in canvas_.
void DrawingEditorController::zoomAbout(QPointF anchor, double factor) {
    run(cmd::ZoomAbout{{anchor.x(), anchor.y()}, factor, canvas_});
}

void DrawingEditorController::panBy(QPointF delta) {
    run(cmd::PanBy{{delta.x(), delta.y()}});
}

// typedPage checks the text against the number of pages. When it gives no page, no command runs
// and false tells the caller that the entry was not taken; true means GoToPage was run.
bool DrawingEditorController::goToTypedPage(const QString& typed) {
    const auto page = editor::typedPage(typed.toStdString(), state_.document.totalPages);
    if (!page) return false;
    run(cmd::GoToPage{*page});
    return true;
}

void DrawingEditorController::setScreenPointsPerInch(double pointsPerInch) {
    run(cmd::SetScreenDensity{pointsPerInch});
}

void DrawingEditorController::setCanvasPixelRatio(double ratio) {
    // Written as a negated comparison so that NaN is turned away too: every ordered comparison
    // with NaN is false, so ratio <= 0 would let it through. An unchanged ratio returns early to
    // spare a needless changed().
    if (!(ratio > 0) || ratio == pixelRatio_) return;
    pixelRatio_ = ratio;
    changed();
}

// Works out the tiles for the current page and view from scratch. The list starts empty and is
// filled only when every condition below holds, so losing one of them, for example when the page
// image is pending again, also clears the tiles of the earlier view.
void DrawingEditorController::refreshTiles() {
    std::vector<editor::PageTile> tiles;
    const auto& document = state_.document;
    // The cast gives null both when there is no page image and when the image is of another kind.
    // Either way no tiles are made, since the density passed to tilesFor comes from a PageImage.
    const auto* image = dynamic_cast<const services::PageImage*>(document.pageImage.get());
    if (loaded_ && image != nullptr && !document.pageImagePending &&
        document.drawing.localFilePath && canvas_.width > 0 && canvas_.height > 0) {
        const QString path = QString::fromStdString(*document.drawing.localFilePath);
        if (services::PageSource::isPdfPath(path)) {
            tiles = tiles_.tilesFor(path, document.currentPage, editor::pageSize(state_),
                                    image->density(), editor::computeViewTransform(state_, canvas_),
                                    canvas_, pixelRatio_);
        }
    }
    // Tiles equal to the stored ones are left in place. Nothing is announced from here, so a
    // caller that needs a repaint has to see to it.
    if (tiles != state_.document.pageTiles) state_.document.pageTiles = std::move(tiles);
}

// Takes the canvas rectangle before and after a move or resize. canvas_ is set first, so
// everything that follows already works with the new size. With an empty earlier rectangle or no
// drawing loaded there is no view to carry over, and a plain changed() is enough.
void DrawingEditorController::canvasMoved(QRectF before, QRectF after) {
    canvas_ = sizeValue(after.size());
    if (before.isEmpty() || !loaded_) {
        changed();
        return;
    }
    // How far the canvas's top left corner travelled, positive to the right and down. If a bar
    // opening on the left moves the corner from (0, 0) to (60, 0), moved is (60, 0), and the
    // command gets it together with the old and new sizes.
    const QPointF moved = after.topLeft() - before.topLeft();
    run(cmd::ResizeCanvas{sizeValue(before.size()), canvas_, {moved.x(), moved.y()}});
}

// Zooms about the middle of the canvas: at 800 by 600 the anchor is (400, 300).
void DrawingEditorController::zoomIn() {
    run(cmd::ZoomAbout{{canvas_.width / 2, canvas_.height / 2}, editor::kZoomStep, canvas_});
}

void DrawingEditorController::zoomOut() {
    // The reciprocal of the zoomIn factor, so that one step in and one step out multiply to 1,
    // apart from rounding.
    run(cmd::ZoomAbout{{canvas_.width / 2, canvas_.height / 2}, 1 / editor::kZoomStep, canvas_});
}

void DrawingEditorController::zoomToActualSize() {
    run(cmd::ZoomToActualSize{canvas_});
}

void DrawingEditorController::toggleShortcutSheet() {
    run(cmd::ToggleShortcutSheet{});
}

// The entries follow markupLayerNames, so an entry's position is the layer index that
// setLayerShown takes.
QVariantList DrawingEditorController::layerEntries() const {
    QVariantList entries;
    const auto& names = render::markupLayerNames();
    for (std::size_t layer = 0; layer < names.size(); ++layer) {
        entries.append(
            QVariantMap{{"name", qs(names[layer])}, {"shown", state_.view.layers.shows(layer)}});
    }
    return entries;
}

// Lists layers by name rather than by index, in the form setHiddenLayers takes back. Renaming a
// layer therefore means that a list made earlier no longer matches it.
QStringList DrawingEditorController::hiddenLayers() const {
    QStringList hidden;
    const auto& names = render::markupLayerNames();
    for (std::size_t layer = 0; layer < names.size(); ++layer) {
        if (!state_.view.layers.shows(layer)) hidden.append(qs(names[layer]));
    }
    return hidden;
}

// Sets every layer, not just the named ones: a layer missing from the list becomes shown, and a
// name that matches no layer has no effect. An empty list shows them all. It writes to the state
// directly and does not emit hiddenLayersChanged, unlike setLayerShown, and it calls changed()
// once after the loop.
void DrawingEditorController::setHiddenLayers(const QStringList& hidden) {
    const auto& names = render::markupLayerNames();
    for (std::size_t layer = 0; layer < names.size(); ++layer) {
        editor::setLayerShown(state_, layer, !hidden.contains(qs(names[layer])));
    }
    changed();
}

void DrawingEditorController::setLayerShown(int index, bool shown) {
    if (index < 0 || static_cast<std::size_t>(index) >= render::markupLayerNames().size()) return;
    run(cmd::SetLayerShown{static_cast<std::size_t>(index), shown});
    // Emitted after the command, because hiddenLayers() reads the state and would otherwise report
    // the layers as they were before.
    emit hiddenLayersChanged(hiddenLayers());
}

QString DrawingEditorController::zoomLabel() const {
    return QString::number(editor::zoomPercent(state_, canvas_)) + QStringLiteral(" %");
}

QVariantList DrawingEditorController::dockedTools() const {
    // Built on the first call and kept for the life of the program. That works only because
    // nothing in it depends on the state; an entry that varies with the drawing or the selection
    // must not go in here.
    static const QVariantList tools = [] {
        QVariantList list;
        for (const DrawingTool tool : editor::dockedTools()) {
            list.append(QVariantMap{{"tool", qs(rawValue(tool))},
                                    {"icon", qs(iconEmoji(tool))},
                                    {"name", qs(label(tool))},
                                    {"toolTip", QString::fromStdString(editor::toolTip(tool))}});
        }
        return list;
    }();
    return tools;
}

QString DrawingEditorController::calibrateToolTip() const {
    return QString::fromStdString(editor::calibrateToolTip());
}

// Each entry holds the sequences twice: as a list and as one string for display. Two sequences
// "Ctrl+Y" and "Ctrl+Shift+Z" become "Ctrl+Y, Ctrl+Shift+Z". The entries keep the order of
// editor::keyBindings, so an entry's position is the index that runKey expects. Like the docked
// tools, the list is built once.
QVariantList DrawingEditorController::keyBindings() const {
    static const QVariantList bindings = [] {
        QVariantList list;
        for (const editor::KeyBinding& binding : editor::keyBindings()) {
            QStringList sequences;
            for (const std::string_view sequence : binding.sequences)
                sequences.append(qs(sequence));
            list.append(QVariantMap{{"sequences", sequences},
                                    {"keys", sequences.join(QStringLiteral(", "))},
                                    {"description", qs(binding.description)}});
        }
        return list;
    }();
    return bindings;
}

// One bool for each binding, in the order of keyBindings, so the two lists can be read side by
// side. It is built afresh on every call because the answers depend on chrome_, which is why it is
// kept apart from the fixed list above.
QVariantList DrawingEditorController::keysAvailable() const {
    QVariantList available;
    for (const editor::KeyBinding& binding : editor::keyBindings()) {
        available.append(editor::keyActionAvailable(chrome_, binding.action));
    }
    return available;
}

QVariantList DrawingEditorController::pointerHints() const {
    static const QVariantList hints = [] {
        QVariantList list;
        for (const editor::PointerHint& hint : editor::pointerHints()) {
            list.append(
                QVariantMap{{"input", qs(hint.input)}, {"description", qs(hint.description)}});
        }
        return list;
    }();
    return hints;
}

// The index is a position in editor::keyBindings. Several bindings can share an action and differ
// in their tool, so the binding is passed by index rather than by action.
void DrawingEditorController::runKey(int index) {
    const auto& bindings = editor::keyBindings();
    if (index < 0 || static_cast<std::size_t>(index) >= bindings.size()) return;
    const editor::KeyBinding& binding = bindings[static_cast<std::size_t>(index)];
    // Asked again at the moment of the key press, since the caller may hold a list from
    // keysAvailable that is older than chrome_.
    if (!editor::keyActionAvailable(chrome_, binding.action)) return;
    // There is no default case, so a compiler that warns about unhandled enumerators can point
    // here when a KeyAction is added. Without a case of its own, a new action would do nothing.
    switch (binding.action) {
        case editor::KeyAction::chooseTool:
            // A binding for this action that names no tool does nothing.
            if (binding.tool) run(cmd::ChooseTool{*binding.tool});
            return;
        case editor::KeyAction::calibrate:
            startCalibration();
            return;
        case editor::KeyAction::sheetScale:
            openSheetScale();
            return;
        case editor::KeyAction::finishMeasure:
            // Enter finishes a length or area being clicked out, else opens the selected pin's
            // editor, else edits the selected text.
            if (chrome_.measurePathActive) {
                finishMeasure();
            } else if (chrome_.pinSelected) {
                editSelectedPin();
            } else {
                editSelectedText();
            }
            return;
        case editor::KeyAction::undo:
            undo();
            return;
        case editor::KeyAction::redo:
            redo();
            return;
        case editor::KeyAction::deleteSelection:
            deleteSelection();
            return;
        case editor::KeyAction::dismiss:
            dismissTopmost();
            return;
        case editor::KeyAction::save:
            saveToPhone();
            return;
        case editor::KeyAction::exportPdf:
            exportPdf();
            return;
        case editor::KeyAction::fitPage:
            fitPage();
            return;
        case editor::KeyAction::actualSize:
            zoomToActualSize();
            return;
        case editor::KeyAction::zoomIn:
            zoomIn();
            return;
        case editor::KeyAction::zoomOut:
            zoomOut();
            return;
        case editor::KeyAction::previousPage:
            previousPage();
            return;
        case editor::KeyAction::nextPage:
            nextPage();
            return;
        case editor::KeyAction::showShortcuts:
            toggleShortcutSheet();
            return;
        case editor::KeyAction::selectAll:
            selectAll();
            return;
        case editor::KeyAction::copy:
            copySelection();
            return;
        case editor::KeyAction::cut:
            cutSelection();
            return;
        case editor::KeyAction::paste:
            paste();
            return;
        case editor::KeyAction::duplicate:
            duplicateSelection();
            return;
        case editor::KeyAction::bringToFront:
            bringToFront();
            return;
        case editor::KeyAction::sendToBack:
            sendToBack();
            return;
        // The same call as the last resort of finishMeasure above, but made here whatever else is
        // going on, such as a selected pin.
        case editor::KeyAction::editText:
            editSelectedText();
            return;
    }
}

}  // namespace kestrin::app
