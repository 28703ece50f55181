// An entry of a dark menu: an optional symbol (a glyph, tinted) before the text.
import QtQuick
import QtQuick.Controls.Basic

MenuItem {
    id: item
    property string symbol: ""
    property color symbolColor: "white"
    property bool header: false

    implicitHeight: header ? 28 : 36
    font.pixelSize: header ? 11 : 14
    font.weight: header ? Font.Bold : Font.Normal
    enabled: !header
    contentItem: Row {
        spacing: 8
        leftPadding: 4
        Text {
            visible: item.symbol !== ""
            text: item.symbol
            color: item.symbolColor
            font.pixelSize: 15
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            text: item.text
            font: item.font
            color: item.header ? Theme.grey : "white"
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    background: Rectangle {
        color: item.highlighted && !item.header ? Theme.headerChip : "transparent"
        radius: 6
    }
}
