// "New Update Available": two lines and the "UPDATE NOW" tag on the banner green. On the
// sign-in screen the whole banner is the button; on the drawing list only the tag.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

Rectangle {
    id: banner
    property bool wholeBannerTaps: false
    signal updateRequested

    color: Theme.bannerGreen
    radius: 12
    implicitHeight: row.implicitHeight + 24

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 12
        spacing: 8
        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true
            Text {
                objectName: "updateTitle"
                text: "🚀 New Update Available (v" + viewModel.availableUpdateVersion + ")"
                color: Theme.bannerTitleGreen
                font.pixelSize: 13
                font.weight: Font.Black
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Text {
                text: "Installed: v" + viewModel.installedVersionName + " • Tap to download"
                color: Qt.rgba(1, 1, 1, 0.85)
                font.pixelSize: 11
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
        }
        PillButton {
            objectName: "updateNowButton"
            text: "UPDATE NOW"
            fontSize: 11
            fontWeight: Font.Black
            textColor: "black"
            padX: 12
            padY: 8
            radius: 8
            fillColor: Theme.updateButtonGreen
            onClicked: banner.updateRequested()
        }
    }
    MouseArea {
        anchors.fill: parent
        enabled: banner.wholeBannerTaps
        visible: enabled
        z: -1
        onClicked: banner.updateRequested()
    }
}
