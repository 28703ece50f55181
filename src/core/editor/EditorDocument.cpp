/*
 * Keeps the open drawing's markups per page, its page image and its undo history in step with the
 * current page. Loading reads the stored markups and asks the host for the first image; a page
 * change asks again, and an unfinished image is completed later by receivePageImage. Edits take a
 * copy of the page, change it and store it back whole. An undo snapshot has to be pushed before
 * that store, because it records the page as it is at the time of the call.
 */
#include "editor/EditorDocument.h"

#include <algorithm>

#include "editor/ElementAt.h"
#include "model/BlueprintPath.h"
#include "model/StoredMarkups.h"

namespace kestrin::editor {
namespace {

// Moves the newest snapshot of `from` into its page and the page as it was onto `to`.
void restoreSnapshot(EditorState& state, EditorHost& host, std::vector<PageSnapshot>& from,
                     std::vector<PageSnapshot>& to) {
    // An empty stack makes undo or redo do nothing.
    if (from.empty()) return;
    PageSnapshot snapshot = std::move(from.back());
    from.pop_back();
    // The view must move to the snapshot's page first, since the lines below read and write the
    // current page. Undoing a page 2 edit from page 5 goes to page 2, saves page 2's present
    // markups for redo and then restores the old ones.
    if (snapshot.page != state.document.currentPage) {
        state.document.currentPage = snapshot.page;
        state.selection.selectedElement.reset();
        renderCurrentPage(state, host);
    }
    // This has to precede storePage; afterwards the page would already hold the restored markups
    // and the opposite step would change nothing.
    to.push_back({state.document.currentPage, activePageAnnotations(state)});
    storePage(state, std::move(snapshot.annotations));
    // The selection is an index into the page's lists, and the restored lists may be shorter or
    // ordered differently.
    state.selection.selectedElement.reset();
}

}  // namespace

EditorState makeEditorState(const DrawingRecord& drawing) {
    EditorState state;
    state.document.drawing = drawing;
    return state;
}

void loadDrawingData(EditorState& state, EditorHost& host) {
    // Markups and scale are loaded even when the drawing has no local file; the page count and
    // image need the file and are skipped.
    state.document.allPagesAnnotations = storedMarkups(state.document.drawing.annotationsData);
    state.document.scaleRatio = state.document.drawing.scaleRatio;
    if (!state.document.drawing.localFilePath) return;
    const std::string& path = *state.document.drawing.localFilePath;
    // A PDF whose page count comes back as 0 is still treated as having one page, so that page 1
    // stays a valid target for changePage. A file that is not a PDF is a single page.
    state.document.totalPages = isPdfPath(path) ? std::max(host.pdfPageCount(path), 1) : 1;
    renderCurrentPage(state, host);
}

void renderCurrentPage(EditorState& state, EditorHost& host) {
    if (!state.document.drawing.localFilePath) return;
    // The host may answer with an incomplete offer. Its image and size are used at once, and the
    // pending flag lets receivePageImage accept the finished one. Tiles are dropped because they
    // belong to the image being replaced.
    PageImageOffer offer =
        host.requestPageImage(*state.document.drawing.localFilePath, state.document.currentPage);
    state.document.pageImage = std::move(offer.image);
    state.document.pageTiles.clear();
    state.document.pageSize = offer.size;
    state.document.pageImagePending = !offer.complete;
}

bool receivePageImage(EditorState& state, const std::string& filePath, std::int64_t page,
                      std::shared_ptr<const render::DrawableImage> image) {
    // A result for a page or file that is no longer shown is ignored, so a slow render cannot
    // replace the current image. Once one result is accepted the flag is cleared, and a second for
    // the same page is refused.
    if (!state.document.pageImagePending || page != state.document.currentPage ||
        state.document.drawing.localFilePath != filePath) {
        return false;
    }
    state.document.pageImagePending = false;
    // A page that could not be made keeps its stand-in. The full image's own size is the page
    // coordinate space from now on, as when it came at once.
    if (image) {
        state.document.pageImage = std::move(image);
        state.document.pageSize.reset();
    }
    return true;
}

bool changePage(EditorState& state, EditorHost& host, std::int64_t page) {
    // Pages count from 1. With 4 pages, 0 and 5 are refused before anything changes.
    if (page < 1 || page > state.document.totalPages) return false;
    state.document.currentPage = page;
    // The selected index and the clicked measuring points belong to the page being left, so
    // neither may carry over.
    state.selection.selectedElement.reset();
    state.measure.pathPoints.clear();
    renderCurrentPage(state, host);
    return true;
}

// Returns a copy to edit freely; the change takes effect once it is passed to storePage.
PageAnnotations activePageAnnotations(const EditorState& state) {
    return activePageView(state);
}

// Reads without copying. A page with no markups yields a shared empty value, so looking at it adds
// no entry. Do not hold the reference across storePage, which overwrites the page it refers to.
const PageAnnotations& activePageView(const EditorState& state) {
    static const PageAnnotations empty;
    const auto it = state.document.allPagesAnnotations.find(state.document.currentPage);
    return it == state.document.allPagesAnnotations.end() ? empty : it->second;
}

void storePage(EditorState& state, PageAnnotations page) {
    state.document.allPagesAnnotations[state.document.currentPage] = std::move(page);
}

// Gives a copy, so changing it leaves the page as it is. The result is empty when nothing is
// selected, when another kind is selected, or when elementAt finds no element for the index. The
// text and pin versions follow the same rules.
std::optional<ShapeAnnotation> selectedShapeObj(const EditorState& state) {
    if (!state.selection.selectedElement ||
        state.selection.selectedElement->kind != ElementKind::shape)
        return std::nullopt;
    const auto* element =
        elementAt(activePageView(state).shapes, state.selection.selectedElement->index);
    if (element == nullptr) return std::nullopt;
    return *element;
}

std::optional<TextAnnotation> selectedTextObj(const EditorState& state) {
    if (!state.selection.selectedElement ||
        state.selection.selectedElement->kind != ElementKind::text)
        return std::nullopt;
    const auto* element =
        elementAt(activePageView(state).texts, state.selection.selectedElement->index);
    if (element == nullptr) return std::nullopt;
    return *element;
}

std::optional<PinAnnotation> selectedPinObj(const EditorState& state) {
    if (!state.selection.selectedElement ||
        state.selection.selectedElement->kind != ElementKind::pin)
        return std::nullopt;
    const auto* element =
        elementAt(activePageView(state).pins, state.selection.selectedElement->index);
    if (element == nullptr) return std::nullopt;
    return *element;
}

void pushUndoSnapshot(EditorState& state) {
    state.document.undoStack.push_back({state.document.currentPage, activePageAnnotations(state)});
    // Past the limit the oldest snapshot goes, so the most recent edits stay undoable.
    if (state.document.undoStack.size() > kUndoLimit)
        state.document.undoStack.erase(state.document.undoStack.begin());
    // A new edit starts a different history, and redoing an older state would overwrite it.
    state.document.redoStack.clear();
}

void performUndo(EditorState& state, EditorHost& host) {
    // Redo passes the same two stacks the other way round, which makes each the inverse of the
    // other.
    restoreSnapshot(state, host, state.document.undoStack, state.document.redoStack);
}

void performRedo(EditorState& state, EditorHost& host) {
    restoreSnapshot(state, host, state.document.redoStack, state.document.undoStack);
}

}  // namespace kestrin::editor
