// The editor's bottom dock: undo and redo, the "Tools" button, and the rotate and focus-mode
// buttons.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

Item {
    id: dock
    property var controller
    implicitHeight: 40

    component RoundButton: PillButton {
        property bool lit: false
        implicitWidth: 40
        implicitHeight: 40
        padX: 0
        padY: 0
        radius: 20
        fontSize: 16
        fillColor: lit ? Theme.amber : Theme.withOpacity(Theme.panel, 0.95)
        outlineColor: Theme.greyAt(0.35)
        outlineWidth: 1
    }
    component UndoSymbol: PillButton {
        fontSize: 15
        fontWeight: Font.Normal
        padX: 8
        padY: 6
        fillColor: "transparent"
        contentItem: Text {
            text: parent.text
            font: parent.font
            color: "white"
            opacity: parent.enabled ? 1 : 0.35
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    RowLayout {
        anchors.fill: parent
        spacing: 8

        Rectangle {
            objectName: "undoGroup"
            color: Theme.withOpacity(Theme.panel, 0.95)
            radius: 24
            border.color: Theme.greyAt(0.35)
            border.width: 1
            implicitWidth: undoRow.implicitWidth + 12
            implicitHeight: undoRow.implicitHeight
            Row {
                id: undoRow
                anchors.centerIn: parent
                spacing: 6
                UndoSymbol {
                    objectName: "undoButton"
                    text: "↩️"
                    enabled: dock.controller.canUndo
                    onClicked: dock.controller.undo()
                }
                Rectangle {
                    width: 1
                    height: 18
                    color: Theme.greyAt(0.4)
                    anchors.verticalCenter: parent.verticalCenter
                }
                UndoSymbol {
                    objectName: "redoButton"
                    text: "↪️"
                    enabled: dock.controller.canRedo
                    onClicked: dock.controller.redo()
                }
            }
        }
        Item {
            Layout.fillWidth: true
        }
        PillButton {
            objectName: "toolsButton"
            text: dock.controller.toolsButtonLabel
            fontSize: 13
            fontWeight: Font.Black
            textColor: Theme.panel
            padX: 18
            padY: 0
            implicitHeight: 40
            radius: 20
            fillColor: Theme.amber
            outlineWidth: 1.5
            outlineColor: dock.controller.toolsMenuOpen ? "white" : Theme.toolsOutline
            onClicked: dock.controller.toggleToolsMenu()
            SoftShadow {
                anchors.fill: parent
                z: -2  // below the button's own background
                radius: 6
                cornerRadius: 20
            }
        }
        Item {
            Layout.fillWidth: true
        }
        Row {
            spacing: 8
            RoundButton {
                objectName: "rotateButton"
                text: "🔄"
                fontWeight: Font.Normal
                onClicked: dock.controller.rotateView()
            }
            RoundButton {
                id: focusButton
                objectName: "focusButton"
                text: dock.controller.focusButtonLabel
                fontWeight: Font.Bold
                lit: dock.controller.focusMode
                onClicked: dock.controller.toggleFocusMode()
                // No installed font has "⛶": its four corners are drawn instead.
                contentItem: Item {
                    Text {
                        anchors.centerIn: parent
                        visible: dock.controller.focusMode
                        text: focusButton.text
                        font: focusButton.font
                        color: "white"
                    }
                    Repeater {
                        model: dock.controller.focusMode ? 0 : 4
                        Item {
                            x: parent.width / 2 - 7 + (index % 2) * 9
                            y: parent.height / 2 - 7 + Math.floor(index / 2) * 9
                            width: 5
                            height: 5
                            Rectangle {
                                width: 5
                                height: 2
                                color: "white"
                                y: index < 2 ? 0 : 3
                            }
                            Rectangle {
                                width: 2
                                height: 5
                                color: "white"
                                x: index % 2 === 0 ? 0 : 3
                            }
                        }
                    }
                }
            }
        }
    }
}
