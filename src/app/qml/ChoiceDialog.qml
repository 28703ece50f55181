// A modal question over the list: a title, a message and a row of buttons (the children).
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

Dialog {
    id: dialog
    property string message
    property real preferredWidth: 380
    default property alias buttons: buttonRow.data

    anchors.centerIn: parent
    width: Math.min(preferredWidth, parent.width - 40)
    modal: true
    background: Rectangle {
        color: Theme.card
        radius: 14
    }
    header: Text {
        text: dialog.title
        color: "white"
        font.pixelSize: 17
        font.weight: Font.Bold
        horizontalAlignment: Text.AlignHCenter
        topPadding: 18
        bottomPadding: 4
    }
    contentItem: Text {
        objectName: dialog.objectName + "Message"
        text: dialog.message
        color: Qt.rgba(1, 1, 1, 0.85)
        font.pixelSize: 13
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
    }
    footer: RowLayout {
        id: buttonRow
        spacing: 0
    }
}
