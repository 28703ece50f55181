// The editor screen: header bar (unless in focus mode) over the canvas area, which holds the
// canvas, the floating toolbar, the tools palette and the bottom dock; the prompts and the share
// sheet over everything. Every value comes from the editor controller.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrin.Native

Rectangle {
    id: root
    objectName: "editorView"
    color: Theme.editorBackground
    readonly property var controller: editorController

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        EditorHeaderBar {
            objectName: "editorHeaderBar"
            controller: root.controller
            visible: !root.controller.focusMode
            Layout.fillWidth: true
        }

        Item {
            id: canvasArea
            objectName: "canvasArea"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true

            EditorCanvasItem {
                id: canvas
                objectName: "editorCanvas"
                anchors.fill: parent
                controller: root.controller
            }

            BusyBar {
                objectName: "editorBusyBar"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                running: viewModel.isLoading || root.controller.busy
            }

            EditorNotice {
                objectName: "editorNotice"
                controller: root.controller
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.top: parent.top
                anchors.topMargin: 12
                width: Math.min(implicitWidth, parent.width - 24)
            }

            FloatingToolbar {
                objectName: "floatingToolbar"
                controller: root.controller
                visible: root.controller.floatingToolbarShown
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 64
                width: Math.min(implicitWidth, parent.width - 16)
            }

            ToolsPalette {
                objectName: "toolsPalette"
                controller: root.controller
                visible: root.controller.toolsMenuOpen
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 66
                width: Math.min(620, parent.width - 24)
            }

            BottomDock {
                objectName: "bottomDock"
                controller: root.controller
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 10
                width: Math.min(740, parent.width - 28)
            }
        }
    }

    TextPrompt {
        controller: root.controller
    }
    ScalePrompt {
        controller: root.controller
    }
    ShareSheet {
        controller: root.controller
    }

    Shortcut {
        sequences: [StandardKey.Undo]
        enabled: root.controller.editingKeysActive
        onActivated: root.controller.undo()
    }
    Shortcut {
        sequence: "Ctrl+Shift+Z"
        enabled: root.controller.editingKeysActive
        onActivated: root.controller.redo()
    }
    Shortcut {
        sequences: [StandardKey.Delete]
        enabled: root.controller.editingKeysActive && root.controller.deleteEnabled
        onActivated: root.controller.deleteSelection()
    }
    Shortcut {
        sequence: "Escape"
        onActivated: root.controller.dismissTopmost()
    }
    Shortcut {
        sequences: [StandardKey.Save]
        enabled: root.controller.saveKeysActive
        onActivated: root.controller.saveToPhone()
    }
    Shortcut {
        sequence: "Ctrl+E"
        enabled: root.controller.saveKeysActive
        onActivated: root.controller.exportPdf()
    }
}
