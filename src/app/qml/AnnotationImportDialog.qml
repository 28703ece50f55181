// The one-time question, as a drawing opens, whether the blueprint's own annotations (made in
// another PDF program) come in as markups: Yes or No. The words come ready from the controller.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

ChoiceDialog {
    id: dialog
    objectName: "annotationImportDialog"
    property var controller
    title: "Markups in the blueprint"
    message: controller.importOfferText
    visible: controller.importOfferText !== ""
    closePolicy: Popup.NoAutoClose

    component AnswerButton: PillButton {
        fontSize: 15
        padY: 10
        Layout.fillWidth: true
        Layout.preferredWidth: implicitWidth
        Layout.margins: 12
    }
    AnswerButton {
        objectName: "annotationImportNo"
        text: "No"
        fontWeight: Font.Normal
        onClicked: dialog.controller.declineAnnotationImport()
    }
    AnswerButton {
        objectName: "annotationImportYes"
        text: "Yes"
        onClicked: dialog.controller.acceptAnnotationImport()
    }
}
