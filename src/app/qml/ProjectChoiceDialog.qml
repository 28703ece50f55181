// "Add to project…": the company's projects, one button each, and Cancel. Choosing one
// reports it with `chosen`.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

Dialog {
    id: dialog
    // [{title, projectId}]
    property var projects: []
    signal chosen(var projectId)

    anchors.centerIn: parent
    width: Math.min(420, parent.width - 40)
    modal: true
    background: Rectangle {
        color: Theme.card
        radius: 14
    }
    header: Text {
        text: dialog.title
        color: "white"
        font.pixelSize: 17
        font.weight: Font.Bold
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        topPadding: 18
        bottomPadding: 4
        leftPadding: 16
        rightPadding: 16
    }
    contentItem: ListView {
        objectName: "projectChoiceList"
        implicitHeight: Math.min(contentHeight, 320)
        clip: true
        spacing: 6
        model: dialog.projects
        boundsBehavior: Flickable.StopAtBounds
        delegate: PillButton {
            objectName: "projectChoice_" + index
            width: ListView.view.width
            text: modelData.title
            fontSize: 14
            padY: 10
            fillColor: hovered ? Theme.controlBackground : Theme.fieldBackground
            onClicked: {
                dialog.close()
                dialog.chosen(modelData.projectId)
            }
        }
    }
    footer: RowLayout {
        PillButton {
            objectName: "projectChoiceCancel"
            text: "Cancel"
            fontSize: 15
            fontWeight: Font.Normal
            padY: 10
            Layout.fillWidth: true
            Layout.margins: 12
            onClicked: dialog.close()
        }
    }
}
