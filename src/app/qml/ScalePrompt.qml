// "Calibrate Blueprint Scale": the real length of the ruler just drawn, in metres; Enter sets
// the scale.
import QtQuick

PromptDialog {
    id: prompt
    objectName: "scalePrompt"
    property var controller
    visible: controller.showScalePrompt
    title: "Calibrate Blueprint Scale"
    field.objectName: "scalePromptField"
    field.placeholderText: "Real distance in meters (e.g. 2.5)"
    field.inputMethodHints: Qt.ImhFormattedNumbersOnly
    field.text: controller.scaleMetersInput
    unit: "metres"
    error: controller.scalePromptError
    onCancelled: controller.cancelScale()
    onConfirmed: controller.setScale()
    field.onTextEdited: controller.scaleMetersInput = field.text

    PromptButton {
        objectName: "scaleCancelButton"
        text: "Cancel"
        cancelRole: true
        onClicked: prompt.controller.cancelScale()
    }
    PromptButton {
        objectName: "setScaleButton"
        text: "Set Scale"
        defaultRole: true
        onClicked: prompt.controller.setScale()
    }
}
