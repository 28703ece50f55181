// The document side of the editor: loading a drawing's markups and pages, the current page's
// markups and selection, page changes, and undo and redo. Edits read the current page as a
// copy, change it and store the whole page back.
#pragma once

#include <optional>

#include "editor/EditorHost.h"
#include "editor/EditorState.h"

namespace kestrin::editor {

// A fresh editor for `drawing`: every other field at its initial value; nothing loaded.
EditorState makeEditorState(const DrawingRecord& drawing);

// Markups, scale and page count from the drawing; then the current page's image.
void loadDrawingData(EditorState& state, EditorHost& host);
void renderCurrentPage(EditorState& state, EditorHost& host);
// Takes the image the host made for `page` of `filePath` when it is the one the current page
// still waits for; false (nothing changed) for an image no longer wanted.
bool receivePageImage(EditorState& state, const std::string& filePath, std::int64_t page,
                      std::shared_ptr<const render::DrawableImage> image);
// Goes to `page` when it lies within 1 ... totalPages; clears the selection. False otherwise.
bool changePage(EditorState& state, EditorHost& host, std::int64_t page);

// A copy of the current page's markups (four empty lists when the page has none).
PageAnnotations activePageAnnotations(const EditorState& state);
// The same without copying, for readers that finish before the state changes (drawing).
const PageAnnotations& activePageView(const EditorState& state);
// Writes `page` back as the current page's markups.
void storePage(EditorState& state, PageAnnotations page);

std::optional<ShapeAnnotation> selectedShapeObj(const EditorState& state);
std::optional<TextAnnotation> selectedTextObj(const EditorState& state);
std::optional<PinAnnotation> selectedPinObj(const EditorState& state);

void pushUndoSnapshot(EditorState& state);
// Restore the newest snapshot into its own page, going to that page first when needed.
void performUndo(EditorState& state, EditorHost& host);
void performRedo(EditorState& state, EditorHost& host);

}  // namespace kestrin::editor
