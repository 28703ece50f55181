// The pin editor: the engineer opens the selected pin (a double click on it, or Enter) and
// sets its label, note and status, and the prefix that new pins of its device type are
// numbered with. Saving is one undo step, and none when nothing changed.
#pragma once

#include <optional>
#include <string>

#include "editor/EditorState.h"
#include "model/PinStatus.h"

namespace kestrin::editor {

// Opens the editor on the selected pin of the current page; false when no pin is selected.
bool openPinEditor(EditorState& state);
// The pin the editor is open on; none when it is closed or the pin is gone.
std::optional<PinAnnotation> pinInEditor(const EditorState& state);

struct PinRecordInput {
    std::string label;  // surrounding spaces dropped; empty keeps the label as it was
    std::string note;   // surrounding spaces dropped; empty removes the note
    PinStatus status = PinStatus::none;
    // The prefix of new pins of the pin's device type; empty goes back to the device type.
    std::string prefix;
};

// Writes `input` into the pin and closes the editor.
void savePinRecord(EditorState& state, const PinRecordInput& input);
void cancelPinEditor(EditorState& state);

}  // namespace kestrin::editor
