// A button of a prompt: full width, separated by a hairline; the cancel button is bold, the
// default button (what Enter does) bold on a tinted fill.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

PillButton {
    property bool cancelRole: false
    property bool defaultRole: false
    Layout.fillWidth: true
    implicitHeight: 44
    radius: 0
    fontSize: 16
    fontWeight: cancelRole || defaultRole ? Font.DemiBold : Font.Normal
    textColor: Theme.actionBlue.lighter(1.35)
    fillColor: defaultRole ? Theme.withOpacity(Theme.actionBlue, 0.18) : "transparent"
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 1
        color: Theme.toolbarOutline
    }
}
