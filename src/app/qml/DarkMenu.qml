// A menu in the dark scheme (the Basic style's own menus are light).
import QtQuick
import QtQuick.Controls.Basic

Menu {
    id: menu
    padding: 4
    background: Rectangle {
        implicitWidth: 220
        color: Qt.rgba(0.10, 0.13, 0.20, 0.98)
        radius: 10
        border.color: Theme.toolbarOutline
        border.width: 1
    }
}
