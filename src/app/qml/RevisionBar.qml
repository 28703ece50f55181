// Under the editor's header while the drawing shows a new blueprint revision: the comparison
// under way, how many markups sit in changed areas (until seen), the clouds' layer, the
// compare view and the previous sheet alone. Its texts come ready from the controller.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

Rectangle {
    id: bar
    property var controller
    visible: controller.revisionComparing || controller.changesLayerName !== ""
    color: Theme.editorHeader
    implicitHeight: visible ? row.implicitHeight + 10 : 0

    RowLayout {
        id: row
        x: 10
        y: 5
        width: bar.width - 20
        spacing: 8

        BusyIndicator {
            visible: bar.controller.revisionComparing
            running: visible
            implicitWidth: 18
            implicitHeight: 18
        }
        Text {
            objectName: "revisionHeader"
            text: bar.controller.revisionHeader
            visible: text !== ""
            color: Theme.pendingYellow
            font.pixelSize: 12
            font.weight: Font.Bold
            MouseArea {
                anchors.fill: parent
                onClicked: bar.controller.markChangedAreasSeen()
            }
        }
        PillButton {
            objectName: "changesLayerButton"
            visible: bar.controller.changesLayerName !== ""
            text: (bar.controller.changesLayerShown ? "☁ " : "○ ") + bar.controller.changesLayerName
            focusPolicy: Qt.NoFocus
            fontSize: 11
            padX: 9
            padY: 5
            fillColor: Theme.headerChip
            onClicked: bar.controller.toggleChangesLayer()
        }
        PillButton {
            objectName: "compareViewButton"
            visible: bar.controller.changesLayerName !== ""
            text: bar.controller.revisionView === "compare" ? "Compare ✓" : "Compare"
            focusPolicy: Qt.NoFocus
            fontSize: 11
            padX: 9
            padY: 5
            fillColor: Theme.headerChip
            onClicked: bar.controller.setRevisionView(
                           bar.controller.revisionView === "compare" ? "current" : "compare")
        }
        PillButton {
            objectName: "showPreviousButton"
            visible: bar.controller.showPreviousRevisionLabel !== ""
            text: bar.controller.revisionView === "previous"
                  ? bar.controller.showPreviousRevisionLabel + " ✓"
                  : bar.controller.showPreviousRevisionLabel
            focusPolicy: Qt.NoFocus
            fontSize: 11
            padX: 9
            padY: 5
            fillColor: Theme.headerChip
            onClicked: bar.controller.setRevisionView(
                           bar.controller.revisionView === "previous" ? "current" : "previous")
        }
        Item { Layout.fillWidth: true }
    }
}
