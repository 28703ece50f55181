// A menu in the dark scheme (the Basic style's own menus are light), as wide as its widest
// entry and at least 220.
import QtQuick
import QtQuick.Controls.Basic

Menu {
    id: menu
    padding: 4

    readonly property real widestEntry: {
        let widest = 0
        for (let i = 0; i < count; ++i) {
            const entry = itemAt(i)
            if (entry)
                widest = Math.max(widest, entry.implicitWidth)
        }
        return widest
    }
    width: Math.max(implicitWidth, widestEntry + leftPadding + rightPadding)

    background: Rectangle {
        implicitWidth: 220
        color: Qt.rgba(0.10, 0.13, 0.20, 0.98)
        radius: 10
        border.color: Theme.toolbarOutline
        border.width: 1
    }
}
