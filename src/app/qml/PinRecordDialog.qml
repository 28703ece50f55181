// The pin editor: the selected pin's label, note and status, and the prefix new pins of its
// device type are numbered with. Enter in the label saves.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

PromptDialog {
    id: prompt
    objectName: "pinRecordDialog"
    property var controller
    visible: controller.pinEditorShown
    title: controller.pinEditorTitle
    field.objectName: "pinLabelField"
    field.placeholderText: "Label"
    onCancelled: controller.cancelPinEditor()
    onConfirmed: save()
    onAboutToShow: {
        field.text = controller.pinEditorLabel
        noteField.text = controller.pinEditorNote
        statusChoice.currentIndex = controller.pinEditorStatusIndex
        prefixField.text = controller.pinEditorPrefix
    }

    function save() {
        controller.savePinRecord(field.text, noteField.text, statusChoice.currentIndex,
                                 prefixField.text)
    }

    component RecordField: TextField {
        Keys.onEscapePressed: prompt.cancelled()
        color: "white"
        placeholderTextColor: Theme.grey
        font.pixelSize: 14
        selectByMouse: true
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.bottomMargin: 10
        background: Rectangle {
            color: Theme.fieldBackground
            radius: 7
            border.color: Theme.toolbarOutline
            border.width: 1
            implicitHeight: 34
        }
    }
    component Caption: Text {
        color: Theme.grey
        font.pixelSize: 12
        wrapMode: Text.Wrap
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.bottomMargin: 4
    }

    Caption {
        text: "Status"
    }
    PlainTextComboBox {
        id: statusChoice
        objectName: "pinStatusChoice"
        model: prompt.controller.pinStatusChoices
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.bottomMargin: 10
    }
    Caption {
        text: "Note"
    }
    RecordField {
        id: noteField
        objectName: "pinNoteField"
        placeholderText: "Needs a longer bracket"
        Keys.onReturnPressed: prompt.save()
        Keys.onEnterPressed: prompt.save()
    }
    Caption {
        text: prompt.controller.pinEditorPrefixLabel
    }
    RecordField {
        id: prefixField
        objectName: "pinPrefixField"
        Keys.onReturnPressed: prompt.save()
        Keys.onEnterPressed: prompt.save()
    }
    PromptButton {
        objectName: "pinSaveButton"
        text: "Save"
        defaultRole: true
        onClicked: prompt.save()
    }
    PromptButton {
        objectName: "pinCancelButton"
        text: "Cancel"
        cancelRole: true
        onClicked: prompt.controller.cancelPinEditor()
    }
}
