// An entry of a dark menu: an optional symbol (a glyph, tinted) before the text. A menu that
// marks only some entries gives each a symbolWidth, so every text starts at the same place.
import QtQuick
import QtQuick.Controls.Basic

MenuItem {
    id: item
    property string symbol: ""
    property color symbolColor: "white"
    property real symbolWidth: 0
    property bool header: false

    implicitHeight: header ? 28 : 36
    font.pixelSize: header ? 11 : 14
    font.weight: header ? Font.Bold : Font.Normal
    enabled: !header
    contentItem: Row {
        spacing: 8
        leftPadding: 4
        Text {
            visible: item.symbol !== "" || item.symbolWidth > 0
            width: Math.max(implicitWidth, item.symbolWidth)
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
