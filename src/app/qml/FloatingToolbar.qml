// The floating toolbar over the canvas: move, colour menu, continuous line or clone, delete
// and the width menu, for the selection or the current style.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

Item {
    id: toolbar
    property var controller
    implicitWidth: panel.implicitWidth
    implicitHeight: panel.implicitHeight

    component Pill: PillButton {
        fontSize: 11
        padX: 9
        padY: 0
        radius: 14
        implicitHeight: 28
        outlineWidth: 1
        outlineColor: Theme.greyAt(0.5)
    }

    SoftShadow {
        anchors.fill: panel
        radius: 8
        cornerRadius: 24
    }

    Rectangle {
        id: panel
        anchors.fill: parent
        implicitWidth: row.implicitWidth + 20
        implicitHeight: row.implicitHeight + 10
        radius: 24
        color: Theme.withOpacity(Theme.panel, 0.95)
        border.color: Theme.toolbarOutline
        border.width: 1

        RowLayout {
            id: row
            anchors.centerIn: parent
            spacing: 6

            Pill {
                objectName: "moveButton"
                text: "✋ Move"
                fontWeight: Font.Bold
                fillColor: toolbar.controller.moveActive ? Theme.actionBlue : Theme.idleControl
                outlineColor: toolbar.controller.moveActive ? Theme.actionBlue : Theme.greyAt(0.5)
                onClicked: toolbar.controller.chooseMove()
            }
            Pill {
                id: colorButton
                objectName: "colorMenuButton"
                fontWeight: Font.DemiBold
                onClicked: colorMenu.popup(colorButton, 0, -colorMenu.implicitHeight - 6)
                contentItem: Row {
                    spacing: 5
                    Rectangle {
                        objectName: "colorSwatch"
                        width: 12
                        height: 12
                        radius: 6
                        color: toolbar.controller.currentSwatchColor
                        border.color: "white"
                        border.width: 1
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Text {
                        objectName: "colorNameLabel"
                        text: toolbar.controller.colorName + " ▼"
                        color: "white"
                        font.pixelSize: 11
                        font.weight: Font.DemiBold
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                DarkMenu {
                    id: colorMenu
                    objectName: "colorMenu"
                    Instantiator {
                        model: toolbar.controller.colorPalette
                        delegate: DarkMenuItem {
                            objectName: "colorEntry_" + index
                            text: modelData.name
                            symbol: index === toolbar.controller.currentPaletteIndex ? "✔" : "●"
                            symbolColor: modelData.hex
                            onTriggered: toolbar.controller.chooseColor(modelData.hex)
                        }
                        onObjectAdded: (index, object) => colorMenu.insertItem(index, object)
                        onObjectRemoved: (index, object) => colorMenu.removeItem(object)
                    }
                    MenuSeparator {
                        contentItem: Rectangle {
                            implicitHeight: 1
                            color: Theme.toolbarOutline
                        }
                    }
                    DarkMenuItem {
                        objectName: "fillToggle"
                        text: toolbar.controller.fillLabel
                        symbol: toolbar.controller.fillOn ? "☑" : "□"
                        onTriggered: toolbar.controller.toggleFill()
                    }
                    DarkMenuItem {
                        objectName: "borderToggle"
                        text: toolbar.controller.borderLabel
                        symbol: toolbar.controller.borderOn ? "☑" : "□"
                        onTriggered: toolbar.controller.toggleBorder()
                    }
                }
            }
            Pill {
                objectName: "continuousButton"
                visible: toolbar.controller.lineLike
                text: toolbar.controller.continuousLabel
                fontWeight: Font.Bold
                fillColor: toolbar.controller.continuousLineMode ? Theme.continuousFill : Theme.idleControl
                outlineColor: toolbar.controller.continuousLineMode ? Theme.continuousOutline
                                                                    : Theme.greyAt(0.5)
                onClicked: toolbar.controller.toggleContinuousLine()
            }
            Pill {
                objectName: "cloneButton"
                visible: !toolbar.controller.lineLike
                enabled: toolbar.controller.cloneEnabled
                text: "📋 Clone"
                fontWeight: Font.Bold
                outlineWidth: 0
                fillColor: enabled ? Theme.cloneBlue : Theme.idleControl
                textColor: enabled ? "white" : Theme.grey
                onClicked: toolbar.controller.cloneSelection()
            }
            Pill {
                objectName: "deleteButton"
                enabled: toolbar.controller.deleteEnabled
                text: "🗑️ Delete"
                fontWeight: Font.Bold
                outlineWidth: 0
                fillColor: enabled ? Theme.deleteRed : Theme.idleControl
                textColor: enabled ? "white" : Theme.grey
                onClicked: toolbar.controller.deleteSelection()
            }
            Pill {
                id: widthButton
                objectName: "widthMenuButton"
                text: toolbar.controller.widthButtonLabel
                fontWeight: Font.DemiBold
                onClicked: widthMenu.popup(widthButton, 0, -widthMenu.implicitHeight - 6)
                DarkMenu {
                    id: widthMenu
                    objectName: "widthMenu"
                    Instantiator {
                        model: toolbar.controller.widthChoices
                        delegate: DarkMenuItem {
                            objectName: "widthEntry_" + index
                            text: modelData.label
                            onTriggered: toolbar.controller.chooseWidth(modelData.value)
                        }
                        onObjectAdded: (index, object) => widthMenu.insertItem(index, object)
                        onObjectRemoved: (index, object) => widthMenu.removeItem(object)
                    }
                }
            }
        }
    }
}
