// The docked tool bar at the editor's left edge: every tool, the active one lit, each with a
// tooltip naming it and its key; the pin button opens the pin catalogue beside the bar.
import QtQuick
import QtQuick.Controls.Basic

Rectangle {
    id: rail
    property var controller
    implicitWidth: 52
    color: Theme.editorHeader

    component RailButton: Button {
        id: railButton
        property bool lit: false
        property string tip: ""
        implicitWidth: 40
        // Every tool fits an 800-pixel-high window without scrolling.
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
                width: 32
                height: 1
                color: Theme.toolbarOutline
                anchors.horizontalCenter: parent.horizontalCenter
            }
            RailButton {
                objectName: "calibrateButton"
                text: "📐"
                tip: rail.controller.calibrateToolTip
                lit: rail.controller.isCalibratingScale
                onClicked: rail.controller.startCalibration()
            }
            RailButton {
                objectName: "sheetScaleButton"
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
