// The outcome of a save, a sync or an export, over the top of the canvas. A notice that is no
// error clears itself (the controller's timer) and fades out; an error stays until "✕".
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

Rectangle {
    id: notice
    property var controller
    readonly property bool shown: controller.notice !== ""

    visible: opacity > 0
    opacity: shown ? 1 : 0
    Behavior on opacity {
        NumberAnimation {
            duration: 400
        }
    }
    color: controller.noticeIsError ? Theme.noticeErrorBackground : Theme.noticeBackground
    radius: 10
    border.color: Theme.toolbarOutline
    border.width: 1
    implicitWidth: row.implicitWidth + 24
    implicitHeight: row.implicitHeight + 14

    // Keeps the last text while it fades out.
    property string shownText: ""
    Component.onCompleted: shownText = controller.notice
    Connections {
        target: notice.controller
        function onNoticeChanged() {
            if (notice.controller.notice !== "")
                notice.shownText = notice.controller.notice
        }
    }

    RowLayout {
        id: row
        anchors.centerIn: parent
        width: Math.min(implicitWidth, notice.width - 24)
        spacing: 10
        Text {
            objectName: "editorNoticeText"
            text: notice.shownText
            color: "white"
            font.pixelSize: 12
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
            Layout.maximumWidth: 520
        }
        Text {
            objectName: "editorNoticeClose"
            text: "✕"
            color: Theme.grey
            font.pixelSize: 13
            font.weight: Font.Bold
            MouseArea {
                anchors.fill: parent
                anchors.margins: -6
                onClicked: notice.controller.dismissNotice()
            }
        }
    }
}
