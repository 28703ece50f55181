// The editor's keys, in one list: the screen makes its shortcuts from it, the tool bar's
// tooltips name each tool's key from it, and the shortcuts sheet lists it. A key sequence is
// written the portable way ("Ctrl+Shift+Z", "PgUp", "B"), as the window's shortcut system reads
// it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/ChromeControls.h"
#include "model/DrawingTool.h"

namespace kestrin::editor {

enum class KeyAction {
    chooseTool,
    calibrate,
    sheetScale,
    finishMeasure,
    undo,
    redo,
    deleteSelection,
    dismiss,
    save,
    exportPdf,
    fitPage,
    actualSize,
    zoomIn,
    zoomOut,
    previousPage,
    nextPage,
    showShortcuts,
    selectAll,
    copy,
    cut,
    paste,
    duplicate,
    bringToFront,
    sendToBack,
    editText,
};

struct KeyBinding {
    KeyAction action = KeyAction::dismiss;
    std::optional<DrawingTool> tool;  // the tool that chooseTool chooses
    std::vector<std::string_view> sequences;
    std::string_view description;
};

// Every key of the editor, in the order the shortcuts sheet lists them: the tools first, in
// the tool bar's order.
const std::vector<KeyBinding>& keyBindings();

// What the mouse, wheel and touchpad do, for the shortcuts sheet.
struct PointerHint {
    std::string_view input;
    std::string_view description;
};
const std::vector<PointerHint>& pointerHints();

// The docked tool bar's tools, in order (the tools that have a key).
std::vector<DrawingTool> dockedTools();
// The key that chooses `tool` ("B"), or empty.
std::string_view toolKey(DrawingTool tool);
// A tool bar button's tooltip: the tool's name and its key ("Pen (B)").
std::string toolTip(DrawingTool tool);
// The calibrate button's tooltip, with its key.
std::string calibrateToolTip();

// Whether the key works now: the editing keys while no prompt or sheet takes the keys, the
// save and export keys while the header that holds them shows; Escape and the sheet always.
bool keyActionAvailable(const ChromeValues& chrome, KeyAction action);

}  // namespace kestrin::editor
