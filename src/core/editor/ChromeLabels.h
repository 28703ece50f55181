// The texts of the editor's controls that change with the editor state: check boxes of the
// floating toolbar and the colour menu, the width and tools buttons, the focus button and the
// text prompt's title and buttons. The screen shows them as they are.
#pragma once

#include <cstdint>
#include <string>

#include "editor/EditorState.h"
#include "model/DeviceWord.h"
#include "model/DrawingTool.h"
#include "model/StorageSyncState.h"

namespace kestrin::editor {

// A palette button: icon, one space, label ("🖱️ Select").
std::string toolButtonLabel(DrawingTool tool);

// "☑ Continuous line" while continuous-line mode is on, else "☐ Continuous line".
std::string continuousLineLabel(const EditorState& state);
// "Fill (On)" / "Fill (Off)" and "Border (On)" / "Border (Off)"; the menu's check box beside
// the text shows the state.
std::string fillMenuLabel(bool fillOn);
std::string borderMenuLabel(bool borderOn);
// The width menu's button: the whole width and "px ▼" ("3px ▼").
std::string widthButtonLabel(std::int64_t currentWidth);
// "Tools ▼" while the palette is open, "Tools ▲" while it is closed.
std::string toolsButtonLabel(const EditorState& state);
// "✕" in focus mode, "⛶" otherwise.
std::string focusButtonLabel(const EditorState& state);

// The header's button that saves on the device at once: "💾 Save" on a desktop, the device's
// name on a phone ("💾 iPhone", "💾 Phone").
std::string saveOnDeviceButtonLabel(Platform platform = buildPlatform());

// "Add Text Label" for a new text, "Edit Text Label" while a text is edited.
std::string textPromptTitle(const EditorState& state);
// "Add (With Border)" / "Save (With Border)" and "Add (No Border)" / "Save (No Border)".
std::string textPromptCommitLabel(const EditorState& state, bool withBorder);

// Where the open drawing's markups are: unsaved while the editor holds changes the device does
// not, else synced when the server holds them too (`downloaded`), else on the device only.
enum class SaveState { unsaved, onDevice, synced };
SaveState saveState(bool unsavedChanges, StorageSyncState syncState);
// "Unsaved changes", "Saved on this computer" (the device as the platform names it), "Saved and
// synced".
std::string saveStateLabel(SaveState state);

bool undoEnabled(const EditorState& state);
bool redoEnabled(const EditorState& state);

}  // namespace kestrin::editor
