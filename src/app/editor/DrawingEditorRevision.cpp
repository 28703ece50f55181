// The first open of a new blueprint revision in the editor: the pages of both revisions are
// compared on a worker (services/revision), so the canvas never waits; the result is applied
// on the main thread to the pages as they are then, as one undoable step, and announced.
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include "app/editor/DrawingEditorController.h"
#include "editor/EditorDocument.h"
#include "state/RevisionTexts.h"

namespace kestrin::app {

namespace {

using Comparisons = std::variant<std::vector<revision::PageComparison>, services::ComparisonRefusal>;

QString text(const std::string& utf8) { return QString::fromStdString(utf8); }

}  // namespace

void DrawingEditorController::startRevisionFollowUp(const DrawingRecord& drawing) {
    revision_.reset();
    changedAreasSeen_ = false;
    revisionComparing_ = drawing.revisionToCompare && drawing.previousFilePath &&
                         drawing.localFilePath;
    emit revisionChanged();
    if (!revisionComparing_) return;
    const std::uint64_t generation = loadGeneration_;
    auto* watcher = new QFutureWatcher<Comparisons>(this);
    connect(watcher, &QFutureWatcher<Comparisons>::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        Comparisons result = watcher->result();
        if (generation != loadGeneration_) return;  // another drawing was opened meanwhile
        revisionComparing_ = false;
        if (const auto* refusal = std::get_if<services::ComparisonRefusal>(&result)) {
            emit revisionChanged();
            postNotice(QStringLiteral("The new revision could not be compared: ") +
                           text(refusal->reason),
                       true);
            return;
        }
        takeRevisionComparisons(std::move(std::get<std::vector<revision::PageComparison>>(result)));
    });
    watcher->setFuture(QtConcurrent::run([drawing] { return services::compareRevisionPages(drawing); }));
}

void DrawingEditorController::takeRevisionComparisons(
    std::vector<revision::PageComparison> pages) {
    DrawingRecord& drawing = state_.document.drawing;
    services::RevisionFollowUp followUp = services::followedMarkups(
        drawing, state_.document.allPagesAnnotations, std::move(pages), host_.textMeasurer());
    if (followUp.moved) {
        editor::pushUndoSnapshot(state_);
        state_.document.allPagesAnnotations = followUp.markups;
    }
    // Compared once: the device's next save keeps that, so the next open moves nothing again.
    drawing.revisionToCompare = false;
    revision_ = std::move(followUp);
    markupsDirty_ = true;
    changed();
    emit revisionChanged();
    if (!revision_->notice.empty()) postNotice(text(revision_->notice), false);
}

QString DrawingEditorController::revisionHeader() const {
    if (!revision_ || changedAreasSeen_) return {};
    return text(state::changedAreasHeader(revision_->flaggedCount));
}

QString DrawingEditorController::changesLayerName() const {
    if (!revision_) return {};
    return text(state::changesLayerName(
        state_.document.drawing.previousBlueprintRevision.value_or("A")));
}

QString DrawingEditorController::showPreviousRevisionLabel() const {
    if (!revision_) return {};
    return text(state::showPreviousRevisionLabel(
        state_.document.drawing.previousBlueprintRevision.value_or("A")));
}

void DrawingEditorController::markChangedAreasSeen() {
    if (changedAreasSeen_) return;
    changedAreasSeen_ = true;
    emit revisionChanged();
}

}  // namespace kestrin::app
