// The editor screen: header bar (unless in focus mode) and the property bar over the docked
// tool bar and the canvas area, which holds the canvas, the busy bar and the notice; the
// prompts, the share sheet and the shortcuts sheet over everything. No control floats over the
// drawing. Every value comes from the editor controller, every key from its key list.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrin.Native

Rectangle {
    id: root
    objectName: "editorView"
    color: Theme.editorBackground
    readonly property var controller: editorController
    // Too narrow for a panel beside the canvas.
    readonly property bool narrow: width < 760

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        EditorHeaderBar {
            objectName: "editorHeaderBar"
            controller: root.controller
            visible: !root.controller.focusMode
            Layout.fillWidth: true
        }
        RevisionBar {
            objectName: "revisionBar"
            controller: root.controller
            Layout.fillWidth: true
        }

        PropertyBar {
            objectName: "propertyBar"
            controller: root.controller
            Layout.fillWidth: true
        }

        RowLayout {
            spacing: 0
            Layout.fillWidth: true
            Layout.fillHeight: true

            ToolRail {
                objectName: "toolRail"
                controller: root.controller
                Layout.fillHeight: true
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
                    onContextMenuRequested: at => contextMenu.openAt(canvas, at)
                }

                CanvasContextMenu {
                    id: contextMenu
                    controller: root.controller
                }

                InPlaceTextEditor {
                    controller: root.controller
                    z: 3
                }
                PhotoLayer {
                    anchors.fill: parent
                    controller: root.controller
                }

                BusyBar {
                    objectName: "editorBusyBar"
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    running: viewModel.isLoading || root.controller.busy
                             || root.controller.pageImagePending
                }

                // On a narrow window the markups panel is a sheet over the canvas's lower part.
                Loader {
                    objectName: "markupSheet"
                    active: root.controller.showMarkupPanel && root.narrow
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    height: parent.height * 0.6
                    z: 2
                    sourceComponent: MarkupPanel {
                        controller: root.controller
                    }
                }

                EditorNotice {
                    objectName: "editorNotice"
                    controller: root.controller
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.top: parent.top
                    anchors.topMargin: 12
                    width: Math.min(implicitWidth, parent.width - 24)
                }
            }

            PageStrip {
                objectName: "pageStrip"
                visible: root.controller.showPageStrip
                controller: root.controller
                Layout.fillHeight: true
                Layout.preferredWidth: visible ? implicitWidth : 0
            }

            Item {
                objectName: "markupPanelBeside"
                visible: root.controller.showMarkupPanel && !root.narrow
                Layout.fillHeight: true
                Layout.preferredWidth: visible ? 300 : 0
                Loader {
                    anchors.fill: parent
                    active: parent.visible
                    sourceComponent: MarkupPanel {
                        objectName: "markupPanel"
                        controller: root.controller
                    }
                }
            }
        }
    }

    TextPrompt {
        controller: root.controller
    }
    ScalePrompt {
        controller: root.controller
    }
    PinRecordDialog {
        controller: root.controller
    }
    ShareSheet {
        controller: root.controller
    }
    AnnotationImportDialog {
        controller: root.controller
    }
    ShortcutSheet {
        controller: root.controller
    }

    // Every key of the editor, from the controller's key list.
    Instantiator {
        model: root.controller.keyBindings
        delegate: Shortcut {
            required property var modelData
            required property int index
            sequences: modelData.sequences
            enabled: root.controller.keysAvailable[index] === true
            onActivated: root.controller.runKey(index)
        }
    }
}
