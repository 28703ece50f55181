// Everything an engineer can do to the editor, as one value: the app's controls, the replay
// tool's session files and the fuzz sessions all turn their input into commands and run them
// through `apply`, so the three cannot drift apart. A new command is a new alternative of the
// variant; the compiler then names the one place that must run it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "editor/EditorHost.h"
#include "editor/EditorState.h"
#include "editor/MarkupList.h"
#include "editor/PhotoMarkers.h"
#include "editor/PinEditing.h"
#include "model/DrawingTool.h"

namespace kestrin::editor::command {

// A finger or the mouse moved (or ended) a drag on a canvas of `canvas` points.
// `toggles`: Shift or Ctrl is held (editor/GroupGestures).
struct DragMove {
    CanvasPoint start;
    CanvasPoint location;
    SizeValue canvas;
    bool toggles = false;
};
struct DragEnd {
    CanvasPoint start;
    CanvasPoint location;
    SizeValue canvas;
    bool toggles = false;
};
struct Pinch {
    double scale = 1;
};
struct PinchEnd {};
// A Ctrl+wheel step or touchpad pinch: zooms by `factor` about `anchor`.
struct ZoomAbout {
    CanvasPoint anchor;
    double factor = 1;
    SizeValue canvas;
};
// One page unit shows as `scale` canvas points (1 is 100 %).
struct ZoomToScale {
    double scale = 1;
    SizeValue canvas;
};
// The wheel, a middle-button or a Space drag: the page moves by `delta` canvas points.
struct PanBy {
    SizeValue delta;
};
// The canvas changed size, its top-left corner moved by `moved` on screen; the page stays
// where it is on screen.
struct ResizeCanvas {
    SizeValue before;
    SizeValue after;
    SizeValue moved;
};

struct ChooseTool {
    DrawingTool tool = DrawingTool::pan;
};
struct ChoosePin {
    std::string baseType;
};
struct StartCalibration {};
struct GoToPage {
    std::int64_t page = 1;
};
struct PreviousPage {};
struct NextPage {};
struct Undo {};
struct Redo {};
struct Clone {};
struct Delete {};
struct ChooseColor {
    std::string hex;
};
struct SetFill {
    bool on = false;
};
struct SetBorder {
    bool on = false;
};
struct SetWidth {
    double width = 0;
};
struct ChooseMove {};
struct ToggleContinuousLine {};
struct RotateView {};
struct ToggleFocusMode {};
struct ToggleToolsMenu {};
struct CloseToolsMenu {};
struct FitPage {};
// The text and scale prompts: what is typed, then a button.
struct TypeText {
    std::string text;
};
struct CommitText {
    bool withBorder = true;
};
struct CancelText {};
struct TypeScale {
    std::string metres;
};
struct SetScale {};
struct CancelScale {};
struct CloseShareSheet {};
// The markups panel: open or close it, narrow it, and show one of its rows.
// The host finished the image of a page it was asked for (EditorHost::requestPageImage).
struct PageImageArrived {
    std::string filePath;
    std::int64_t page = 1;
    std::shared_ptr<const render::DrawableImage> image;
};
struct ToggleMarkupPanel {};
struct SetMarkupFilter {
    MarkupFilter filter;
};
struct ShowMarkup {
    MarkupRow row;
    SizeValue canvas;
};
// Shows or hides one of the markup layers (an index into render::markupLayerNames).
struct SetLayerShown {
    std::size_t layer = 0;
    bool shown = true;
};
struct ToggleShortcutSheet {};
// Measuring (editor/MeasureTools, editor/ScaleSetting): Enter finishes the length or area
// being clicked out (false when there is none); the scale prompt's choices and fields; the
// prompt opened for a scale as the sheet states it.
struct FinishMeasure {};
struct OpenSheetScale {};
struct ChooseScaleMethod {
    ScaleMethod method = ScaleMethod::knownLength;
};
struct ChooseScaleScope {
    ScaleScope scope = ScaleScope::thisPage;
};
struct ChooseMeasureUnits {
    MeasureUnits units = MeasureUnits::metres;
};
struct TypeSheetScale {
    std::string text;
};
struct TypeRegionName {
    std::string text;
};
// The Escape key: cancels the open prompt, else closes the share sheet, the shortcuts sheet or
// the tools menu, else drops the length or area being clicked out, else ends the selection.
// Whether anything was open to close is `apply`'s answer.
struct DismissTopmost {};
// The pin editor (editor/PinEditing): open it on the selected pin, save it, or cancel.
struct OpenPinEditor {};
struct SavePinRecord {
    PinRecordInput input;
};
struct CancelPinEditor {};
// A photo marker for the device's copy of a picture (editor/PhotoMarkers): at `at` (a drop),
// or where the Photo tool was clicked; or the Photo tool's picture not picked.
struct PlacePhoto {
    std::optional<PagePoint> at;
    std::string localPath;
    std::string caption;
};
struct CancelPhotoPick {};
// Ctrl+A: selects every markup of the page on a layer that shows.
struct SelectAll {};
// Bring to front, send to back: the selection is drawn after (before) the rest of its kind.
struct BringToFront {};
struct SendToBack {};
// Ctrl+V: `markups` (editor/MarkupClipboard) onto the current page, centred on the pointer at
// `at` when it is over the canvas, else `steps` paste steps from where they were copied.
struct Paste {
    PageAnnotations markups;
    std::optional<CanvasPoint> at;
    SizeValue canvas;
    int steps = 1;
};
// The outline of the selected shapes and of new ones.
struct SetLineStyle {
    LineStyle style = LineStyle::solid;
};
// Ctrl+D: a copy of the selection a step away.
struct Duplicate {};
// Enter (or F2) on the one selected text, or a double-click on a text: opens it for editing
// (editor/TextEditing).
struct EditSelectedText {};
// The text edited in place: saved with its wrap width, or its wrap width set (page units;
// none for no wrapping).
struct CommitTextInPlace {};
struct SetTextWrapWidth {
    std::optional<double> width;
};
// The screen's canvas points per physical inch (editor/ActualSize).
struct SetScreenDensity {
    double pointsPerInch = 0;
};
struct TogglePageStrip {};
// "100 %": the sheet at its actual size.
struct ZoomToActualSize {
    SizeValue canvas;
};
struct DoubleClick {
    CanvasPoint at;
    SizeValue canvas;
};
// A right-click at `at`: selects for the context menu (editor/ContextMenu).
struct ContextPress {
    CanvasPoint at;
    SizeValue canvas;
};

}  // namespace kestrin::editor::command

namespace kestrin::editor {

using EditorCommand = std::variant<
    command::DragMove, command::DragEnd, command::Pinch, command::PinchEnd, command::ZoomAbout,
    command::ZoomToScale, command::PanBy, command::ResizeCanvas, command::ChooseTool,
    command::ChoosePin, command::StartCalibration, command::GoToPage, command::PreviousPage,
    command::NextPage, command::Undo, command::Redo, command::Clone, command::Delete,
    command::ChooseColor, command::SetFill, command::SetBorder, command::SetWidth,
    command::ChooseMove, command::ToggleContinuousLine, command::RotateView,
    command::ToggleFocusMode, command::ToggleToolsMenu, command::CloseToolsMenu, command::FitPage,
    command::TypeText, command::CommitText, command::CancelText, command::TypeScale,
    command::SetScale, command::CancelScale, command::CloseShareSheet, command::ToggleShortcutSheet,
    command::SetLayerShown, command::ToggleMarkupPanel, command::SetMarkupFilter,
    command::ShowMarkup, command::DismissTopmost, command::PageImageArrived, command::FinishMeasure,
    command::OpenSheetScale, command::ChooseScaleMethod, command::ChooseScaleScope,
    command::ChooseMeasureUnits, command::TypeSheetScale, command::TypeRegionName,
    command::OpenPinEditor, command::SavePinRecord, command::CancelPinEditor, command::PlacePhoto,
    command::CancelPhotoPick, command::SelectAll, command::BringToFront, command::SendToBack,
    command::Paste, command::Duplicate, command::ContextPress, command::EditSelectedText,
    command::DoubleClick, command::SetLineStyle, command::CommitTextInPlace,
    command::SetTextWrapWidth, command::SetScreenDensity, command::ZoomToActualSize,
    command::TogglePageStrip>;

// Runs one command. False when it had nothing to act on (Clone or Delete without a selection,
// DismissTopmost with nothing open or selected); the state is then unchanged.
bool apply(EditorState& state, EditorHost& host, const EditorCommand& command);

}  // namespace kestrin::editor
