// The editor controller's measuring: the scale prompt's choices (method, scope, units, the
// sheet scales to pick from, a region's name) and its readout, the prompt for a scale as the
// sheet states it, and finishing a length or area.
#include <QStringList>
#include <algorithm>

#include "app/editor/DrawingEditorController.h"
#include "app/editor/Utf8Text.h"
#include "editor/KeyBindings.h"
#include "editor/ScaleSetting.h"
#include "measuring/SheetScales.h"

namespace kestrin::app {
namespace {

namespace cmd = editor::command;

// Gives the position of the first element equal to value, or -1 when the list does not hold it.
// The index getters below pass that -1 on, so a current choice that is not among those offered
// reads as no choice rather than as the first one.
template <typename Value>
int indexOf(const std::vector<Value>& values, Value value) {
    const auto found = std::find(values.begin(), values.end(), value);
    return found == values.end() ? -1 : static_cast<int>(found - values.begin());
}

// The reverse of indexOf, for an index that comes from the view. The sign is tested before the
// cast, because -1 cast to std::size_t becomes a huge number. With three values, index 2 gives the
// last one, while 3 and -1 give nullopt, and the callers then run no command.
template <typename Value>
std::optional<Value> at(const std::vector<Value>& values, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= values.size()) return std::nullopt;
    return values[static_cast<std::size_t>(index)];
}

// Copies the units into a vector because indexOf and at take one. The order of allMeasureUnits is
// kept, so an index means the same unit in measureUnitChoices, measureUnitIndex and
// chooseMeasureUnits.
std::vector<MeasureUnits> unitList() {
    const auto all = allMeasureUnits();
    return {all.begin(), all.end()};
}

}  // namespace

QString DrawingEditorController::scalePromptTitle() const {
    return qs(editor::scalePromptTitle(state_));
}

// The choices are worked out from the present state, so an index into these labels holds only
// while the state offers the same methods. scaleMethodIndex and chooseScaleMethod ask for the same
// list, in the same order.
QStringList DrawingEditorController::scaleMethodChoices() const {
    QStringList labels;
    for (const auto method : editor::scaleMethodChoices(state_)) {
        labels.append(qs(editor::scaleMethodLabel(method)));
    }
    return labels;
}

int DrawingEditorController::scaleMethodIndex() const {
    return indexOf(editor::scaleMethodChoices(state_), state_.measure.method);
}

QStringList DrawingEditorController::scaleScopeChoices() const {
    QStringList labels;
    for (const auto scope : editor::scaleScopeChoices(state_)) {
        labels.append(qs(editor::scaleScopeLabel(scope)));
    }
    return labels;
}

int DrawingEditorController::scaleScopeIndex() const {
    return indexOf(editor::scaleScopeChoices(state_), state_.measure.scope);
}

QStringList DrawingEditorController::measureUnitChoices() const {
    QStringList labels;
    for (const MeasureUnits units : allMeasureUnits()) labels.append(qs(label(units)));
    return labels;
}

int DrawingEditorController::measureUnitIndex() const {
    return indexOf(unitList(), state_.measure.units);
}

QStringList DrawingEditorController::commonScales() const {
    QStringList texts;
    for (const auto& common : measuring::commonScales()) texts.append(qs(common.text));
    return texts;
}

// Decides which of the two typed strings the prompt's one text field stands for. scaleFieldText
// and setScaleFieldText both go by it, so what is read and what is written stay the same string.
bool DrawingEditorController::sheetScaleChosen() const {
    return state_.measure.method == editor::ScaleMethod::sheetScale;
}

QString DrawingEditorController::scaleFieldText() const {
    return QString::fromStdString(sheetScaleChosen() ? state_.measure.sheetScaleInput
                                                     : state_.prompts.scaleMetersInput);
}

void DrawingEditorController::setScaleFieldText(const QString& text) {
    // Text equal to what the state already holds ends here, so a field that is filled from
    // scaleFieldText does not run a command when it reports that same text back.
    if (text == scaleFieldText()) return;
    if (sheetScaleChosen()) {
        run(cmd::TypeSheetScale{text.toStdString()});
    } else {
        run(cmd::TypeScale{text.toStdString()});
    }
}

QString DrawingEditorController::scaleFieldPlaceholder() const {
    return QString::fromStdString(editor::scaleFieldPlaceholder(state_));
}

QString DrawingEditorController::scaleFieldUnit() const {
    return qs(editor::scaleFieldUnit(state_));
}

QString DrawingEditorController::regionName() const {
    return QString::fromStdString(state_.measure.regionName);
}

void DrawingEditorController::setRegionName(const QString& text) {
    if (text == regionName()) return;
    run(cmd::TypeRegionName{text.toStdString()});
}

QString DrawingEditorController::scalePromptReadout() const {
    return QString::fromStdString(editor::scalePromptReadout(state_));
}

// Takes the first binding for the sheet scale and shows only its first key sequence, in the form
// "description (keys)". That binding must list at least one sequence, since front() needs a
// non-empty list. With no such binding the tool tip is empty.
QString DrawingEditorController::sheetScaleToolTip() const {
    for (const editor::KeyBinding& binding : editor::keyBindings()) {
        if (binding.action == editor::KeyAction::sheetScale) {
            return qs(binding.description) + QStringLiteral(" (") + qs(binding.sequences.front()) +
                   QStringLiteral(")");
        }
    }
    return {};
}

// The index is looked up in the list as the state offers it now. One that is out of range, such as
// -1 from a cleared selection, is ignored.
void DrawingEditorController::chooseScaleMethod(int index) {
    if (const auto method = at(editor::scaleMethodChoices(state_), index)) {
        run(cmd::ChooseScaleMethod{*method});
    }
}

void DrawingEditorController::chooseScaleScope(int index) {
    if (const auto scope = at(editor::scaleScopeChoices(state_), index)) {
        run(cmd::ChooseScaleScope{*scope});
    }
}

void DrawingEditorController::chooseMeasureUnits(int index) {
    if (const auto units = at(unitList(), index)) run(cmd::ChooseMeasureUnits{*units});
}

// Fills in a listed scale as if the user had made three choices: the sheet scale method, its text
// and its units. Switching the method too means the field shows the text typed here, since
// scaleFieldText reads sheetScaleInput only under that method. An index out of range changes
// nothing.
void DrawingEditorController::chooseCommonScale(int index) {
    const auto scales = measuring::commonScales();
    if (index < 0 || static_cast<std::size_t>(index) >= scales.size()) return;
    const auto& common = scales[static_cast<std::size_t>(index)];
    run(cmd::ChooseScaleMethod{editor::ScaleMethod::sheetScale});
    run(cmd::TypeSheetScale{std::string(common.text)});
    run(cmd::ChooseMeasureUnits{common.units});
}

void DrawingEditorController::openSheetScale() {
    run(cmd::OpenSheetScale{});
}

void DrawingEditorController::finishMeasure() {
    run(cmd::FinishMeasure{});
}

}  // namespace kestrin::app
