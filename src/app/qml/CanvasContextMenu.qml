// The canvas's right-click menu: the controller's entries for what lies under the pointer,
// each with its key on the right.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

DarkMenu {
    id: menu
    objectName: "canvasContextMenu"
    property var controller
    property var entries: []

    // Selects what is under `at` (canvas points of `canvas`) and opens the menu there.
    function openAt(canvas, at) {
        entries = controller.openContextMenu(at)
        popup(canvas, at.x, at.y)
    }

    Instantiator {
        model: menu.entries
        delegate: MenuItem {
            id: entry
            required property var modelData
            required property int index
            objectName: "contextEntry_" + index
            text: modelData.label
            enabled: modelData.enabled
            implicitHeight: 34
            font.pixelSize: 14
            contentItem: RowLayout {
                spacing: 24
                Text {
                    text: entry.text
                    font: entry.font
                    color: entry.enabled ? "white" : Theme.grey
                    Layout.fillWidth: true
                }
                Text {
                    text: entry.modelData.keys
                    font.pixelSize: 12
                    color: Theme.grey
                }
            }
            background: Rectangle {
                color: entry.highlighted ? Theme.headerChip : "transparent"
                radius: 6
            }
            onTriggered: menu.controller.runContextAction(modelData.action)
        }
        onObjectAdded: (index, object) => menu.insertItem(index, object)
        onObjectRemoved: (index, object) => menu.removeItem(object)
    }
}
