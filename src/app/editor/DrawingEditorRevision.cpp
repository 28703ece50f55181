// The first open of a new blueprint revision in the editor: the pages of both revisions are
// compared on a worker (services/revision), so the canvas never waits; the result is applied
// on the main thread to the pages as they are then, as one undoable step, and announced.
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include "app/editor/DrawingEditorController.h"
#include "editor/EditorDocument.h"
#include "revision/ChangedAreaMarkups.h"
#include "services/pdf/BlueprintPdfEngine.h"
#include "state/RevisionTexts.h"

namespace kestrin::app {

namespace {

using Comparisons =
    std::variant<std::vector<revision::PageComparison>, services::ComparisonRefusal>;

QString text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

}  // namespace

// Clears what the drawing opened before left behind, then starts the comparison on a worker
// thread. The result comes back through the watcher on this object's thread, where it goes to
// takeRevisionComparisons() or showRevisionChanges(). Without both a previous and a local file
// path it stops after the reset.
void DrawingEditorController::startRevisionFollowUp(const DrawingRecord& drawing) {
    // Connected once per controller: a second connection would ask for the previous page twice on
    // every change.
    if (!revisionFollowsPages_) {
        revisionFollowsPages_ = true;
        connect(this, &DrawingEditorController::editorChanged, this, [this] {
            // A page turn while the previous revision is on view leaves previousImagePage_ behind
            // the current page, and that mismatch is what calls for a new rendering.
            if (revisionLayer_.view != RevisionView::current &&
                previousImagePage_ != state_.document.currentPage) {
                requestPreviousPage();
            }
        });
    }
    // The view goes back to the current revision, while cloudsShown stays as the user set it.
    revision_.reset();
    revisionLayer_.view = RevisionView::current;
    revisionLayer_.previousImage = {};
    previousImagePage_ = 0;
    changedAreasSeen_ = false;
    // Every open of a drawing that keeps its previous revision shows the changes again (they
    // are not part of the markup document); only the first moves the markups.
    revisionComparing_ = drawing.previousFilePath && drawing.localFilePath;
    // Sent even when nothing will be compared, so that listeners drop the former drawing's
    // changes.
    emit revisionChanged();
    if (!revisionComparing_) return;
    // Both values are fixed now: takeRevisionComparisons() clears revisionToCompare in the
    // document, and loadGeneration_ may have moved on by the time the worker is done.
    const bool firstOpen = drawing.revisionToCompare;
    const std::uint64_t generation = loadGeneration_;
    auto* watcher = new QFutureWatcher<Comparisons>(this);
    connect(watcher, &QFutureWatcher<Comparisons>::finished, this,
            [this, watcher, generation, firstOpen] {
                // The watcher is still sending its own signal here, so it can only be deleted
                // later. That comes before the early returns, so stale results free it as well.
                watcher->deleteLater();
                Comparisons result = watcher->result();
                // A stale result leaves revisionComparing_ alone, because by now it describes the
                // comparison of the newer drawing.
                if (generation != loadGeneration_) return;  // another drawing was opened meanwhile
                revisionComparing_ = false;
                // After a refusal revision_ stays empty, so the header, the layer names and the
                // filter label stay empty too. Only a first open tells the user why.
                if (const auto* refusal = std::get_if<services::ComparisonRefusal>(&result)) {
                    emit revisionChanged();
                    if (firstOpen) {
                        postNotice(QStringLiteral("The new revision could not be compared: ") +
                                       text(refusal->reason),
                                   true);
                    }
                    return;
                }
                auto pages = std::move(std::get<std::vector<revision::PageComparison>>(result));
                if (firstOpen) {
                    takeRevisionComparisons(std::move(pages));
                } else {
                    showRevisionChanges(std::move(pages));
                }
            });
    // The future is set after the connection, so a comparison that ends at once is still heard.
    // The lambda holds its own copy of the drawing, since the reference passed in need not outlive
    // this call.
    watcher->setFuture(
        QtConcurrent::run([drawing] { return services::compareRevisionPages(drawing); }));
}

// The path for a later open: it shows the changes again but moves no markups and adds no undo
// step.
void DrawingEditorController::showRevisionChanges(std::vector<revision::PageComparison> pages) {
    services::RevisionFollowUp shown;
    shown.markups = state_.document.allPagesAnnotations;
    shown.pages = std::move(pages);
    // This must come before the count: markupsInChangedAreas() reads revision_ and returns an
    // empty list without it, which would make flaggedCount 0.
    revision_ = std::move(shown);
    revision_->flaggedCount = static_cast<std::int64_t>(markupsInChangedAreas().size());
    changedAreasSeen_ = true;  // seen at the first open; the panel's filter still finds them
    markupsDirty_ = true;
    changed();
    emit revisionChanged();
}

// The path for a first open: it moves the markups if needed, clears the flag that asked for the
// comparison and keeps the result in revision_. It leaves changedAreasSeen_ false, so
// revisionHeader() has something to show until markChangedAreasSeen().
void DrawingEditorController::takeRevisionComparisons(std::vector<revision::PageComparison> pages) {
    DrawingRecord& drawing = state_.document.drawing;
    // Works on the markups as they are now, so edits made while the worker ran are kept.
    services::RevisionFollowUp followUp = services::followedMarkups(
        drawing, state_.document.allPagesAnnotations, std::move(pages), host_.textMeasurer());
    // The snapshot is taken before the markups are replaced, so one undo brings back their old
    // places. When nothing moved there is no snapshot, and the user gets no undo step without
    // effect.
    if (followUp.moved) {
        editor::pushUndoSnapshot(state_);
        state_.document.allPagesAnnotations = followUp.markups;
    }
    // Compared once: the device's next save keeps that, so the next open moves nothing again.
    drawing.revisionToCompare = false;
    // followUp is moved from here on, so the notice below is read from revision_.
    revision_ = std::move(followUp);
    markupsDirty_ = true;
    changed();
    emit revisionChanged();
    if (!revision_->notice.empty()) postNotice(text(revision_->notice), false);
}

// The count is the one taken when the comparison was applied; later edits don't change it, unlike
// the count in changedAreasFilterLabel().
QString DrawingEditorController::revisionHeader() const {
    if (!revision_ || changedAreasSeen_) return {};
    return text(state::changedAreasHeader(revision_->flaggedCount));
}

// Falls back to "A" when the drawing doesn't name its previous revision, as
// showPreviousRevisionLabel() does.
QString DrawingEditorController::changesLayerName() const {
    if (!revision_) return {};
    return text(
        state::changesLayerName(state_.document.drawing.previousBlueprintRevision.value_or("A")));
}

QString DrawingEditorController::showPreviousRevisionLabel() const {
    if (!revision_) return {};
    return text(state::showPreviousRevisionLabel(
        state_.document.drawing.previousBlueprintRevision.value_or("A")));
}

void DrawingEditorController::markChangedAreasSeen() {
    // Repeated calls send no further signal.
    if (changedAreasSeen_) return;
    changedAreasSeen_ = true;
    emit revisionChanged();
}

}  // namespace kestrin::app

namespace kestrin::app {

// Listeners hear of it through revisionChanged, on which the canvas repaints.
void DrawingEditorController::toggleChangesLayer() {
    revisionLayer_.cloudsShown = !revisionLayer_.cloudsShown;
    emit revisionChanged();
}

// Gives the same words that setRevisionView() takes, so a name read here can be passed back there.
// The return after the switch covers a value outside its cases.
QString DrawingEditorController::revisionViewName() const {
    switch (revisionLayer_.view) {
        case RevisionView::current:
            return QStringLiteral("current");
        case RevisionView::compare:
            return QStringLiteral("compare");
        case RevisionView::previousOnly:
            return QStringLiteral("previous");
    }
    return QStringLiteral("current");
}

// Text other than "compare" or "previous" means the current revision. Without a finished
// comparison the view can't change.
void DrawingEditorController::setRevisionView(const QString& view) {
    RevisionView chosen = RevisionView::current;
    if (view == QLatin1String("compare")) chosen = RevisionView::compare;
    if (view == QLatin1String("previous")) chosen = RevisionView::previousOnly;
    if (!revision_ || chosen == revisionLayer_.view) return;
    // Only the compare view uses a tinted image. From "compare" to "previous" the two tests give
    // false and true, so the image held no longer fits and 0 marks it as missing. From "previous"
    // to "current" both give false and the page number stays.
    if (revisionLayer_.view == RevisionView::current ||
        (chosen == RevisionView::compare) != (revisionLayer_.view == RevisionView::compare)) {
        previousImagePage_ = 0;  // tinted or not: rendered again
    }
    // Set before requestPreviousPage(), which reads the view to decide whether to render and
    // whether to tint.
    revisionLayer_.view = chosen;
    emit revisionChanged();
    requestPreviousPage();
}

// Brings the layer up to date on each call, although it is const: the comparison of the current
// page is looked up and an image of another page is dropped. The page pointer leads into
// revision_->pages, so it must not be kept once revision_ is replaced or reset.
const RevisionLayer& DrawingEditorController::revisionLayer() const {
    revisionLayer_.page = nullptr;
    if (revision_) {
        for (const revision::PageComparison& page : revision_->pages) {
            if (page.page == state_.document.currentPage) revisionLayer_.page = &page;
        }
    }
    // Without this the old page would show with the new one until its rendering arrives.
    if (previousImagePage_ != state_.document.currentPage) revisionLayer_.previousImage = {};
    return revisionLayer_;
}

// Renders the current page of the previous revision on a worker, unless the view doesn't need it
// or the image is already held.
void DrawingEditorController::requestPreviousPage() {
    const DrawingRecord& drawing = state_.document.drawing;
    if (revisionLayer_.view == RevisionView::current || !drawing.previousFilePath) return;
    const std::int64_t page = state_.document.currentPage;
    if (previousImagePage_ == page && !revisionLayer_.previousImage.isNull()) return;
    const bool tinted = revisionLayer_.view == RevisionView::compare;
    const QString file = QString::fromStdString(*drawing.previousFilePath);
    const std::uint64_t generation = loadGeneration_;
    struct Rendered {
        QImage image;
        QSizeF size;
    };
    auto* watcher = new QFutureWatcher<Rendered>(this);
    connect(watcher, &QFutureWatcher<Rendered>::finished, this,
            [this, watcher, generation, page, tinted] {
                watcher->deleteLater();
                // The user may have moved on during the rendering. An image is taken only if the
                // drawing, the page and the need for a tint are still those it was made for.
                if (generation != loadGeneration_ || page != state_.document.currentPage ||
                    tinted != (revisionLayer_.view == RevisionView::compare)) {
                    return;
                }
                Rendered rendered = watcher->result();
                revisionLayer_.previousImage = std::move(rendered.image);
                revisionLayer_.previousSize = rendered.size;
                // Recorded even when the rendering failed and the image is null; otherwise each
                // editorChanged would start the same failing rendering again.
                previousImagePage_ = page;
                emit revisionChanged();
            });
    watcher->setFuture(QtConcurrent::run([file, page, tinted] {
        // Tinting is done on the worker as well, so the main thread only takes over a finished
        // image.
        const auto image = services::BlueprintPdfEngine::renderPageImage(file, page, 1.0);
        if (!image) return Rendered{};
        return Rendered{tinted ? tintedForComparison(image->image()) : image->image(),
                        image->pointSize()};
    }));
}

// Worked out afresh from the markups as they are now, page by page in the order of the
// comparisons. The indexes refer to the present lists, so they go stale once markups are added or
// removed.
std::vector<editor::MarkupOnPage> DrawingEditorController::markupsInChangedAreas() const {
    std::vector<editor::MarkupOnPage> flagged;
    if (!revision_) return flagged;
    for (const revision::PageComparison& compared : revision_->pages) {
        const auto page = state_.document.allPagesAnnotations.find(compared.page);
        // A page can have changes but no markups.
        if (page == state_.document.allPagesAnnotations.end()) continue;
        for (const editor::SelectedElementRef& ref : revision::markupsInChangedAreas(
                 page->second, compared.changes, host_.textMeasurer())) {
            flagged.push_back({compared.page, ref.kind, ref.index});
        }
    }
    return flagged;
}

// With three markups in changed areas the label ends in " (3)". The count follows the present
// markups.
QString DrawingEditorController::changedAreasFilterLabel() const {
    if (!revision_) return {};
    return text(state::changedAreasFilterLabel()) +
           QStringLiteral(" (%1)").arg(markupsInChangedAreas().size());
}

void DrawingEditorController::toggleChangedAreasFilter() {
    if (!revision_) return;
    auto& only = state_.chrome.markupFilter.only;
    if (only) {
        only.reset();
    } else {
        // The filter keeps the list as it is at this moment; a markup drawn later in a changed
        // area joins only when the filter is switched off and on again. An empty list still counts
        // as switched on.
        only = markupsInChangedAreas();
    }
    markupsDirty_ = true;
    changed();
}

}  // namespace kestrin::app
