// The editor against the device's copy of its drawing: when it holds unsaved changes, and how
// a newer record of the drawing comes in without losing the editor's work or the record's.
#include <gtest/gtest.h>

#include "FakeEditorHost.h"
#include "MarkupBuilders.h"
#include "editor/ChromeLabels.h"
#include "editor/EditorDocument.h"
#include "editor/SavedCopy.h"
#include "model/AnnotationsEnvelope.h"

namespace kestrin::editor {
namespace {

using testing::line;
using testing::pin;

PageMap pinsOnPageOne(std::vector<PinAnnotation> pins) {
    PageMap pages;
    pages[1].pins = std::move(pins);
    return pages;
}

// An editor open on a drawing whose device copy holds `pages`, as loading leaves it.
struct OpenEditor {
    explicit OpenEditor(const PageMap& pages, std::optional<double> scale = std::nullopt) {
        DrawingRecord drawing;
        drawing.id = 7;
        drawing.localId = "srv_7";
        drawing.annotationsData = AnnotationsEnvelope::serialize(pages);
        drawing.scaleRatio = scale;
        state = makeEditorState(drawing);
        state.document.allPagesAnnotations = AnnotationsEnvelope::parse(drawing.annotationsData);
        state.document.scaleRatio = scale;
        saved = savedCopyOfLoaded(state);
    }
    // `pages` as the drawing's newer record.
    DrawingRecord newer(const PageMap& pages) const {
        DrawingRecord record = state.document.drawing;
        record.annotationsData = AnnotationsEnvelope::serialize(pages);
        record.syncState = StorageSyncState::downloaded;
        return record;
    }

    EditorState state;
    SavedCopy saved;
};

TEST(SavedCopy, ChangesToMarkupsOrScaleAreUnsavedAndEmptyPagesAreNoChange) {
    OpenEditor editor(pinsOnPageOne({pin(10, 10)}), 40.0);
    EXPECT_FALSE(hasUnsavedChanges(editor.state, editor.saved));
    editor.state.document.allPagesAnnotations[3];  // a page visited and left as it was
    EXPECT_FALSE(hasUnsavedChanges(editor.state, editor.saved));
    editor.state.document.scaleRatio = 41.0;
    EXPECT_TRUE(hasUnsavedChanges(editor.state, editor.saved));
    editor.state.document.scaleRatio = 40.0;
    editor.state.document.allPagesAnnotations[1].pins.push_back(pin(20, 20));
    EXPECT_TRUE(hasUnsavedChanges(editor.state, editor.saved));
    editor.state.document.allPagesAnnotations[1].pins.pop_back();
    EXPECT_FALSE(hasUnsavedChanges(editor.state, editor.saved));

    EXPECT_EQ(saveStateLabel(saveState(true, StorageSyncState::downloaded)), "Unsaved changes");
    EXPECT_EQ(saveStateLabel(saveState(false, StorageSyncState::downloaded)), "Saved and synced");
    EXPECT_EQ(saveStateLabel(saveState(false, StorageSyncState::modifiedOffline)),
              "Saved on this computer");
    EXPECT_EQ(saveStateLabel(saveState(false, StorageSyncState::localOnly)),
              "Saved on this computer");
}

TEST(SavedCopy, ANewerRecordReplacesTheMarkupsOfAnEditorWithoutChanges) {
    OpenEditor editor(pinsOnPageOne({pin(10, 10), pin(50, 50)}));
    // A colleague removed one pin and added another; nothing is lost on this editor.
    const PageMap server = pinsOnPageOne({pin(10, 10), pin(90, 90)});
    EXPECT_TRUE(takeNewerRecord(editor.state, editor.saved, editor.newer(server)));
    EXPECT_EQ(editor.state.document.allPagesAnnotations, server);
    EXPECT_FALSE(hasUnsavedChanges(editor.state, editor.saved));
    EXPECT_EQ(editor.state.document.drawing.syncState, StorageSyncState::downloaded);
}

TEST(SavedCopy, ANewerRecordMergesWithTheEditorsUnsavedChangesAndItsHistory) {
    OpenEditor editor(pinsOnPageOne({pin(10, 10)}));
    // The engineer drew a line (undoable) and deleted nothing; the record brings a team pin.
    pushUndoSnapshot(editor.state);
    editor.state.document.allPagesAnnotations[1].shapes.push_back(line(0, 0, 100, 0));
    editor.state.selection.selectedElement = SelectedElementRef{ElementKind::shape, 0};
    const PinAnnotation team = pin(300, 300, "Camera");
    ASSERT_TRUE(takeNewerRecord(editor.state, editor.saved,
                                editor.newer(pinsOnPageOne({pin(10, 10), team}))));

    PageMap expected = pinsOnPageOne({pin(10, 10), team});
    expected[1].shapes.push_back(line(0, 0, 100, 0));
    EXPECT_EQ(editor.state.document.allPagesAnnotations, expected);
    EXPECT_TRUE(hasUnsavedChanges(editor.state, editor.saved));  // the line is not saved yet
    EXPECT_FALSE(editor.state.selection.selectedElement);
    // Undoing the line keeps the colleague's pin.
    ASSERT_EQ(editor.state.document.undoStack.size(), 1u);
    EXPECT_EQ(editor.state.document.undoStack[0].annotations.pins,
              (std::vector<PinAnnotation>{pin(10, 10), team}));
}

TEST(SavedCopy, AColleaguesDeletionLeavesTheEditorAndItsHistory) {
    const PinAnnotation kept = pin(10, 10), deleted = pin(50, 50, "Camera");
    OpenEditor editor(pinsOnPageOne({kept, deleted}));
    // The engineer drew a line and undid it, so the pins are in both stacks; then a newer
    // record arrives in which a colleague deleted one of them.
    pushUndoSnapshot(editor.state);
    editor.state.document.allPagesAnnotations[1].shapes.push_back(line(0, 0, 100, 0));
    pushUndoSnapshot(editor.state);
    editor.state.document.allPagesAnnotations[1].shapes.push_back(line(0, 50, 100, 50));
    testing::FakeEditorHost host;
    performUndo(editor.state, host);
    ASSERT_TRUE(takeNewerRecord(editor.state, editor.saved, editor.newer(pinsOnPageOne({kept}))));

    EXPECT_EQ(editor.state.document.allPagesAnnotations[1].pins, std::vector<PinAnnotation>{kept});
    EXPECT_EQ(editor.state.document.allPagesAnnotations[1].shapes.size(), 1u);
    performUndo(editor.state, host);
    EXPECT_EQ(editor.state.document.allPagesAnnotations[1].pins, std::vector<PinAnnotation>{kept})
        << "undoing past the record does not bring the deleted pin back";
    performRedo(editor.state, host);
    performRedo(editor.state, host);
    EXPECT_EQ(editor.state.document.allPagesAnnotations[1].pins, std::vector<PinAnnotation>{kept});
    EXPECT_EQ(editor.state.document.allPagesAnnotations[1].shapes.size(), 2u);

    // A record that cannot be read whole takes nothing out.
    OpenEditor other(pinsOnPageOne({kept, deleted}));
    other.state.document.allPagesAnnotations[1].shapes.push_back(line(0, 0, 100, 0));
    DrawingRecord broken = other.newer(pinsOnPageOne({kept}));
    broken.annotationsData->insert(broken.annotationsData->size() - 1, R"(,"pages":5)");
    ASSERT_TRUE(takeNewerRecord(other.state, other.saved, broken));
    EXPECT_EQ(other.state.document.allPagesAnnotations[1].pins,
              (std::vector<PinAnnotation>{kept, deleted}));
}

TEST(SavedCopy, TheRecordsScaleComesInUnlessTheEditorChangedItsOwn) {
    OpenEditor untouched(pinsOnPageOne({}), 40.0);
    DrawingRecord record = untouched.newer(pinsOnPageOne({}));
    record.scaleRatio = 55.0;
    EXPECT_FALSE(takeNewerRecord(untouched.state, untouched.saved, record));
    EXPECT_EQ(untouched.state.document.scaleRatio, 55.0);
    EXPECT_FALSE(hasUnsavedChanges(untouched.state, untouched.saved));

    OpenEditor calibrated(pinsOnPageOne({}), 40.0);
    calibrated.state.document.scaleRatio = 62.5;
    takeNewerRecord(calibrated.state, calibrated.saved, record);
    EXPECT_EQ(calibrated.state.document.scaleRatio, 62.5);
    EXPECT_TRUE(hasUnsavedChanges(calibrated.state, calibrated.saved));
}

}  // namespace
}  // namespace kestrin::editor
