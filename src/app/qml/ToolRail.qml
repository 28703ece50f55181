// The docked tool bar at the editor's left edge: every tool, the active one lit, each with a
// tooltip naming it and its key; the pin button opens the pin catalogue beside the bar. When the
// bar is too short for all of them, the last tools, Calibrate and the sheet's scale move into
// its "⋯" menu.
import QtQuick
import QtQuick.Controls.Basic

Rectangle {
    id: rail
    property var controller
    implicitWidth: 52
    color: Theme.editorHeader

    // Each button takes its height and the column's spacing; Calibrate has a divider above.
    readonly property real pitch: 37
    readonly property int toolCount: controller.dockedTools.length
    readonly property real room: height - 12 + 4
    // The tools, then Calibrate and the sheet's scale below a divider.
    readonly property bool overflows: (toolCount + 2) * pitch + 5 > room
    readonly property int shownTools: overflows ? Math.max(0, Math.floor(room / pitch) - 1)
                                                : toolCount

    component RailButton: Button {
        id: railButton
        property bool lit: false
        property string tip: ""
        implicitWidth: 40
        // Every tool fits an 800-pixel-high window without the overflow menu.
        implicitHeight: 35
        focusPolicy: Qt.NoFocus
        hoverEnabled: true
        font.pixelSize: 18
        ToolTip.visible: hovered && tip !== ""
        ToolTip.delay: 400
        ToolTip.text: tip
        contentItem: Text {
            text: railButton.text
            font: railButton.font
            color: "white"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: 8
            color: railButton.lit ? Theme.amber
                 : railButton.hovered ? Theme.headerChip : "transparent"
            border.color: railButton.lit ? "white" : "transparent"
            border.width: 1
            opacity: railButton.down ? 0.75 : 1
        }
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        anchors.topMargin: 6
        anchors.bottomMargin: 6
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height

        Column {
            id: column
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 2

            Repeater {
                model: rail.controller.dockedTools
                RailButton {
                    id: toolButton
                    visible: index < rail.shownTools
                    objectName: modelData.tool === "pin" ? "pinMenuButton" : "tool_" + modelData.tool
                    text: modelData.icon
                    tip: modelData.tool === "pin"
                         ? modelData.toolTip + ": " + rail.controller.pinMenuLabel.replace(" ▼", "")
                         : modelData.toolTip
                    lit: rail.controller.activeTool === modelData.tool
                         && !(modelData.tool === "ruler" && rail.controller.isCalibratingScale)
                    onClicked: {
                        if (modelData.tool === "pin") {
                            pinCatalog.openBeside(toolButton)
                        } else {
                            rail.controller.chooseTool(modelData.tool)
                        }
                    }
                }
            }
            Rectangle {
                visible: !rail.overflows
                width: 32
                height: 1
                color: Theme.toolbarOutline
                anchors.horizontalCenter: parent.horizontalCenter
            }
            RailButton {
                id: moreTools
                objectName: "toolOverflowButton"
                visible: rail.overflows
                text: "⋯"
                tip: "More tools"
                lit: {
                    const tools = rail.controller.dockedTools
                    for (let i = rail.shownTools; i < tools.length; ++i) {
                        if (tools[i].tool === rail.controller.activeTool)
                            return true
                    }
                    return rail.controller.isCalibratingScale
                }
                onClicked: toolMenu.popup(moreTools, moreTools.width + 4, 0)
                DarkMenu {
                    id: toolMenu
                    objectName: "toolOverflowMenu"
                    Instantiator {
                        model: rail.controller.dockedTools.slice(rail.shownTools)
                        delegate: DarkMenuItem {
                            objectName: "overflow_" + (modelData.tool === "pin" ? "pinMenuButton"
                                                                                : "tool_" + modelData.tool)
                            text: modelData.toolTip
                            symbol: modelData.icon
                            symbolWidth: 22
                            onTriggered: {
                                if (modelData.tool === "pin") {
                                    pinCatalog.openBeside(moreTools)
                                } else {
                                    rail.controller.chooseTool(modelData.tool)
                                }
                            }
                        }
                        onObjectAdded: (index, object) => toolMenu.insertItem(index, object)
                        onObjectRemoved: (index, object) => toolMenu.removeItem(object)
                    }
                    DarkMenuItem {
                        objectName: "overflow_calibrateButton"
                        text: rail.controller.calibrateToolTip
                        symbol: "📐"
                        symbolWidth: 22
                        onTriggered: rail.controller.startCalibration()
                    }
                    DarkMenuItem {
                        objectName: "overflow_sheetScaleButton"
                        text: rail.controller.sheetScaleToolTip
                        symbol: "1:n"
                        symbolWidth: 22
                        onTriggered: rail.controller.openSheetScale()
                    }
                }
            }
            RailButton {
                objectName: "calibrateButton"
                visible: !rail.overflows
                text: "📐"
                tip: rail.controller.calibrateToolTip
                lit: rail.controller.isCalibratingScale
                onClicked: rail.controller.startCalibration()
            }
            RailButton {
                objectName: "sheetScaleButton"
                visible: !rail.overflows
                text: "1:n"
                font.pixelSize: 12
                tip: rail.controller.sheetScaleToolTip
                onClicked: rail.controller.openSheetScale()
            }
        }
    }

    PinCatalogPanel {
        id: pinCatalog
        objectName: "pinCatalog"
        controller: rail.controller
    }
}
