// What the device holds of the open drawing, as the editor last learnt it, and the two rules
// that keep the editor and the device in step: whether the editor has changes the device does
// not hold yet, and how a newer record of the same drawing (a cloud save's merged result, a
// sync) reaches an editor that may hold changes of its own.
#pragma once

#include <optional>
#include <string>

#include "editor/EditorState.h"
#include "model/DrawingRecord.h"
#include "model/PageAnnotations.h"

namespace kestrin::editor {

struct SavedCopy {
    std::optional<std::string> document;  // the record's annotation document
    PageMap pages;                        // the same markups as the editor holds them
    std::optional<double> scaleRatio;
    // The document was read whole (or written from `pages`), so a newer record can show what
    // colleagues deleted since.
    bool wholeDocument = true;
};

// The copy the editor started from: call right after loading the drawing.
SavedCopy savedCopyOfLoaded(const EditorState& state);

// Equal markups, where a page without markups counts as no page at all.
bool samePages(const PageMap& a, const PageMap& b);

// The editor's markups or its scale differ from the device's copy.
bool hasUnsavedChanges(const EditorState& state, const SavedCopy& saved);

// Takes a newer record of the open drawing. Its fields replace the editor's record. When its
// markups differ from the copy the editor knew, they come in by the three-way merge (base: the
// copy the editor knew; server: the newer record; local: the editor's markups), so neither the
// editor's unsaved changes nor what the record brings are lost, and what colleagues deleted or
// changed since leaves the markups the engineer did not touch. The undo and redo snapshots
// take the same merge, so undoing an edit never takes a colleague's markup out again nor
// brings one back that a colleague deleted. The scale follows the record unless the editor
// changed it. True when the markups changed.
bool takeNewerRecord(EditorState& state, SavedCopy& saved, const DrawingRecord& record);

}  // namespace kestrin::editor
