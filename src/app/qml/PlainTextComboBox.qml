// A combo box whose choices (trade names, people's names, file filters) are drawn as plain
// text, so an "&" reads as itself: the controls' own labels take it for a mnemonic and show
// "Data & Telecom" as "Data _Telecom".
import QtQuick
import QtQuick.Controls.Basic

ComboBox {
    id: box
    delegate: Component {
        ItemDelegate {
            required property var modelData
            required property int index
            width: ListView.view.width
            highlighted: box.highlightedIndex === index
            hoverEnabled: box.hoverEnabled
            contentItem: Text {
                text: modelData
                font: box.font
                color: box.palette.text
                elide: Text.ElideRight
                verticalAlignment: Text.AlignVCenter
            }
        }
    }
}
