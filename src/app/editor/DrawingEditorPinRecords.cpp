// The editor controller's pin records: the pin editor (label, note, status, the type's
// numbering prefix) and the markups panel's status filter.
#include "app/editor/DrawingEditorController.h"
#include "app/editor/Utf8Text.h"
#include "editor/MarkupList.h"
#include "editor/PinEditing.h"
#include "model/DeviceTakeoff.h"
#include "model/PinNumbering.h"

namespace kestrin::app {
namespace {

namespace cmd = editor::command;

// Gives nullopt for an index outside the list, and the two callers read that differently:
// savePinRecord stores PinStatus::none, while setMarkupStatus takes it as no filter by status.
std::optional<PinStatus> statusAt(int index) {
    const auto all = allPinStatuses();
    if (index < 0 || static_cast<std::size_t>(index) >= all.size()) return std::nullopt;
    return all[static_cast<std::size_t>(index)];
}

}  // namespace

void DrawingEditorController::editSelectedPin() {
    run(cmd::OpenPinEditor{});
}

void DrawingEditorController::savePinRecord(const QString& label, const QString& note,
                                            int statusIndex, const QString& prefix) {
    markupsDirty_ = true;
    // A copy, not a reference: a reference would show the values after the command, and the
    // comparison below would never find a difference. The signal goes out only when the saved
    // record really altered a prefix.
    const PinLabelPrefixes before = state_.style.pinLabelPrefixes;
    run(cmd::SavePinRecord{{label.toStdString(), note.toStdString(),
                            statusAt(statusIndex).value_or(PinStatus::none),
                            prefix.toStdString()}});
    if (state_.style.pinLabelPrefixes != before) emit pinLabelPrefixesChanged();
}

// Replaces the prefixes without a command or a signal, so prefixes handed in from outside are not
// reported back as a change.
void DrawingEditorController::setPinLabelPrefixes(PinLabelPrefixes prefixes) {
    state_.style.pinLabelPrefixes = std::move(prefixes);
}

void DrawingEditorController::cancelPinEditor() {
    run(cmd::CancelPinEditor{});
}

void DrawingEditorController::setMarkupStatus(int index) {
    editor::MarkupFilter filter = state_.chrome.markupFilter;
    // The choices start with "All statuses", so they lie one above the status list. Index 0
    // becomes -1, for which statusAt gives nullopt and the filter is lifted; index 1 becomes 0,
    // the first status. The rest of the filter is kept, as it was copied from the state.
    filter.status = statusAt(index - 1);
    run(cmd::SetMarkupFilter{filter});
}

// The rows after the first must follow the order of allPinStatuses, because setMarkupStatus turns
// a row back into a status by position alone.
QStringList DrawingEditorController::markupStatusChoices() const {
    QStringList choices{QStringLiteral("All statuses")};
    for (const editor::StatusCount& count :
         editor::statusCounts(state_.document.allPagesAnnotations, state_.chrome.markupFilter)) {
        choices.append(QStringLiteral("%1 (%2)")
                           .arg(qs(statusLabel(count.status)))
                           .arg(qulonglong(count.count)));
    }
    return choices;
}

int DrawingEditorController::markupStatusIndex() const {
    const auto& status = state_.chrome.markupFilter.status;
    // Counts on the PinStatus values running from 0 in the order of the choices. The 1 makes room
    // for "All statuses", so the status with value 2 is row 3, and no filter is row 0.
    return status ? 1 + static_cast<int>(*status) : 0;
}

bool DrawingEditorController::pinEditorShown() const {
    return editor::pinInEditor(state_).has_value();
}

// The title names the device type behind the pin's baseType, while pinEditorLabel shows the pin's
// own type text. Like the other getters here, it gives an empty string when no pin is in the
// editor.
QString DrawingEditorController::pinEditorTitle() const {
    const auto pin = editor::pinInEditor(state_);
    return pin ? qs(deviceKindOf(pin->baseType).deviceType) : QString();
}

QString DrawingEditorController::pinEditorLabel() const {
    const auto pin = editor::pinInEditor(state_);
    return pin ? qs(pin->type) : QString();
}

QString DrawingEditorController::pinEditorNote() const {
    const auto pin = editor::pinInEditor(state_);
    return pin && pin->note ? qs(*pin->note) : QString();
}

// An index into pinStatusChoices, which has no "All statuses" row, so nothing is added here as it
// is in markupStatusIndex.
int DrawingEditorController::pinEditorStatusIndex() const {
    const auto pin = editor::pinInEditor(state_);
    return pin ? static_cast<int>(pinStatusOf(*pin)) : 0;
}

// The prefix belongs to the pin's base type and not to the single pin, so saving a new one in the
// pin editor concerns other pins of that type as well.
QString DrawingEditorController::pinEditorPrefix() const {
    const auto pin = editor::pinInEditor(state_);
    return pin ? qs(pinLabelPrefix(pin->baseType, state_.style.pinLabelPrefixes)) : QString();
}

QString DrawingEditorController::pinEditorPrefixLabel() const {
    const auto pin = editor::pinInEditor(state_);
    return pin ? QStringLiteral("Label prefix for new %1 pins")
                     .arg(qs(deviceKindOf(pin->baseType).deviceType))
               : QString();
}

QStringList DrawingEditorController::pinStatusChoices() const {
    QStringList choices;
    for (const PinStatus status : allPinStatuses()) choices.append(qs(statusLabel(status)));
    return choices;
}

}  // namespace kestrin::app
