// A button of a prompt: full width, separated by a hairline; the cancel button is bold.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

PillButton {
    property bool cancelRole: false
    Layout.fillWidth: true
    implicitHeight: 44
    radius: 0
    fontSize: 16
    fontWeight: cancelRole ? Font.DemiBold : Font.Normal
    textColor: Theme.actionBlue.lighter(1.35)
    fillColor: "transparent"
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 1
        color: Theme.toolbarOutline
    }
}
