// The custom colour picker: the controller's grid of hues and greys, and a field for a typed
// hex colour ("#0a7", "00aa77"); a swatch or Enter applies it like a palette colour.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

Popup {
    id: picker
    objectName: "colorPicker"
    property var controller
    padding: 10
    modal: false
    focus: true

    background: Rectangle {
        color: Qt.rgba(0.10, 0.13, 0.20, 0.98)
        radius: 10
        border.color: Theme.toolbarOutline
        border.width: 1
    }

    contentItem: ColumnLayout {
        spacing: 8
        Grid {
            columns: picker.controller.customColorColumns
            spacing: 3
            Repeater {
                model: picker.controller.customColors
                Rectangle {
                    required property string modelData
                    required property int index
                    objectName: "customColor_" + index
                    width: 20
                    height: 20
                    radius: 4
                    color: modelData
                    border.color: swatchArea.containsMouse ? "white" : Theme.toolbarOutline
                    border.width: 1
                    MouseArea {
                        id: swatchArea
                        anchors.fill: parent
                        hoverEnabled: true
                        onClicked: {
                            picker.controller.chooseCustomColor(parent.modelData)
                            picker.close()
                        }
                    }
                }
            }
        }
        RowLayout {
            spacing: 6
            TextField {
                id: hexField
                objectName: "customColorField"
                placeholderText: "#rrggbb"
                Layout.fillWidth: true
                color: "white"
                placeholderTextColor: Theme.grey
                background: Rectangle {
                    color: Theme.idleControl
                    radius: 6
                    border.color: hexField.activeFocus ? Theme.actionBlue : Theme.toolbarOutline
                }
                onAccepted: applyButton.clicked()
            }
            Button {
                id: applyButton
                objectName: "customColorApply"
                text: "Use"
                onClicked: {
                    if (picker.controller.chooseCustomColor(hexField.text))
                        picker.close()
                    else
                        hexField.selectAll()
                }
            }
        }
    }
    onOpened: {
        hexField.text = picker.controller.currentColor
        hexField.forceActiveFocus()
        hexField.selectAll()
    }
}
