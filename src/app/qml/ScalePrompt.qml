// "Calibrate Blueprint Scale" (or "Scale Region" for a region's rectangle): the real length of
// the ruler just drawn, or the scale the sheet states ("1:50", "1/8\" = 1'-0\"", or one of the
// common list), the drawing's units, where the scale goes (this page, every page) and what one
// page unit then measures; Enter sets the scale.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

PromptDialog {
    id: prompt
    objectName: "scalePrompt"
    property var controller
    visible: controller.showScalePrompt
    width: Math.min(400, (parent ? parent.width : 400) - 40)
    title: controller.scalePromptTitle
    field.objectName: "scalePromptField"
    field.placeholderText: controller.scaleFieldPlaceholder
    field.inputMethodHints: controller.sheetScaleChosen ? Qt.ImhNone : Qt.ImhFormattedNumbersOnly
    field.text: controller.scaleFieldText
    unit: controller.scaleFieldUnit
    error: controller.scalePromptError
    onCancelled: controller.cancelScale()
    onConfirmed: controller.setScale()
    field.onTextEdited: controller.scaleFieldText = field.text

    // One choice of a few, as a row of buttons with the chosen one lit.
    component ChoiceRow: RowLayout {
        id: choiceRow
        property var choices: []
        property int chosen: -1
        property string name
        signal picked(int index)
        spacing: 6
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.bottomMargin: 10
        Repeater {
            model: choiceRow.choices
            PillButton {
                required property var modelData
                required property int index
                objectName: choiceRow.name + "_" + index
                text: modelData
                Layout.fillWidth: true
                focusPolicy: Qt.NoFocus
                fillColor: index === choiceRow.chosen ? Theme.actionBlue : Theme.idleControl
                onClicked: choiceRow.picked(index)
            }
        }
    }

    ChoiceRow {
        name: "scaleMethod"
        visible: choices.length > 1
        choices: prompt.controller.scaleMethodChoices
        chosen: prompt.controller.scaleMethodIndex
        onPicked: index => prompt.controller.chooseScaleMethod(index)
    }
    PlainTextComboBox {
        objectName: "commonScales"
        visible: prompt.controller.sheetScaleChosen
        model: prompt.controller.commonScales
        displayText: "Common scales…"
        focusPolicy: Qt.NoFocus
        font.pixelSize: 13
        implicitHeight: 32
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.bottomMargin: 10
        onActivated: index => prompt.controller.chooseCommonScale(index)
    }
    RowLayout {
        spacing: 8
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.bottomMargin: 10
        Text {
            text: "Units"
            color: Theme.grey
            font.pixelSize: 13
        }
        PlainTextComboBox {
            objectName: "measureUnits"
            model: prompt.controller.measureUnitChoices
            currentIndex: prompt.controller.measureUnitIndex
            focusPolicy: Qt.NoFocus
            font.pixelSize: 13
            implicitHeight: 32
            Layout.fillWidth: true
            onActivated: index => prompt.controller.chooseMeasureUnits(index)
        }
    }
    ChoiceRow {
        name: "scaleScope"
        visible: choices.length > 1
        choices: prompt.controller.scaleScopeChoices
        chosen: prompt.controller.scaleScopeIndex
        onPicked: index => prompt.controller.chooseScaleScope(index)
    }
    RowLayout {
        visible: prompt.controller.regionPending
        spacing: 8
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.bottomMargin: 10
        Text {
            text: "Name"
            color: Theme.grey
            font.pixelSize: 13
        }
        TextField {
            objectName: "regionNameField"
            text: prompt.controller.regionName
            placeholderText: "Region name (e.g. Detail A)"
            onTextEdited: prompt.controller.regionName = text
            Keys.onReturnPressed: prompt.controller.setScale()
            Keys.onEnterPressed: prompt.controller.setScale()
            Keys.onEscapePressed: prompt.controller.cancelScale()
            color: "white"
            placeholderTextColor: Theme.grey
            font.pixelSize: 14
            selectByMouse: true
            Layout.fillWidth: true
            background: Rectangle {
                color: Theme.fieldBackground
                radius: 7
                border.color: Theme.toolbarOutline
                border.width: 1
                implicitHeight: 34
            }
        }
    }
    Text {
        objectName: "scalePromptReadout"
        text: prompt.controller.scalePromptReadout
        visible: text !== ""
        color: Theme.amber
        font.pixelSize: 13
        horizontalAlignment: Text.AlignHCenter
        Layout.fillWidth: true
        Layout.bottomMargin: 12
    }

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
