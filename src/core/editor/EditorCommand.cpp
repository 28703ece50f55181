/*
 * Turns each command value into calls on the editor's state and host, through one visitor overload
 * per command. Canvas positions for drags, clicks and pastes are converted with a view transform
 * computed from the state as it stands when the command runs. The result tells the caller whether
 * the command acted; some handlers decide that themselves, others always report true. After every
 * command the entry point brings the group selection back in line with the selected element.
 */
#include "editor/EditorCommand.h"

#include "editor/ActualSize.h"
#include "editor/ChromeControls.h"
#include "editor/ContextMenu.h"
#include "editor/EditorDocument.h"
#include "editor/ElementCommands.h"
#include "editor/Gestures.h"
#include "editor/GroupEdits.h"
#include "editor/MarkupClipboard.h"
#include "editor/MeasureTools.h"
#include "editor/Prompts.h"
#include "editor/ScaleSetting.h"
#include "editor/Selection.h"
#include "editor/TextEditing.h"
#include "editor/ViewNavigation.h"
#include "editor/ViewTransform.h"

namespace kestrin::editor {
namespace {

// Runs each command on the state; one overload per alternative, so a command without one
// does not compile.
struct Runner {
    // The handlers are const yet change the editor, because const covers the references and not
    // what they refer to. A Runner is built for one command and must not outlive the state and
    // host it was given.
    EditorState& state;
    EditorHost& host;

    // The third member is the whole travel since the drag began, not the step since the last move:
    // from (10, 20) to (25, 15) it is (15, -5).
    static DragEvent dragEvent(CanvasPoint start, CanvasPoint location, bool toggles) {
        return {start, location, {location.x - start.x, location.y - start.y}, toggles};
    }

    bool operator()(const command::DragMove& c) const {
        // The transform is computed before the handler runs, so the handler works with the view as
        // it was when this move arrived, even if it then changes that view.
        dragChanged(state, host, dragEvent(c.start, c.location, c.toggles),
                    computeViewTransform(state, c.canvas));
        return true;
    }
    bool operator()(const command::DragEnd& c) const {
        dragEnded(state, host, dragEvent(c.start, c.location, c.toggles),
                  computeViewTransform(state, c.canvas));
        return true;
    }
    bool operator()(const command::Pinch& c) const {
        pinchChanged(state, c.scale);
        return true;
    }
    bool operator()(const command::PinchEnd&) const {
        pinchEnded(state);
        return true;
    }
    bool operator()(const command::ZoomAbout& c) const {
        zoomAbout(state, c.anchor, c.factor, c.canvas);
        return true;
    }
    bool operator()(const command::ZoomToScale& c) const {
        zoomToScale(state, c.scale, c.canvas);
        return true;
    }
    bool operator()(const command::PanBy& c) const {
        panBy(state, c.delta);
        return true;
    }
    bool operator()(const command::ResizeCanvas& c) const {
        keepViewOnResize(state, c.before, c.after, c.moved);
        return true;
    }
    bool operator()(const command::ChooseTool& c) const {
        chooseTool(state, c.tool);
        return true;
    }
    bool operator()(const command::ChoosePin& c) const {
        choosePinBaseType(state, c.baseType);
        return true;
    }
    bool operator()(const command::StartCalibration&) const {
        beginScaleCalibration(state);
        closeToolsMenu(state);
        return true;
    }
    bool operator()(const command::GoToPage& c) const {
        changePage(state, host, c.page);
        return true;
    }
    bool operator()(const command::PreviousPage&) const {
        goToPreviousPage(state, host);
        return true;
    }
    bool operator()(const command::NextPage&) const {
        goToNextPage(state, host);
        return true;
    }
    bool operator()(const command::Undo&) const {
        performUndo(state, host);
        return true;
    }
    bool operator()(const command::Redo&) const {
        performRedo(state, host);
        return true;
    }
    bool operator()(const command::Clone&) const {
        // The enabled check comes first, so a Clone sent while cloning is disabled returns false
        // before anything changes. A group takes its own path, whose result is passed on; a single
        // element goes through cloneControl and counts as acted.
        if (!chromeValues(state).cloneEnabled) return false;
        if (hasGroupSelection(state)) return duplicateSelection(state, host);
        cloneControl(state);
        return true;
    }
    bool operator()(const command::Delete&) const {
        // Same pattern as Clone: refuse when disabled, then let a group be deleted as a whole, and
        // fall back to the single selected element. The group test has to come before the single
        // path, or a group would be handled as one element.
        if (!chromeValues(state).deleteEnabled) return false;
        if (hasGroupSelection(state)) return deleteSelection(state);
        deleteSelectedElement(state);
        return true;
    }
    bool operator()(const command::ChooseColor& c) const {
        // A group is recoloured through its own call; with no group the choice goes to
        // applyColorSelection. SetWidth below splits the same way, so a new property that should
        // work on groups needs both branches.
        if (hasGroupSelection(state)) {
            recolourSelection(state, c.hex);
        } else {
            applyColorSelection(state, c.hex);
        }
        return true;
    }
    bool operator()(const command::SetFill& c) const {
        applyFillToggle(state, host, c.on);
        return true;
    }
    bool operator()(const command::SetBorder& c) const {
        applyTextBorderToggle(state, c.on);
        return true;
    }
    bool operator()(const command::SetWidth& c) const {
        if (hasGroupSelection(state)) {
            setSelectionWidth(state, c.width);
        } else {
            applyLineWidth(state, c.width);
        }
        return true;
    }
    bool operator()(const command::ChooseMove&) const {
        chooseMoveControl(state);
        return true;
    }
    bool operator()(const command::ToggleContinuousLine&) const {
        toggleContinuousLine(state);
        return true;
    }
    bool operator()(const command::RotateView&) const {
        rotateView(state);
        return true;
    }
    bool operator()(const command::ToggleFocusMode&) const {
        toggleFocusMode(state);
        return true;
    }
    bool operator()(const command::ToggleToolsMenu&) const {
        toggleToolsMenu(state);
        return true;
    }
    bool operator()(const command::CloseToolsMenu&) const {
        closeToolsMenu(state);
        return true;
    }
    bool operator()(const command::FitPage&) const {
        fitPage(state);
        return true;
    }
    bool operator()(const command::TypeText& c) const {
        // Typing just stores the text in the prompt state; the page's markups stay as they are
        // until CommitText or CommitTextInPlace.
        state.prompts.textPromptInput = c.text;
        return true;
    }
    bool operator()(const command::CommitText& c) const {
        // The commit runs first so that wrapping works on the text as committed, not on what was
        // there before it.
        commitTextPrompt(state, host, c.withBorder);
        wrapLongSelectedText(state, host);
        return true;
    }
    bool operator()(const command::CancelText&) const {
        cancelTextPrompt(state);
        return true;
    }
    bool operator()(const command::TypeScale& c) const {
        typeScaleInput(state, c.metres);
        return true;
    }
    bool operator()(const command::SetScale&) const {
        setScaleFromPrompt(state, host);
        return true;
    }
    bool operator()(const command::CancelScale&) const {
        cancelScalePrompt(state);
        return true;
    }
    bool operator()(const command::CloseShareSheet&) const {
        state.chrome.showShareSheet = false;
        return true;
    }
    bool operator()(const command::ToggleShortcutSheet&) const {
        // This flips the flag, so it closes the sheet only when the sheet is open. DismissTopmost
        // tests the flag before it reuses this command for that reason.
        state.chrome.showShortcutSheet = !state.chrome.showShortcutSheet;
        return true;
    }
    bool operator()(const command::SetLayerShown& c) const {
        setLayerShown(state, c.layer, c.shown);
        return true;
    }
    bool operator()(const command::ToggleMarkupPanel&) const {
        state.chrome.showMarkupPanel = !state.chrome.showMarkupPanel;
        return true;
    }
    bool operator()(const command::SetMarkupFilter& c) const {
        state.chrome.markupFilter = c.filter;
        return true;
    }
    bool operator()(const command::PageImageArrived& c) const {
        // False here means that the image was not awaited any more, for example because the user
        // had moved on to another page.
        return receivePageImage(state, c.filePath, c.page, c.image);
    }
    bool operator()(const command::ShowMarkup& c) const {
        return showMarkup(state, host, c.row, c.canvas);
    }
    bool operator()(const command::OpenPinEditor&) const { return openPinEditor(state); }
    bool operator()(const command::SavePinRecord& c) const {
        // Without a pin under edit there is no record to save to, so the command reports false and
        // leaves the state alone.
        if (!state.prompts.editingPinIndex) return false;
        savePinRecord(state, c.input);
        return true;
    }
    bool operator()(const command::CancelPinEditor&) const {
        if (!state.prompts.editingPinIndex) return false;
        cancelPinEditor(state);
        return true;
    }
    bool operator()(const command::PlacePhoto& c) const {
        // A drop point wins over the point remembered from the Photo tool. The remembered point is
        // cleared in either case, so a drop also ends a waiting pick and a later PlacePhoto cannot
        // reuse an old position. When both are missing there was nothing to clear, so false still
        // means an unchanged state.
        const auto at = c.at ? c.at : state.prompts.pendingPhotoPoint;
        state.prompts.pendingPhotoPoint.reset();
        if (!at) return false;
        placePhoto(state, host, *at, c.localPath, c.caption);
        return true;
    }
    bool operator()(const command::CancelPhotoPick&) const {
        if (!state.prompts.pendingPhotoPoint) return false;
        state.prompts.pendingPhotoPoint.reset();
        return true;
    }
    bool operator()(const command::DismissTopmost&) const {
        // Each press closes one thing, and the order of the tests is the order of closing. With
        // the shortcut sheet and the tools menu both open, the first press closes the sheet and
        // the second the menu. Closing goes through the commands' own overloads, so Escape and the
        // matching button cannot behave differently. A new prompt or sheet needs its test placed
        // here by priority.
        if (state.prompts.editingPinIndex) return (*this)(command::CancelPinEditor{});
        if (state.prompts.showTextPrompt) return (*this)(command::CancelText{});
        if (state.prompts.showScalePrompt) return (*this)(command::CancelScale{});
        if (state.chrome.showShareSheet) return (*this)(command::CloseShareSheet{});
        if (state.chrome.showShortcutSheet) return (*this)(command::ToggleShortcutSheet{});
        if (state.chrome.showBottomToolsMenu) return (*this)(command::CloseToolsMenu{});
        // cancelMeasurePath both tests and acts: it returns true if it dropped a path, and
        // otherwise control falls through to the selection.
        if (cancelMeasurePath(state)) return true;
        if (!state.selection.selectedElement) return false;
        clearSelection(state);
        return true;
    }
    bool operator()(const command::SelectAll&) const { return selectAllOnPage(state); }
    bool operator()(const command::BringToFront&) const {
        return arrangeSelection(state, Arrangement::toFront);
    }
    bool operator()(const command::SendToBack&) const {
        return arrangeSelection(state, Arrangement::toBack);
    }
    bool operator()(const command::Paste& c) const {
        // The place starts without a centre, which leaves the step count to position the paste. A
        // pointer position is converted to page coordinates first, since markups are stored in
        // page units and the canvas point depends on zoom and pan.
        PastePlace place{std::nullopt, c.steps};
        if (c.at) place.centre = computeViewTransform(state, c.canvas).toPage(*c.at);
        return pasteMarkups(state, host, c.markups, place);
    }
    bool operator()(const command::Duplicate&) const { return duplicateSelection(state, host); }
    bool operator()(const command::SetLineStyle& c) const {
        setSelectionLineStyle(state, c.style);
        return true;
    }
    bool operator()(const command::SetScreenDensity& c) const {
        // The negated comparison also turns away NaN, which a test for "less than or equal to
        // zero" would let through. An unchanged density returns false, so repeated reports of the
        // same screen do not count as an action.
        if (!(c.pointsPerInch > 0) || c.pointsPerInch == state.view.screenPointsPerInch)
            return false;
        state.view.screenPointsPerInch = c.pointsPerInch;
        return true;
    }
    bool operator()(const command::TogglePageStrip&) const {
        state.chrome.showPageStrip = !state.chrome.showPageStrip;
        return true;
    }
    bool operator()(const command::ZoomToActualSize& c) const {
        zoomToScale(state, actualSizeScale(state), c.canvas);
        return true;
    }
    bool operator()(const command::CommitTextInPlace&) const {
        // Outside in-place editing there is nothing to commit. As with CommitText, wrapping
        // follows the commit.
        if (!editsTextInPlace(state)) return false;
        commitTextInPlace(state, host);
        wrapLongSelectedText(state, host);
        return true;
    }
    bool operator()(const command::SetTextWrapWidth& c) const {
        setEditedTextWrapWidth(state, c.width);
        return true;
    }
    bool operator()(const command::EditSelectedText&) const { return editSelectedText(state); }
    bool operator()(const command::DoubleClick& c) const {
        return editTextAt(state, host, computeViewTransform(state, c.canvas).toPage(c.at));
    }
    bool operator()(const command::ContextPress& c) const {
        // The press counts as acted even on empty space, because clearing the selection is also a
        // result the menu depends on.
        pressForContextMenu(state, host, computeViewTransform(state, c.canvas).toPage(c.at));
        return true;
    }
    bool operator()(const command::FinishMeasure&) const { return finishMeasurePath(state, host); }
    bool operator()(const command::OpenSheetScale&) const {
        // The prompt is opened and the tools palette closed in one command, as StartCalibration
        // does, so the palette does not stay open beside the prompt.
        openSheetScalePrompt(state);
        closeToolsMenu(state);
        return true;
    }
    bool operator()(const command::ChooseScaleMethod& c) const {
        chooseScaleMethod(state, c.method);
        return true;
    }
    bool operator()(const command::ChooseScaleScope& c) const {
        chooseScaleScope(state, c.scope);
        return true;
    }
    bool operator()(const command::ChooseMeasureUnits& c) const {
        chooseMeasureUnits(state, c.units);
        return true;
    }
    bool operator()(const command::TypeSheetScale& c) const {
        typeSheetScale(state, c.text);
        return true;
    }
    bool operator()(const command::TypeRegionName& c) const {
        typeRegionName(state, c.text);
        return true;
    }
};

}  // namespace

// Callers should change the editor through this function rather than through the handlers. Several
// handlers reset the selected element but not the group: changePage, for instance, would leave
// group entries that refer to the page just left. The cleanup therefore has to follow the visit,
// and it runs whether or not the command acted.
bool apply(EditorState& state, EditorHost& host, const EditorCommand& command) {
    const bool acted = std::visit(Runner{state, host}, command);
    // Whatever ended the selection ended its group too.
    if (!state.selection.selectedElement) state.selection.group.clear();
    return acted;
}

}  // namespace kestrin::editor
