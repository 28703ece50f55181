/*
 * Joins the QML editor screen to the editor core. Gestures and buttons become commands that run()
 * applies to one editor state; changed() then recomputes what depends on that state and emits
 * editorChanged, so that the getters can be read again. Edits that are not commands, such as
 * taking over a saved record, go through apply() and end in the same place. Page images, delayed
 * actions and exports finish later and come back through signals. Saving is only asked for by
 * signal, and markSaved() takes in its outcome.
 */
#include "app/editor/DrawingEditorController.h"
#include "app/editor/Utf8Text.h"

#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>
#include <utility>

#include "editor/ChromeLabels.h"
#include "editor/EditorCommand.h"
#include "editor/EditorDocument.h"
#include "editor/ElementCommands.h"
#include "editor/Gestures.h"
#include "editor/Prompts.h"
#include "editor/ViewTransform.h"
#include "model/PinCatalog.h"
#include "model/PinCatalogSearch.h"
#include "model/TakeoffFiles.h"
#include "render/HexColor.h"
#include "render/ShapeTakeoff.h"
#include "services/pdf/BlueprintPdfEngine.h"
#include "services/storage/AppPaths.h"
#include "state/BlueprintFileNames.h"
#include "state/StatusTexts.h"

namespace kestrin::app {
namespace {

namespace cmd = editor::command;

editor::CanvasPoint canvasPoint(QPointF point) {
    return {point.x(), point.y()};
}

// An absent scale becomes an invalid QVariant, which QML sees as undefined, so it cannot be
// mistaken for a scale of 0.
QVariant optionalScale(const std::optional<double>& scale) {
    return scale ? QVariant(*scale) : QVariant();
}

}  // namespace

DrawingEditorController::DrawingEditorController(QObject* parent)
    : QObject(parent), state_(editor::makeEditorState(DrawingRecord{})) {
    // Computed from the empty record, so the getters that read chrome_ have values before the
    // first load().
    chrome_ = editor::chromeValues(state_);
    connect(&host_, &QtEditorHost::statusMessagePosted, this, [this](const QString& message) {
        statusMessage_ = message;
        emit statusMessagePosted(message);
    });
    // A delayed action changes things outside run(), so the derived values have to be renewed
    // here.
    connect(&host_, &QtEditorHost::delayedActionRan, this, &DrawingEditorController::changed);
    connect(&tiles_, &PageTileCache::tileArrived, this, [this] {
        // changed() skips refreshTiles() while the view moves. Clearing the flag lets an arriving
        // tile bring a refresh even in mid-drag; the next drag or pinch step sets it again.
        viewMoving_ = false;
        changed();
    });
    connect(&host_, &QtEditorHost::pageImageArrived, this,
            [this](const QString& filePath, qint64 page,
                   std::shared_ptr<const render::DrawableImage> image) {
                // The image enters the state as a command like any other, and run() lists it among
                // those that leave the markups panel alone.
                run(cmd::PageImageArrived{filePath.toStdString(), page, std::move(image)});
            });
    connect(&pagePictures_, &PageStripThumbnails::pictureReady, this,
            &DrawingEditorController::pageStripChanged);
    noticeTimer_.setSingleShot(true);
    connect(&noticeTimer_, &QTimer::timeout, this, &DrawingEditorController::dismissNotice);
}

template <typename Operation>
void DrawingEditorController::apply(Operation&& operation) {
    // For edits made directly on the state. What they touched is not known here, so the markup
    // list is marked for rebuilding each time.
    std::forward<Operation>(operation)();
    markupsDirty_ = true;
    changed();
}

void DrawingEditorController::run(const editor::EditorCommand& command) {
    // Moving the view or a markup in mid-drag leaves the markups panel as it is until the
    // drag ends.
    const bool listStays = std::holds_alternative<cmd::DragMove>(command) ||
                           std::holds_alternative<cmd::Pinch>(command) ||
                           std::holds_alternative<cmd::ZoomAbout>(command) ||
                           std::holds_alternative<cmd::PanBy>(command) ||
                           std::holds_alternative<cmd::PageImageArrived>(command) ||
                           std::holds_alternative<cmd::ResizeCanvas>(command);
    // Only a running drag or pinch holds back the tiles. Any other command, DragEnd and PinchEnd
    // included, clears the flag before changed() looks at it.
    viewMoving_ = std::holds_alternative<cmd::DragMove>(command) ||
                  std::holds_alternative<cmd::Pinch>(command);
    // False means there is nothing to publish, so no signal goes out and the markup list is not
    // marked.
    if (!editor::apply(state_, host_, command)) return;
    // Once set, the mark is kept: an edit followed by a drag step still leaves the list due for a
    // rebuild.
    markupsDirty_ = markupsDirty_ || !listStays;
    changed();
}

// Everything is recomputed before the signal, because whoever receives it may read the getters at
// once and would otherwise get the values from before the change.
void DrawingEditorController::changed() {
    chrome_ = editor::chromeValues(state_);
    // Until a drawing is loaded there is no saved copy to compare with, so the empty starting
    // state does not count as unsaved.
    unsaved_ = loaded_ && editor::hasUnsavedChanges(state_, saved_);
    if (!viewMoving_) refreshTiles();
    // With the panel hidden the rebuild is put off; the mark stays set until a change finds the
    // panel shown.
    if (state_.chrome.showMarkupPanel && markupsDirty_) refreshMarkupList();
    refreshPageStrip();
    emit editorChanged();
}

// The order matters. Delayed actions of the previous drawing are cancelled before its state is
// replaced, or they would run on the new one. The saved copy is taken after the data is loaded, so
// that it describes the drawing as opened. changed() comes after both and after loaded_, since it
// compares the state with that copy.
void DrawingEditorController::load(const DrawingRecord& drawing,
                                   std::optional<std::int64_t> userId) {
    host_.cancelAllDelayed();
    host_.setCurrentUserId(userId);
    // An export still running keeps the number it started with and sees by it that its drawing is
    // no longer the open one.
    ++loadGeneration_;
    state_ = editor::makeEditorState(drawing);
    editor::loadDrawingData(state_, host_);
    saved_ = editor::savedCopyOfLoaded(state_);
    loaded_ = true;
    markupsDirty_ = true;
    dismissNotice();
    changed();
    startRevisionFollowUp(drawing);
}

void DrawingEditorController::setCurrentUserId(std::optional<std::int64_t> userId) {
    host_.setCurrentUserId(userId);
}

// The new saved copy is built from what the caller says was saved, not from the pages now in the
// editor, which may have been edited since. The next comparison in changed() therefore works
// against the version that was really stored.
void DrawingEditorController::markSaved(const DrawingRecord& saved, PageMap pages) {
    apply([&] {
        state_.document.drawing = saved;
        saved_ = editor::SavedCopy{saved.annotationsData, std::move(pages), saved.scaleRatio};
    });
}

// The saved copy is handed over together with the state, because the unsaved mark comes from
// comparing the two.
void DrawingEditorController::takeRecord(const DrawingRecord& record) {
    apply([&] { editor::takeNewerRecord(state_, saved_, record); });
}

void DrawingEditorController::postNotice(const QString& text, bool isError) {
    notice_ = text;
    noticeIsError_ = isError;
    if (isError) {
        // An error stays until it is dismissed or replaced. Without this stop, the timer of an
        // earlier plain notice would run out and clear the error.
        noticeTimer_.stop();
    } else {
        // Starting a running timer restarts it, so a second notice gets its full time and not the
        // rest of the first one's.
        noticeTimer_.start(kNoticeMilliseconds);
    }
    emit noticeChanged();
}

void DrawingEditorController::dismissNotice() {
    noticeTimer_.stop();
    // With no notice shown there is nothing to announce; load() calls this every time.
    if (notice_.isEmpty()) return;
    notice_.clear();
    noticeIsError_ = false;
    emit noticeChanged();
}

// Each step carries the drag's starting point as well as the present one, along with the canvas
// size, so a step can be read without the steps before it.
void DrawingEditorController::dragChanged(QPointF startLocation, QPointF location, QSizeF canvas,
                                          bool toggles) {
    run(cmd::DragMove{canvasPoint(startLocation),
                      canvasPoint(location),
                      {canvas.width(), canvas.height()},
                      toggles});
}

void DrawingEditorController::dragEnded(QPointF startLocation, QPointF location, QSizeF canvas,
                                        bool toggles) {
    run(cmd::DragEnd{canvasPoint(startLocation),
                     canvasPoint(location),
                     {canvas.width(), canvas.height()},
                     toggles});
}

void DrawingEditorController::pinchChanged(double scale) {
    run(cmd::Pinch{scale});
}

void DrawingEditorController::pinchEnded() {
    run(cmd::PinchEnd{});
}

// ---- Derived values ----------------------------------------------------------------------

QString DrawingEditorController::drawingName() const {
    return QString::fromStdString(state_.document.drawing.name);
}
int DrawingEditorController::currentPage() const {
    return static_cast<int>(state_.document.currentPage);
}
int DrawingEditorController::totalPages() const {
    return static_cast<int>(state_.document.totalPages);
}
QString DrawingEditorController::pageLabel() const {
    return QString::fromStdString(editor::pageIndicator(state_));
}
bool DrawingEditorController::pageNavigationShown() const {
    return editor::pageNavigationShown(state_);
}
bool DrawingEditorController::previousPageEnabled() const {
    return editor::previousPageEnabled(state_);
}
bool DrawingEditorController::nextPageEnabled() const {
    return editor::nextPageEnabled(state_);
}

QString DrawingEditorController::saveOnDeviceLabel() const {
    return QString::fromStdString(editor::saveOnDeviceButtonLabel());
}

// Uses the same editor::saveState() call as saveState() below, so the label and the state name
// agree.
QString DrawingEditorController::saveStateLabel() const {
    return QString::fromStdString(
        editor::saveStateLabel(editor::saveState(unsaved_, state_.document.drawing.syncState)));
}

QString DrawingEditorController::saveState() const {
    switch (editor::saveState(unsaved_, state_.document.drawing.syncState)) {
        case editor::SaveState::unsaved:
            return QStringLiteral("unsaved");
        case editor::SaveState::synced:
            return QStringLiteral("synced");
        // Leaves the switch for the return below it. With no default branch, a compiler can warn
        // when a new state is added and not handled here.
        case editor::SaveState::onDevice:
            break;
    }
    return QStringLiteral("device");
}

bool DrawingEditorController::floatingToolbarShown() const {
    return editor::floatingToolbarShown(state_);
}
QString DrawingEditorController::selectionManipMode() const {
    return qs(rawValue(state_.selection.selectionManipMode));
}
QColor DrawingEditorController::currentSwatchColor() const {
    const render::Color color = render::parseHexColor(chrome_.currentColor);
    // fromRgbF() takes fractions from 0 to 1, so 1, 0, 0 is pure red. No alpha is passed, which
    // makes the swatch opaque.
    return QColor::fromRgbF(static_cast<float>(color.red), static_cast<float>(color.green),
                            static_cast<float>(color.blue));
}
// The position in colorPalette(), which walks the same array. Colors are matched by name and not
// by hex value; -1 means that no entry has the current name.
int DrawingEditorController::currentPaletteIndex() const {
    for (std::size_t i = 0; i < editor::kColorPalette.size(); ++i) {
        if (editor::kColorPalette[i].name == chrome_.colorName) return static_cast<int>(i);
    }
    return -1;
}
QString DrawingEditorController::fillLabel() const {
    return QString::fromStdString(editor::fillMenuLabel(chrome_.fillOn));
}
QString DrawingEditorController::borderLabel() const {
    return QString::fromStdString(editor::borderMenuLabel(chrome_.borderOn));
}
int DrawingEditorController::currentWidth() const {
    return static_cast<int>(chrome_.currentWidth);
}
QString DrawingEditorController::widthButtonLabel() const {
    // When the width is not shared there is no single number to show.
    if (!chrome_.widthShared) return QStringLiteral("Mixed \u25BC");
    return QString::fromStdString(editor::widthButtonLabel(chrome_.currentWidth));
}
QString DrawingEditorController::continuousLabel() const {
    return QString::fromStdString(editor::continuousLineLabel(state_));
}

bool DrawingEditorController::canUndo() const {
    return editor::undoEnabled(state_);
}
bool DrawingEditorController::canRedo() const {
    return editor::redoEnabled(state_);
}
QString DrawingEditorController::toolsButtonLabel() const {
    return QString::fromStdString(editor::toolsButtonLabel(state_));
}
QString DrawingEditorController::focusButtonLabel() const {
    return QString::fromStdString(editor::focusButtonLabel(state_));
}

QString DrawingEditorController::activeTool() const {
    return qs(rawValue(state_.style.activeTool));
}
QString DrawingEditorController::selectedPinBaseType() const {
    return QString::fromStdString(state_.style.selectedPinBaseType);
}
QString DrawingEditorController::pinMenuLabel() const {
    return QString::fromStdString(editor::pinMenuLabel(state_));
}
QVariant DrawingEditorController::scaleRatio() const {
    return optionalScale(state_.document.scaleRatio);
}

QString DrawingEditorController::textPromptTitle() const {
    return QString::fromStdString(editor::textPromptTitle(state_));
}
QString DrawingEditorController::textPromptWithBorderLabel() const {
    return QString::fromStdString(editor::textPromptCommitLabel(state_, true));
}
QString DrawingEditorController::textPromptNoBorderLabel() const {
    return QString::fromStdString(editor::textPromptCommitLabel(state_, false));
}
QString DrawingEditorController::textPromptInput() const {
    return QString::fromStdString(state_.prompts.textPromptInput);
}
void DrawingEditorController::setTextPromptInput(const QString& text) {
    std::string input = text.toStdString();
    // A field bound to this property may write back the text it has just been given. Stopping on
    // equal text keeps that from running a command and signalling a change again.
    if (input == state_.prompts.textPromptInput) return;
    run(cmd::TypeText{std::move(input)});
}
QString DrawingEditorController::scaleMetersInput() const {
    return QString::fromStdString(state_.prompts.scaleMetersInput);
}
void DrawingEditorController::setScaleMetersInput(const QString& text) {
    std::string input = text.toStdString();
    // Stops the same echo as in setTextPromptInput().
    if (input == state_.prompts.scaleMetersInput) return;
    run(cmd::TypeScale{std::move(input)});
}

QString DrawingEditorController::exportedFilePath() const {
    // An empty string stands for no export, so a reader need not tell a missing value apart.
    return state_.chrome.exportedPdfPath ? QString::fromStdString(*state_.chrome.exportedPdfPath)
                                         : QString();
}

QVariantList DrawingEditorController::colorPalette() const {
    // Built on the first call and then shared by every controller; this works because the palette
    // is a constant and nothing in the list depends on the open drawing.
    static const QVariantList palette = [] {
        QVariantList list;
        for (const auto& entry : editor::kColorPalette) {
            list.append(QVariantMap{{"hex", qs(entry.hex)}, {"name", qs(entry.name)}});
        }
        return list;
    }();
    return palette;
}

QVariantList DrawingEditorController::widthChoices() const {
    static const QVariantList choices = [] {
        QVariantList list;
        for (const double width : editor::kLineWidthChoices) {
            list.append(QVariantMap{{"value", width},
                                    {"label", QString::fromStdString(editor::widthLabel(width))}});
        }
        return list;
    }();
    return choices;
}

// Each entry's "kind" tells which control it is: "tool" picks a tool, "pinMenu" marks the pin tool
// and "calibrate" starts the scale measurement. A section holding pin and ruler gives three
// entries, the calibrate one last, since it is added after the loop. The list is built once and
// kept.
QVariantList DrawingEditorController::toolSections() const {
    static const QVariantList sections = [] {
        QVariantList list;
        for (const auto& section : editor::toolPaletteSections()) {
            QVariantList entries;
            bool hasRuler = false;
            for (const DrawingTool tool : section.tools) {
                const bool isPin = tool == DrawingTool::pin;
                hasRuler = hasRuler || tool == DrawingTool::ruler;
                entries.append(
                    QVariantMap{{"kind", isPin ? "pinMenu" : "tool"},
                                {"tool", qs(rawValue(tool))},
                                {"label", QString::fromStdString(editor::toolButtonLabel(tool))}});
            }
            // Calibration measures with a ruler, so it sits beside the ruler tool.
            if (hasRuler) {
                entries.append(QVariantMap{{"kind", "calibrate"},
                                           {"tool", qs(rawValue(DrawingTool::ruler))},
                                           {"label", kCalibrateLabel}});
            }
            list.append(QVariantMap{{"title", qs(section.title)}, {"entries", entries}});
        }
        return list;
    }();
    return sections;
}

QVariantList DrawingEditorController::pinCatalog() const {
    static const QVariantList catalog = [] {
        QVariantList list;
        for (const PinCategory& category : PinCatalog::categories()) {
            QVariantList items;
            for (const PinItem& item : category.items) {
                items.append(
                    QVariantMap{{"name", QString::fromStdString(item.name)},
                                {"emoji", QString::fromStdString(item.emoji)},
                                {"label", QString::fromStdString(item.emoji + " " + item.name)}});
            }
            list.append(QVariantMap{{"categoryName", QString::fromStdString(category.categoryName)},
                                    {"items", items}});
        }
        return list;
    }();
    return catalog;
}

// Built anew on each call, as it depends on the search text. The namespace is spelled out because
// this method's own name hides the free function that does the search.
QVariantList DrawingEditorController::pinCatalogEntries(const QString& search) const {
    QVariantList list;
    for (const PinCatalogEntry& entry : kestrin::pinCatalogEntries(search.toStdString())) {
        list.append(QVariantMap{{"header", entry.header},
                                {"text", QString::fromStdString(entry.text)},
                                {"name", QString::fromStdString(entry.name)}});
    }
    return list;
}

// ---- Controls ----------------------------------------------------------------------------

void DrawingEditorController::back() {
    // Leaving is up to whoever receives the signal; the editor's state stays as it is.
    emit backRequested();
}

void DrawingEditorController::previousPage() {
    run(cmd::PreviousPage{});
}

void DrawingEditorController::nextPage() {
    run(cmd::NextPage{});
}

void DrawingEditorController::saveToPhone() {
    // The unsaved mark does not change here. It is worked out again when the receiver reports the
    // stored record through markSaved().
    emit saveToPhoneRequested();
}

void DrawingEditorController::saveToCloud() {
    emit saveToCloudRequested();
}

// Exports on a worker thread and takes the result in the finished handler, back on this object's
// thread. busy_ is set before the work is queued and cleared first thing in the handler, whatever
// the outcome, so one export runs at a time. A drawing without a local file has no source to
// export, and the call does nothing.
void DrawingEditorController::exportPdf() {
    if (busy_ || !state_.document.drawing.localFilePath) return;
    const QString source = QString::fromStdString(*state_.document.drawing.localFilePath);
    const QString name = QString::fromStdString(state_.document.drawing.name);
    const QString directory = services::AppPaths::fromEnvironment().temporaryDirectory();
    const std::uint64_t generation = loadGeneration_;
    // A child of the controller, so it goes away with it and its handler cannot run on a destroyed
    // object. The handler is connected before the future is set, so that even a quick export is
    // noticed.
    auto* watcher = new QFutureWatcher<services::ExportResult>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        const services::ExportResult result = watcher->result();
        busy_ = false;
        // If the export started at generation 3 and load() has since moved to 4, the file belongs
        // to another drawing: its path and the share sheet are not put into the new state.
        // changed() still runs, to publish that the work is over.
        if (generation != loadGeneration_) {
            changed();
            return;
        }
        if (result.filePath) {
            state_.chrome.exportedPdfPath = result.filePath->toStdString();
            state_.chrome.showShareSheet = true;
            changed();
            // A flattened fallback is said, never passed off as the usual export.
            postNotice(result.warning.isEmpty()
                           ? QString::fromStdString(state::status::exportSucceeded(
                                 QFileInfo(*result.filePath).fileName().toStdString()))
                           : result.warning,
                       false);
            emit exportFinished(*result.filePath);
            return;
        }
        // A failed export changes nothing else.
        changed();
        postNotice(QString::fromStdString(state::status::exportFailed(result.error.toStdString())),
                   true);
    });
    // Goes through apply() so that the busy state is announced right away.
    apply([&] { busy_ = true; });
    services::ExportOptions options;
    options.deviceSchedule = exportSchedule_;
    options.layers = state_.view.layers;
    options.flattenMarkups = exportFlattened_;
    options.authors = teamNames_;
    // Markups without an author are the exporting engineer's.
    if (const auto engineer = host_.currentUserId()) {
        // Without a known user, defaultAuthor keeps its initial value.
        options.defaultAuthor = editor::authorName(*engineer, teamNames_);
    }
    // The worker gets its own copies of the pages, the scale and the options. Editing can go on
    // during the export, and the file shows the markups as they were at this moment.
    watcher->setFuture(QtConcurrent::run([source, name, directory, options,
                                          pages = state_.document.allPagesAnnotations,
                                          scale = state_.document.scaleRatio] {
        QDir().mkpath(directory);
        return services::BlueprintPdfEngine::exportAnnotatedPdf(source, name, pages, scale,
                                                                directory, options);
    }));
}

void DrawingEditorController::setExportSchedule(bool on) {
    if (on == exportSchedule_) return;
    exportSchedule_ = on;
    emit exportScheduleChanged();
    // With the share sheet open, the file on offer was made under the old choice, so a new export
    // is asked for. With it closed, the choice waits for the next export.
    if (state_.chrome.showShareSheet) exportPdf();
}

void DrawingEditorController::setExportFlattened(bool on) {
    if (on == exportFlattened_) return;
    exportFlattened_ = on;
    emit exportFlattenedChanged();
    // As for the schedule: the file on offer no longer matches the choice.
    if (state_.chrome.showShareSheet) exportPdf();
}

// Gives the path of the written file, or an empty string after posting an error notice. It runs on
// the calling thread and takes the markups as they are now, saved or not.
QString DrawingEditorController::writeDeviceSchedule() {
    const QString directory = services::AppPaths::fromEnvironment().temporaryDirectory();
    const QString target = QDir(directory).filePath(
        QString::fromStdString(state::deviceScheduleFileName(state_.document.drawing.name)));
    const PageMap& pages = state_.document.allPagesAnnotations;
    const std::string csv =
        takeoffCsv(pages, render::shapeTakeoff(pages, state_.document.scaleRatio));
    // QSaveFile writes to a temporary file and puts it in place only on commit(). A failed open or
    // a short write skips the commit, so an earlier schedule of that name is not left half
    // overwritten.
    QSaveFile file(target);
    if (QDir().mkpath(directory) && file.open(QIODevice::WriteOnly) &&
        file.write(csv.data(), static_cast<qint64>(csv.size())) ==
            static_cast<qint64>(csv.size()) &&
        file.commit()) {
        return target;
    }
    postNotice(qs(state::status::scheduleFailed), true);
    return {};
}

void DrawingEditorController::closeShareSheet() {
    run(cmd::CloseShareSheet{});
}

void DrawingEditorController::chooseMove() {
    run(cmd::ChooseMove{});
}

void DrawingEditorController::chooseColor(const QString& hex) {
    run(cmd::ChooseColor{hex.toStdString()});
}

void DrawingEditorController::toggleFill() {
    // Asks for the opposite of what chrome_ holds, the same value fillLabel() is made from, so the
    // press reverses what the label says.
    run(cmd::SetFill{!chrome_.fillOn});
}

void DrawingEditorController::toggleBorder() {
    run(cmd::SetBorder{!chrome_.borderOn});
}

void DrawingEditorController::chooseWidth(double width) {
    run(cmd::SetWidth{width});
}

void DrawingEditorController::toggleContinuousLine() {
    run(cmd::ToggleContinuousLine{});
}

void DrawingEditorController::cloneSelection() {
    run(cmd::Clone{});
}

void DrawingEditorController::deleteSelection() {
    run(cmd::Delete{});
}

void DrawingEditorController::undo() {
    run(cmd::Undo{});
}

void DrawingEditorController::redo() {
    run(cmd::Redo{});
}

void DrawingEditorController::toggleToolsMenu() {
    run(cmd::ToggleToolsMenu{});
}

void DrawingEditorController::rotateView() {
    run(cmd::RotateView{});
}

void DrawingEditorController::toggleFocusMode() {
    run(cmd::ToggleFocusMode{});
}

// Takes the raw names that toolSections() gives out under "tool"; a name that matches no tool is
// ignored.
void DrawingEditorController::chooseTool(const QString& tool) {
    const auto chosen = drawingToolFromRawValue(tool.toStdString());
    if (!chosen) return;
    run(cmd::ChooseTool{*chosen});
}

void DrawingEditorController::choosePin(const QString& baseType) {
    run(cmd::ChoosePin{baseType.toStdString()});
}

void DrawingEditorController::startCalibration() {
    run(cmd::StartCalibration{});
}

void DrawingEditorController::fitPage() {
    run(cmd::FitPage{});
}

void DrawingEditorController::closeToolsMenu() {
    run(cmd::CloseToolsMenu{});
}

void DrawingEditorController::commitText(bool withBorder) {
    run(cmd::CommitText{withBorder});
}

void DrawingEditorController::cancelText() {
    run(cmd::CancelText{});
}

// The command carries no number: the typed text is already in the state, put there by
// setScaleMetersInput().
void DrawingEditorController::setScale() {
    run(cmd::SetScale{});
}

void DrawingEditorController::cancelScale() {
    run(cmd::CancelScale{});
}

// Calls editor::apply() directly because it needs the answer that run() keeps to itself. If the
// editor had nothing to dismiss, the notice is what goes, so one call closes either something in
// the editor or the notice, not both.
void DrawingEditorController::dismissTopmost() {
    if (!editor::apply(state_, host_, cmd::DismissTopmost{})) {
        dismissNotice();
        return;
    }
    changed();
}

}  // namespace kestrin::app
