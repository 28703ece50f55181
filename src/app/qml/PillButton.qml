// A text button with its own fill, outline, corner radius and paddings: the one look of the
// screens' buttons, chips and tags.
import QtQuick
import QtQuick.Controls.Basic

Button {
    id: control

    property color fillColor: Theme.idleControl
    property color textColor: "white"
    property color outlineColor: "transparent"
    property real outlineWidth: 0
    property real radius: 8
    property int fontSize: 12
    property int fontWeight: Font.Bold
    property real padX: 10
    property real padY: 6

    leftPadding: padX
    rightPadding: padX
    topPadding: padY
    bottomPadding: padY
    font.pixelSize: fontSize
    font.weight: fontWeight
    hoverEnabled: true

    contentItem: Text {
        text: control.text
        font: control.font
        color: control.textColor
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: Rectangle {
        color: control.fillColor
        radius: control.radius
        border.color: control.outlineColor
        border.width: control.outlineWidth
        opacity: control.down ? 0.75 : 1
    }
}
