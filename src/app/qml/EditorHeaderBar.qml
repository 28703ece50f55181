// The editor's top bar: "← Back", the drawing's name, where its markups are kept, page
// navigation, and the phone save, cloud save and PDF export buttons.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

Rectangle {
    id: bar
    property var controller
    color: Theme.editorHeader
    implicitHeight: row.implicitHeight + 16

    component SaveButton: PillButton {
        property string tip: ""
        ToolTip.visible: hovered && tip !== ""
        ToolTip.delay: 500
        ToolTip.text: tip
        focusPolicy: Qt.NoFocus
        fontSize: 11
        fontWeight: Font.Bold
        padX: 9
        padY: 6
        radius: 8
    }

    // On a window too narrow for every control the bar scrolls sideways.
    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: Math.max(width, row.implicitWidth + 20)
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentWidth > width
        clip: true

        RowLayout {
            id: row
            x: 10
            y: 8
            width: scroller.contentWidth - 20
            height: scroller.height - 16
            spacing: 8

            PillButton {
                objectName: "backButton"
                text: "← Back"
                focusPolicy: Qt.NoFocus
                ToolTip.visible: hovered
                ToolTip.delay: 500
                ToolTip.text: "Back to the drawings (your markups are kept)"
                fontSize: 12
                padX: 10
                padY: 6
                fillColor: Theme.headerChip
                onClicked: bar.controller.back()
            }
            Text {
                objectName: "drawingNameLabel"
                text: bar.controller.drawingName
                color: "white"
                font.pixelSize: 13
                font.weight: Font.Bold
                elide: Text.ElideRight
                maximumLineCount: 1
                // Gives way to the buttons on a narrow window.
                Layout.maximumWidth: Math.max(80, bar.width - 540)
            }
            Text {
                objectName: "saveStateLabel"
                text: bar.controller.saveStateLabel
                color: bar.controller.saveState === "unsaved" ? Theme.pendingYellow
                     : bar.controller.saveState === "synced" ? Theme.bannerTitleGreen
                     : Theme.grey
                font.pixelSize: 11
                font.weight: Font.DemiBold
                maximumLineCount: 1
            }
            Rectangle {
                objectName: "pageNavigation"
                visible: bar.controller.pageNavigationShown
                color: Theme.headerChip
                radius: 6
                implicitWidth: pages.implicitWidth + 12
                implicitHeight: pages.implicitHeight + 8
                Row {
                    id: pages
                    anchors.centerIn: parent
                    spacing: 4
                    component PageArrow: Text {
                        property bool active: true
                        signal tapped
                        color: "white"
                        opacity: active ? 1 : 0.35
                        font.pixelSize: 11
                        font.weight: Font.Bold
                        MouseArea {
                            anchors.fill: parent
                            anchors.margins: -4
                            enabled: parent.active
                            onClicked: parent.tapped()
                        }
                    }
                    PageArrow {
                        objectName: "previousPageButton"
                        text: "◀"
                        active: bar.controller.previousPageEnabled
                        onTapped: bar.controller.previousPage()
                    }
                    // "3 / 60": a click turns it into a field for the page to go to.
                    Text {
                        objectName: "pageLabel"
                        visible: !pageField.visible
                        text: bar.controller.pageLabel
                        color: "white"
                        font.pixelSize: 11
                        font.weight: Font.Bold
                        MouseArea {
                            anchors.fill: parent
                            anchors.margins: -4
                            cursorShape: Qt.IBeamCursor
                            onClicked: {
                                pageField.text = bar.controller.currentPage
                                pageField.visible = true
                                pageField.forceActiveFocus()
                                pageField.selectAll()
                            }
                        }
                    }
                    TextField {
                        id: pageField
                        objectName: "pageField"
                        visible: false
                        width: 64
                        height: 20
                        padding: 2
                        font.pixelSize: 11
                        font.weight: Font.Bold
                        color: "white"
                        horizontalAlignment: TextInput.AlignHCenter
                        inputMethodHints: Qt.ImhDigitsOnly
                        background: Rectangle {
                            color: Theme.idleControl
                            radius: 4
                            border.color: Theme.actionBlue
                        }
                        onAccepted: {
                            if (bar.controller.goToTypedPage(text))
                                visible = false
                            else
                                selectAll()
                        }
                        onActiveFocusChanged: if (!activeFocus) visible = false
                        Keys.onEscapePressed: visible = false
                    }
                    PageArrow {
                        objectName: "nextPageButton"
                        text: "▶"
                        active: bar.controller.nextPageEnabled
                        onTapped: bar.controller.nextPage()
                    }
                }
            }
            Item {
                Layout.fillWidth: true
            }
            SaveButton {
                objectName: "savePhoneButton"
                text: bar.controller.saveOnDeviceLabel
                tip: "Save the markups now (Ctrl+S)"
                fillColor: Theme.phoneSave
                onClicked: bar.controller.saveToPhone()
            }
            SaveButton {
                objectName: "saveCloudButton"
                text: "☁️ Cloud"
                tip: "Save and sync the markups with the server"
                fillColor: Theme.cloudSave
                onClicked: bar.controller.saveToCloud()
            }
            SaveButton {
                objectName: "exportButton"
                text: "📄 PDF"
                tip: "Export the annotated PDF (Ctrl+E)"
                fillColor: Theme.amber
                textColor: "black"
                onClicked: bar.controller.exportPdf()
            }
        }
    }
}
