/*
 * Builds the wording of the editor's buttons, prompts and save status from the state or from
 * values passed in. Nothing here changes the state, so labels must be fetched again after a
 * change. The save status takes two steps: saveState reduces the unsaved flag and the sync state
 * to one value, and saveStateLabel words it.
 */
#include "editor/ChromeLabels.h"

#include "model/DeviceWord.h"

namespace kestrin::editor {

std::string toolButtonLabel(DrawingTool tool) {
    return std::string(iconEmoji(tool)) + " " + std::string(label(tool));
}

std::string continuousLineLabel(const EditorState& state) {
    return state.style.continuousLineMode ? "\u2611 Continuous line" : "\u2610 Continuous line";
}

std::string fillMenuLabel(bool fillOn) {
    return fillOn ? "Fill (On)" : "Fill (Off)";
}

std::string borderMenuLabel(bool borderOn) {
    return borderOn ? "Border (On)" : "Border (Off)";
}

std::string widthButtonLabel(std::int64_t currentWidth) {
    return std::to_string(currentWidth) + "px \u25BC";
}

// The arrow points down while the menu is open and up while it is closed.
std::string toolsButtonLabel(const EditorState& state) {
    return state.chrome.showBottomToolsMenu ? "Tools \u25BC" : "Tools \u25B2";
}

std::string focusButtonLabel(const EditorState& state) {
    return state.chrome.isFocusMode ? "\u2715" : "\u26F6";
}

// Desktop leaves the switch for the general label, which also covers a value outside the
// enumerators.
std::string saveOnDeviceButtonLabel(Platform platform) {
    switch (platform) {
        case Platform::iOS:
            return "\U0001F4BE iPhone";
        case Platform::android:
            return "\U0001F4BE Phone";
        case Platform::desktop:
            break;
    }
    return "\U0001F4BE Save";
}

std::string textPromptTitle(const EditorState& state) {
    return state.prompts.editingTextIndex ? "Edit Text Label" : "Add Text Label";
}

// The verb follows whether an existing text is being edited, so editing with a border gives "Save
// (With Border)".
std::string textPromptCommitLabel(const EditorState& state, bool withBorder) {
    const std::string verb = state.prompts.editingTextIndex ? "Save" : "Add";
    return verb + (withBorder ? " (With Border)" : " (No Border)");
}

// Unsaved changes outrank the sync state, so an edited drawing reads as unsaved even when its
// stored copy is downloaded. Every sync state other than downloaded counts as on the device.
SaveState saveState(bool unsavedChanges, StorageSyncState syncState) {
    if (unsavedChanges) return SaveState::unsaved;
    return syncState == StorageSyncState::downloaded ? SaveState::synced : SaveState::onDevice;
}

std::string saveStateLabel(SaveState state) {
    switch (state) {
        case SaveState::unsaved:
            return "Unsaved changes";
        case SaveState::synced:
            return "Saved and synced";
        case SaveState::onDevice:
            break;
    }
    return savedOnThisDevice();
}

bool undoEnabled(const EditorState& state) {
    return !state.document.undoStack.empty();
}

bool redoEnabled(const EditorState& state) {
    return !state.document.redoStack.empty();
}

}  // namespace kestrin::editor
