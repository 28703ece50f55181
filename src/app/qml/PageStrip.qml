// The page strip beside the canvas: each page's picture (made off the main thread; a blank
// sheet until it comes), its number and its count of markups, the current page marked; a click
// goes to the page.
import QtQuick
import QtQuick.Controls.Basic

Rectangle {
    id: strip
    property var controller
    color: Theme.editorHeader
    implicitWidth: 150

    ListView {
        id: list
        objectName: "pageStripList"
        anchors.fill: parent
        anchors.margins: 8
        spacing: 8
        clip: true
        model: strip.controller.pageStripEntries
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        delegate: Rectangle {
            required property var modelData
            required property int index
            objectName: "pageStripEntry_" + modelData.page
            width: list.width
            height: 150
            radius: 8
            color: modelData.current ? Theme.headerChip : "transparent"
            border.color: modelData.current ? Theme.amber : Theme.toolbarOutline
            border.width: modelData.current ? 2 : 1
            Rectangle {
                id: sheet
                anchors.horizontalCenter: parent.horizontalCenter
                y: 8
                width: 110
                height: 100
                color: "white"
                Image {
                    objectName: "pageStripPicture_" + modelData.page
                    anchors.fill: parent
                    anchors.margins: 2
                    asynchronous: true
                    fillMode: Image.PreserveAspectFit
                    source: modelData.picture
                }
            }
            Text {
                anchors.top: sheet.bottom
                anchors.topMargin: 4
                anchors.horizontalCenter: parent.horizontalCenter
                text: modelData.page
                color: "white"
                font.pixelSize: 12
                font.weight: Font.Bold
            }
            Text {
                objectName: "pageStripCount_" + modelData.page
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 4
                anchors.horizontalCenter: parent.horizontalCenter
                text: modelData.label
                color: modelData.markups > 0 ? Theme.amber : Theme.grey
                font.pixelSize: 10
            }
            MouseArea {
                anchors.fill: parent
                onClicked: strip.controller.goToPage(modelData.page)
            }
        }
    }
}
