// A thin bar that runs while work is in progress.
import QtQuick

Item {
    id: bar
    property bool running: false
    implicitHeight: 3
    height: 3
    visible: running
    clip: true

    Rectangle {
        anchors.fill: parent
        color: Theme.withOpacity(Theme.amber, 0.25)
    }
    Rectangle {
        id: runner
        width: bar.width * 0.3
        height: bar.height
        color: Theme.amber
        NumberAnimation on x {
            running: bar.running && bar.width > 0
            from: -runner.width
            to: bar.width
            duration: 1100
            loops: Animation.Infinite
        }
    }
}
