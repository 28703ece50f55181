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
    if (from.empty()) return;
    PageSnapshot snapshot = std::move(from.back());
    from.pop_back();
    if (snapshot.page != state.currentPage) {
        state.currentPage = snapshot.page;
        state.selectedElement.reset();
        renderCurrentPage(state, host);
    }
    to.push_back({state.currentPage, activePageAnnotations(state)});
    storePage(state, std::move(snapshot.annotations));
    state.selectedElement.reset();
}

}  // namespace

EditorState makeEditorState(const DrawingRecord& drawing) {
    EditorState state;
    state.drawing = drawing;
    return state;
}

void loadDrawingData(EditorState& state, EditorHost& host) {
    state.allPagesAnnotations = storedMarkups(state.drawing.annotationsData);
    state.scaleRatio = state.drawing.scaleRatio;
    if (!state.drawing.localFilePath) return;
    const std::string& path = *state.drawing.localFilePath;
    state.totalPages = isPdfPath(path) ? std::max(host.pdfPageCount(path), 1) : 1;
    renderCurrentPage(state, host);
}

void renderCurrentPage(EditorState& state, EditorHost& host) {
    if (!state.drawing.localFilePath) return;
    state.pageImage = host.renderPage(*state.drawing.localFilePath, state.currentPage);
}

bool changePage(EditorState& state, EditorHost& host, std::int64_t page) {
    if (page < 1 || page > state.totalPages) return false;
    state.currentPage = page;
    state.selectedElement.reset();
    renderCurrentPage(state, host);
    return true;
}

PageAnnotations activePageAnnotations(const EditorState& state) {
    return activePageView(state);
}

const PageAnnotations& activePageView(const EditorState& state) {
    static const PageAnnotations empty;
    const auto it = state.allPagesAnnotations.find(state.currentPage);
    return it == state.allPagesAnnotations.end() ? empty : it->second;
}

void storePage(EditorState& state, PageAnnotations page) {
    state.allPagesAnnotations[state.currentPage] = std::move(page);
}

std::optional<ShapeAnnotation> selectedShapeObj(const EditorState& state) {
    if (!state.selectedElement || state.selectedElement->kind != ElementKind::shape)
        return std::nullopt;
    const auto* element = elementAt(activePageView(state).shapes, state.selectedElement->index);
    if (element == nullptr) return std::nullopt;
    return *element;
}

std::optional<TextAnnotation> selectedTextObj(const EditorState& state) {
    if (!state.selectedElement || state.selectedElement->kind != ElementKind::text)
        return std::nullopt;
    const auto* element = elementAt(activePageView(state).texts, state.selectedElement->index);
    if (element == nullptr) return std::nullopt;
    return *element;
}

std::optional<PinAnnotation> selectedPinObj(const EditorState& state) {
    if (!state.selectedElement || state.selectedElement->kind != ElementKind::pin)
        return std::nullopt;
    const auto* element = elementAt(activePageView(state).pins, state.selectedElement->index);
    if (element == nullptr) return std::nullopt;
    return *element;
}

void pushUndoSnapshot(EditorState& state) {
    state.undoStack.push_back({state.currentPage, activePageAnnotations(state)});
    if (state.undoStack.size() > kUndoLimit) state.undoStack.erase(state.undoStack.begin());
    state.redoStack.clear();
}

void performUndo(EditorState& state, EditorHost& host) {
    restoreSnapshot(state, host, state.undoStack, state.redoStack);
}

void performRedo(EditorState& state, EditorHost& host) {
    restoreSnapshot(state, host, state.redoStack, state.undoStack);
}

}  // namespace kestrin::editor
