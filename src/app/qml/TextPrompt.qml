// "Add Text Label" / "Edit Text Label": the text, then add or save with or without a border.
// Enter adds or saves it with the border the text style has.
import QtQuick

PromptDialog {
    id: prompt
    objectName: "textPrompt"
    property var controller
    // A text that already stands on the page is edited in place (InPlaceTextEditor).
    visible: controller.showTextPrompt && !controller.textEditInPlace
    title: controller.textPromptTitle
    field.objectName: "textPromptField"
    field.placeholderText: "Enter text..."
    field.text: controller.textPromptInput
    onCancelled: controller.cancelText()
    onConfirmed: controller.commitText(controller.borderOn)
    field.onTextEdited: controller.textPromptInput = field.text

    PromptButton {
        objectName: "textWithBorderButton"
        text: prompt.controller.textPromptWithBorderLabel
        defaultRole: prompt.controller.borderOn
        onClicked: prompt.controller.commitText(true)
    }
    PromptButton {
        objectName: "textNoBorderButton"
        text: prompt.controller.textPromptNoBorderLabel
        defaultRole: !prompt.controller.borderOn
        onClicked: prompt.controller.commitText(false)
    }
    PromptButton {
        objectName: "textCancelButton"
        text: "Cancel"
        cancelRole: true
        onClicked: prompt.controller.cancelText()
    }
}
