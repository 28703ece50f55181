// The tools palette: "DRAWING TOOLS", "🔍 Fit Page", close, and the sections of tools in rows
// of three; the pin tool opens the pin catalogue.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

Rectangle {
    id: toolsPalette
    property var controller
    color: Theme.withOpacity(Theme.panel, 0.97)
    radius: 16
    border.color: Theme.amber
    border.width: 1.5
    implicitHeight: column.implicitHeight + 24

    SoftShadow {
        anchors.fill: parent
        z: -1
        radius: 14
        cornerRadius: 16
    }

    component ToolButton: PillButton {
        property bool active: false
        fontSize: 11
        fontWeight: active ? Font.Black : Font.DemiBold
        textColor: active ? "black" : "white"
        fillColor: active ? Theme.amber : Theme.idleControl
        radius: 10
        padX: 4
        padY: 0
        implicitHeight: 36
    }

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 12
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            Text {
                text: "DRAWING TOOLS"
                color: Theme.amber
                font.pixelSize: 11
                font.weight: Font.Black
            }
            Item {
                Layout.fillWidth: true
            }
            PillButton {
                objectName: "fitPageButton"
                text: "🔍 Fit Page"
                fontSize: 10
                padX: 10
                padY: 5
                radius: 12
                fillColor: Theme.idleControl
                onClicked: toolsPalette.controller.fitPage()
            }
            PillButton {
                objectName: "closeToolsButton"
                text: "✕"
                fontSize: 14
                textColor: Theme.grey
                fillColor: "transparent"
                padX: 6
                padY: 6
                onClicked: toolsPalette.controller.closeToolsMenu()
            }
        }

        Flickable {
            id: sectionsScroller
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(260, sections.implicitHeight)
            contentHeight: sections.implicitHeight
            contentWidth: width
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            ColumnLayout {
                id: sections
                width: sectionsScroller.width
                spacing: 8
                Repeater {
                    model: toolsPalette.controller.toolSections
                    ColumnLayout {
                        spacing: 6
                        Layout.fillWidth: true
                        readonly property var section: modelData
                        Text {
                            text: section.title
                            color: Theme.grey
                            font.pixelSize: 9
                            font.weight: Font.Bold
                        }
                        GridLayout {
                            columns: 3
                            columnSpacing: 6
                            rowSpacing: 6
                            Layout.fillWidth: true
                            Repeater {
                                model: section.entries
                                ToolButton {
                                    id: toolButton
                                    objectName: modelData.kind === "pinMenu" ? "pinMenuButton"
                                              : modelData.kind === "calibrate" ? "calibrateButton"
                                              : "tool_" + modelData.tool
                                    Layout.fillWidth: true
                                    Layout.preferredWidth: 1
                                    text: modelData.kind === "pinMenu" ? toolsPalette.controller.pinMenuLabel
                                                                       : modelData.label
                                    active: modelData.kind !== "calibrate"
                                            && toolsPalette.controller.activeTool === modelData.tool
                                    onClicked: {
                                        if (modelData.kind === "pinMenu")
                                            pinMenu.popup(toolButton, 0, toolButton.height)
                                        else if (modelData.kind === "calibrate")
                                            toolsPalette.controller.startCalibration()
                                        else
                                            toolsPalette.controller.chooseTool(modelData.tool)
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    // The pin catalogue: one titled section per category.
    DarkMenu {
        id: pinMenu
        objectName: "pinMenu"
        height: Math.min(implicitHeight, 420)
        Instantiator {
            model: {
                const entries = []
                for (const category of toolsPalette.controller.pinCatalog) {
                    entries.push({ header: true, text: category.categoryName, name: "" })
                    for (const item of category.items)
                        entries.push({ header: false, text: item.label, name: item.name })
                }
                return entries
            }
            delegate: DarkMenuItem {
                objectName: modelData.header ? "" : "pinEntry_" + modelData.name
                header: modelData.header
                text: modelData.text
                onTriggered: toolsPalette.controller.choosePin(modelData.name)
            }
            onObjectAdded: (index, object) => pinMenu.insertItem(index, object)
            onObjectRemoved: (index, object) => pinMenu.removeItem(object)
        }
    }
}
