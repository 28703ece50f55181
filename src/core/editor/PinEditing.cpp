/*
 * Runs the pin editor around one piece of state, prompts.editingPinIndex: openPinEditor sets it,
 * pinInEditor looks the pin up by it on each call, and saving or cancelling clears it.
 * savePinRecord writes to two places, the label prefix into the style and the rest into the page's
 * pin. Only the pin's part makes an undo step.
 */
#include "editor/PinEditing.h"

#include "editor/EditorDocument.h"
#include "model/DeviceTakeoff.h"

namespace kestrin::editor {
namespace {

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

}  // namespace

bool openPinEditor(EditorState& state) {
    const auto& selected = state.selection.selectedElement;
    if (!selected || selected->kind != ElementKind::pin || !selectedPinObj(state)) return false;
    state.prompts.editingPinIndex = selected->index;
    // The double click's second click stepped the selection's mode on.
    state.selection.selectionManipMode = SelectionManipMode::move;
    return true;
}

std::optional<PinAnnotation> pinInEditor(const EditorState& state) {
    const auto index = state.prompts.editingPinIndex;
    if (!index) return std::nullopt;
    const auto& pins = activePageView(state).pins;
    // The index can outlast its pin, for instance when the page now holds fewer pins, so it is
    // checked on each lookup.
    if (*index < 0 || static_cast<std::size_t>(*index) >= pins.size()) return std::nullopt;
    return pins[static_cast<std::size_t>(*index)];
}

void savePinRecord(EditorState& state, const PinRecordInput& input) {
    // The pin is fetched before the index is cleared, because pinInEditor depends on it. From here
    // on each way out leaves the editor closed.
    const auto pin = pinInEditor(state);
    const auto index = state.prompts.editingPinIndex;
    state.prompts.editingPinIndex.reset();
    if (!pin || !index) return;
    const std::string deviceType = deviceKindOf(pin->baseType).deviceType;
    // The device type's own prefix, as the editor shows it, is no prefix of the engineer's.
    const bool ownPrefix = trimmed(input.prefix).empty() || input.prefix == deviceType + " ";
    // Trimming only decides whether the prefix is blank; one that is kept is stored as typed,
    // spaces included. For a device type "Camera", the input "Camera " counts as no prefix and
    // "CAM " is stored with its space.
    const std::string prefix = ownPrefix ? std::string() : input.prefix;
    if (prefix.empty()) {
        state.style.pinLabelPrefixes.erase(deviceType);
    } else {
        state.style.pinLabelPrefixes[deviceType] = prefix;
    }

    PinAnnotation edited = *pin;
    if (const std::string label = trimmed(input.label); !label.empty()) edited.type = label;
    const std::string note = trimmed(input.note);
    edited.note = note.empty() ? std::nullopt : std::optional<std::string>(note);
    // The status is written only when it differs, so saving the same one cannot make the pin look
    // changed below.
    if (pinStatusOf(edited) != input.status) setPinStatus(edited, input.status);
    // The label is compared on its own as well, so a new label counts whatever the pin's equality
    // covers. A changed prefix has already been stored by now and stays without an undo step.
    if (edited == *pin && edited.type == pin->type) return;
    pushUndoSnapshot(state);
    PageAnnotations page = activePageAnnotations(state);
    page.pins[static_cast<std::size_t>(*index)] = std::move(edited);
    storePage(state, std::move(page));
}

void cancelPinEditor(EditorState& state) {
    state.prompts.editingPinIndex.reset();
}

}  // namespace kestrin::editor
