// A soft shadow around a rounded rectangle: black at 0.33 with no offset, fading outwards over
// `radius`. Qt Quick 6.4 has no blur without the graphical-effects module, so rings of falling
// opacity stand in for it. Fill the shadowed item and stack it below that item.
import QtQuick

Item {
    id: shadow
    property real radius: 8
    property real cornerRadius: 0

    Repeater {
        model: Math.max(1, Math.ceil(shadow.radius / 2))
        Rectangle {
            anchors.fill: parent
            anchors.margins: -(index + 1) * 2
            radius: shadow.cornerRadius + (index + 1) * 2
            color: "transparent"
            border.color: Qt.rgba(0, 0, 0, 0.33 / (index + 2))
            border.width: 2
        }
    }
}
