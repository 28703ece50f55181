/*
 * Holds the table of keys and derives the docked tools, the tooltips and the key lookups from it,
 * so an edit to one row reaches all of them. Lookups scan the table in order, take the first
 * matching row and show its first sequence. `keyActionAvailable` stands apart: it judges an action
 * from the chrome values alone and doesn't read the table.
 */
#include "editor/KeyBindings.h"

#include <algorithm>

namespace kestrin::editor {

const std::vector<KeyBinding>& keyBindings() {
    using enum KeyAction;
    // Built once, on the first call, and constant afterwards, so pointers and references into it
    // stay valid. The string views point at literals, which outlive them. Each row needs at least
    // one sequence, because the tooltip and key lookups call `front()` without a check; put the
    // key to be shown first.
    static const std::vector<KeyBinding> bindings{
        {chooseTool, DrawingTool::select, {"V"}, "Select and move markups"},
        {chooseTool, DrawingTool::pan, {"H"}, "Pan"},
        {chooseTool, DrawingTool::eraser, {"E"}, "Eraser"},
        {chooseTool, DrawingTool::pin, {"P"}, "Pin a device"},
        {chooseTool, DrawingTool::text, {"T"}, "Text"},
        {chooseTool, DrawingTool::ruler, {"M"}, "Ruler (measure)"},
        {chooseTool, DrawingTool::pen, {"B"}, "Pen"},
        {chooseTool, DrawingTool::line, {"L"}, "Line"},
        {chooseTool, DrawingTool::arrow, {"A"}, "Arrow"},
        {chooseTool, DrawingTool::rect, {"R"}, "Rectangle"},
        {chooseTool, DrawingTool::circle, {"C"}, "Circle"},
        {chooseTool, DrawingTool::triangle, {"G"}, "Triangle"},
        {chooseTool, DrawingTool::measureLength, {"D"}, "Length along a path (measure)"},
        {chooseTool, DrawingTool::measureArea, {"Q"}, "Area and perimeter (measure)"},
        {chooseTool, DrawingTool::scaleRegion, {"W"}, "Scale region: a detail at its own scale"},
        {chooseTool, DrawingTool::photo, {"F"}, "Photo"},
        {calibrate, std::nullopt, {"K"}, "Calibrate the scale"},
        {sheetScale, std::nullopt, {"Shift+K"}, "Scale as the sheet states it"},
        {finishMeasure,
         std::nullopt,
         {"Return", "Enter"},
         "Finish the length or area; edit the selected pin or text"},
        {undo, std::nullopt, {"Ctrl+Z"}, "Undo"},
        {redo, std::nullopt, {"Ctrl+Shift+Z", "Ctrl+Y"}, "Redo"},
        {deleteSelection, std::nullopt, {"Del", "Backspace"}, "Delete the selection"},
        {selectAll, std::nullopt, {"Ctrl+A"}, "Select every markup of the page"},
        {copy, std::nullopt, {"Ctrl+C"}, "Copy the selection"},
        {cut, std::nullopt, {"Ctrl+X"}, "Cut the selection"},
        {paste, std::nullopt, {"Ctrl+V"}, "Paste at the pointer"},
        {duplicate, std::nullopt, {"Ctrl+D"}, "Duplicate the selection"},
        {bringToFront, std::nullopt, {"Ctrl+]"}, "Bring to front"},
        {sendToBack, std::nullopt, {"Ctrl+["}, "Send to back"},
        {editText, std::nullopt, {"F2"}, "Edit the selected text"},
        {dismiss, std::nullopt, {"Esc"}, "Close the prompt or sheet, else deselect"},
        {zoomIn, std::nullopt, {"Ctrl+=", "Ctrl++"}, "Zoom in"},
        {zoomOut, std::nullopt, {"Ctrl+-"}, "Zoom out"},
        {fitPage, std::nullopt, {"Ctrl+0"}, "Fit the page"},
        {actualSize, std::nullopt, {"Ctrl+1"}, "Zoom to 100 %"},
        {previousPage, std::nullopt, {"PgUp"}, "Previous page"},
        {nextPage, std::nullopt, {"PgDown"}, "Next page"},
        {save, std::nullopt, {"Ctrl+S"}, "Save now"},
        {exportPdf, std::nullopt, {"Ctrl+E"}, "Export the annotated PDF"},
        {showShortcuts, std::nullopt, {"F1", "?"}, "Show these shortcuts"},
    };
    return bindings;
}

const std::vector<PointerHint>& pointerHints() {
    // Display text only: a row names no action, so changing one doesn't change what the input
    // does.
    static const std::vector<PointerHint> hints{
        {"Ctrl + wheel, pinch", "Zoom about the pointer"},
        {"Wheel", "Pan up and down"},
        {"Shift + wheel", "Pan sideways"},
        {"Middle-button drag, Space + drag", "Pan with any tool"},
        {"Drag with Select", "Move the markup under the pointer"},
        {"Drag on empty space with Select", "Select the markups inside the band"},
        {"Shift + click, Ctrl + click", "Add to the selection or take away"},
        {"Right-click", "The actions for what is under the pointer"},
        {"Double-click a text, long press", "Edit the text"},
        {"Tap the selection again", "Move, then resize, then rotate"},
    };
    return hints;
}

std::vector<DrawingTool> dockedTools() {
    std::vector<DrawingTool> tools;
    for (const KeyBinding& binding : keyBindings()) {
        // The first test leaves out commands such as undo, the second guards the dereference. A
        // tool with two rows would be listed twice, so give further keys as more sequences of one
        // row.
        if (binding.action == KeyAction::chooseTool && binding.tool) tools.push_back(*binding.tool);
    }
    return tools;
}

namespace {

const KeyBinding* toolBinding(DrawingTool tool) {
    const auto& bindings = keyBindings();
    const auto found = std::find_if(bindings.begin(), bindings.end(), [&](const KeyBinding& b) {
        // An empty `b.tool` compares unequal to any tool, so it needs no test of its own.
        return b.action == KeyAction::chooseTool && b.tool == tool;
    });
    // Points into the static table, so the caller may keep it; null means that the tool has no
    // row.
    return found == bindings.end() ? nullptr : &*found;
}

std::string withKey(std::string_view name, std::string_view key) {
    std::string tip(name);
    // Name "Pen" and key "B" give "Pen (B)"; an empty key leaves the name bare, without empty
    // brackets.
    if (!key.empty()) tip.append(" (").append(key).append(")");
    return tip;
}

}  // namespace

std::string_view toolKey(DrawingTool tool) {
    const KeyBinding* binding = toolBinding(tool);
    // The view refers to a literal in the table, not to a temporary, so it stays valid after the
    // return.
    return binding ? binding->sequences.front() : std::string_view();
}

std::string toolTip(DrawingTool tool) {
    const KeyBinding* binding = toolBinding(tool);
    // A tool without a row still gets a tip, from its label and with no key.
    if (!binding) return std::string(label(tool));
    return withKey(binding->description, binding->sequences.front());
}

std::string calibrateToolTip() {
    // Calibrating is an action without a tool, so `toolBinding` can't find it and the table is
    // searched by action. The present row gives "Calibrate the scale (K)".
    for (const KeyBinding& binding : keyBindings()) {
        if (binding.action == KeyAction::calibrate) {
            return withKey(binding.description, binding.sequences.front());
        }
    }
    return "Calibrate the scale";
}

// Sorts the actions by what they need beyond the editing keys. An action that gets no case here
// falls through to the last return and counts as a plain editing key.
bool keyActionAvailable(const ChromeValues& chrome, KeyAction action) {
    switch (action) {
        case KeyAction::dismiss:
        case KeyAction::showShortcuts:
            return true;
        case KeyAction::save:
        case KeyAction::exportPdf:
            // Doesn't depend on `editingKeysActive`, so these keys can work while the editing keys
            // are off.
            return chrome.saveKeysActive;
        case KeyAction::deleteSelection:
        case KeyAction::copy:
        case KeyAction::cut:
        case KeyAction::duplicate:
        case KeyAction::bringToFront:
        case KeyAction::sendToBack:
            // One flag serves all the actions on a selection: whatever enables deleting also
            // enables copying, cutting, duplicating and reordering.
            return chrome.editingKeysActive && chrome.deleteEnabled;
        case KeyAction::finishMeasure:
            // Enter: the measure being clicked out, else the selected pin or text.
            return chrome.editingKeysActive &&
                   (chrome.measurePathActive || chrome.pinSelected || chrome.textSelected);
        case KeyAction::editText:
            return chrome.editingKeysActive && chrome.textSelected;
        case KeyAction::selectAll:
        case KeyAction::paste:
        case KeyAction::chooseTool:
        case KeyAction::calibrate:
        case KeyAction::sheetScale:
        case KeyAction::undo:
        case KeyAction::redo:
        case KeyAction::fitPage:
        case KeyAction::actualSize:
        case KeyAction::zoomIn:
        case KeyAction::zoomOut:
        case KeyAction::previousPage:
        case KeyAction::nextPage:
            // These need no selection. Undo and redo pass even with nothing to undo or redo, as
            // that isn't tested here.
            break;
    }
    return chrome.editingKeysActive;
}

}  // namespace kestrin::editor
