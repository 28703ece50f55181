// "Add Text Label" / "Edit Text Label": the text, then add or save with or without a border.
import QtQuick

PromptDialog {
    id: prompt
    objectName: "textPrompt"
    property var controller
    visible: controller.showTextPrompt
    title: controller.textPromptTitle
    field.objectName: "textPromptField"
    field.placeholderText: "Enter text..."
    field.text: controller.textPromptInput
    onCancelled: controller.cancelText()
    field.onTextEdited: controller.textPromptInput = field.text

    PromptButton {
        objectName: "textWithBorderButton"
        text: prompt.controller.textPromptWithBorderLabel
        onClicked: prompt.controller.commitText(true)
    }
    PromptButton {
        objectName: "textNoBorderButton"
        text: prompt.controller.textPromptNoBorderLabel
        onClicked: prompt.controller.commitText(false)
    }
    PromptButton {
        objectName: "textCancelButton"
        text: "Cancel"
        cancelRole: true
        onClicked: prompt.controller.cancelText()
    }
}
