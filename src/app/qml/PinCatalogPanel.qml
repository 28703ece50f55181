// The pin catalogue, opened beside the tool bar: a search field over the devices' names and
// their trades, and one titled section per trade. Choosing a device chooses the pin tool with
// it. The panel stays within the window.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtQuick.Layouts

Popup {
    id: panel
    property var controller
    width: 300
    padding: 8
    margins: 8
    modal: false
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    // Opens at the right of `button`; the margins keep it within the window.
    function openBeside(button) {
        const origin = button.mapToItem(parent, button.width + 8, 0)
        height = Math.min(520, (T.Overlay.overlay ? T.Overlay.overlay.height : 800) - 2 * margins)
        x = origin.x
        y = origin.y
        search.text = ""
        open()
        search.forceActiveFocus()
    }

    // The catalogue's entries that match the search: headers and devices, in catalogue order.
    readonly property var entries: controller.pinCatalogEntries(search.text)

    background: Rectangle {
        color: Theme.panel
        radius: 10
        border.color: Theme.amber
        border.width: 1
    }

    contentItem: ColumnLayout {
        spacing: 6
        TextField {
            id: search
            objectName: "pinSearchField"
            Layout.fillWidth: true
            placeholderText: "Search devices"
            color: "white"
            background: Rectangle {
                color: Theme.fieldBackground
                radius: 6
                border.color: Theme.toolbarOutline
            }
            Keys.onReturnPressed: {
                const first = panel.entries.find(entry => !entry.header)
                if (first) {
                    panel.controller.choosePin(first.name)
                    panel.close()
                }
            }
        }
        ListView {
            id: list
            objectName: "pinCatalogList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: panel.entries
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            delegate: ItemDelegate {
                required property var modelData
                objectName: modelData.header ? "" : "pinEntry_" + modelData.name
                width: list.width
                height: modelData.header ? 26 : 34
                enabled: !modelData.header
                focusPolicy: Qt.NoFocus
                contentItem: Text {
                    text: parent.modelData.text
                    color: parent.modelData.header ? Theme.grey
                         : parent.modelData.name === panel.controller.selectedPinBaseType
                           ? Theme.amber : "white"
                    font.pixelSize: parent.modelData.header ? 11 : 14
                    font.weight: parent.modelData.header ? Font.Bold : Font.Normal
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                }
                background: Rectangle {
                    color: parent.hovered && !parent.modelData.header ? Theme.headerChip
                                                                      : "transparent"
                    radius: 6
                }
                onClicked: {
                    panel.controller.choosePin(modelData.name)
                    panel.close()
                }
            }
        }
        Text {
            visible: panel.entries.length === 0
            text: "No device matches."
            color: Theme.grey
            font.pixelSize: 12
        }
    }
}
