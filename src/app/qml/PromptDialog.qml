// A dark alert with a title, one text field (with its unit beside it, when it has one) and a
// column of buttons, centred over the screen. Enter in the field confirms: the default
// button's action.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtQuick.Layouts

Popup {
    id: prompt
    property string title
    property alias field: input
    property string unit: ""
    // Why the input was refused, under the field; nothing while empty.
    property string error: ""
    default property alias buttons: buttonColumn.data
    // Escape in the field: the prompt's cancel button.
    signal cancelled
    // Enter or Return in the field.
    signal confirmed

    anchors.centerIn: T.Overlay.overlay
    width: Math.min(320, (parent ? parent.width : 320) - 40)
    modal: true
    focus: true
    closePolicy: Popup.NoAutoClose
    padding: 0
    background: Rectangle {
        color: Qt.rgba(0.13, 0.16, 0.23, 0.98)
        radius: 14
        border.color: Theme.toolbarOutline
        border.width: 1
    }
    T.Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.45)
    }
    // The prefilled value is selected, so what the engineer types replaces it.
    onOpened: {
        input.forceActiveFocus();
        input.selectAll();
    }

    contentItem: ColumnLayout {
        spacing: 0
        Text {
            text: prompt.title
            color: "white"
            font.pixelSize: 17
            font.weight: Font.DemiBold
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
            Layout.topMargin: 18
            Layout.bottomMargin: 12
        }
        RowLayout {
            spacing: 8
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.bottomMargin: 16
            TextField {
                id: input
                Keys.onEscapePressed: prompt.cancelled()
                Keys.onReturnPressed: prompt.confirmed()
                Keys.onEnterPressed: prompt.confirmed()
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
            Text {
                objectName: "promptUnit"
                visible: prompt.unit !== ""
                text: prompt.unit
                color: Theme.grey
                font.pixelSize: 14
            }
        }
        Text {
            objectName: "promptError"
            visible: prompt.error !== ""
            text: prompt.error
            color: Theme.errorRed
            font.pixelSize: 13
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: -8
            Layout.bottomMargin: 12
        }
        ColumnLayout {
            id: buttonColumn
            spacing: 0
            Layout.fillWidth: true
        }
    }
}
