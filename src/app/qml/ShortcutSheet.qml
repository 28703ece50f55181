// The shortcuts sheet (F1 or "?"): every key of the editor and what the mouse, wheel and
// touchpad do, as the editor's key list gives them.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtQuick.Layouts

Popup {
    id: sheet
    property var controller
    objectName: "shortcutSheet"
    visible: controller.showShortcutSheet
    modal: true
    anchors.centerIn: T.Overlay.overlay
    width: Math.min(560, (T.Overlay.overlay ? T.Overlay.overlay.width : 560) - 24)
    height: Math.min(implicitHeight, (T.Overlay.overlay ? T.Overlay.overlay.height : 640) - 24)
    padding: 16
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onClosed: if (controller.showShortcutSheet) controller.toggleShortcutSheet()

    background: Rectangle {
        color: Theme.panel
        radius: 12
        border.color: Theme.amber
        border.width: 1
    }

    component Row2: RowLayout {
        property string keys
        property string description
        Layout.fillWidth: true
        spacing: 12
        Text {
            text: parent.keys
            color: Theme.amber
            font.pixelSize: 12
            font.weight: Font.Bold
            Layout.preferredWidth: 190
            wrapMode: Text.Wrap
        }
        Text {
            text: parent.description
            color: "white"
            font.pixelSize: 12
            Layout.fillWidth: true
            wrapMode: Text.Wrap
        }
    }

    contentItem: ColumnLayout {
        spacing: 8
        RowLayout {
            Layout.fillWidth: true
            Text {
                text: "Keyboard shortcuts"
                color: "white"
                font.pixelSize: 16
                font.weight: Font.Bold
                Layout.fillWidth: true
            }
            PillButton {
                objectName: "closeShortcutsButton"
                text: "✕"
                fillColor: "transparent"
                textColor: Theme.grey
                focusPolicy: Qt.NoFocus
                onClicked: sheet.controller.toggleShortcutSheet()
            }
        }
        Flickable {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: list.implicitHeight
            contentHeight: list.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            ColumnLayout {
                id: list
                width: parent.width
                spacing: 4
                Repeater {
                    model: sheet.controller.keyBindings
                    Row2 {
                        keys: modelData.keys
                        description: modelData.description
                    }
                }
                Rectangle {
                    Layout.fillWidth: true
                    Layout.topMargin: 6
                    Layout.bottomMargin: 6
                    height: 1
                    color: Theme.toolbarOutline
                }
                Repeater {
                    model: sheet.controller.pointerHints
                    Row2 {
                        keys: modelData.input
                        description: modelData.description
                    }
                }
            }
        }
    }
}
