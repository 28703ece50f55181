// A text edited where it stands on the canvas: its lines in its colour and size at the view's
// zoom, Enter saves, Shift+Enter starts a new line, Escape cancels, and the handle on the right
// drags the width its lines wrap at. The property bar's colour and border apply meanwhile.
import QtQuick
import QtQuick.Controls.Basic

Item {
    id: editor
    objectName: "textInPlaceEditor"
    property var controller
    readonly property rect box: controller.textEditRect
    visible: controller.textEditInPlace
    x: box.x
    y: box.y
    // As wide as the wrap width, else as the text's box or its lines in the field, whichever
    // is wider; as tall as its lines.
    width: controller.textEditWrapWidth > 0
           ? controller.textEditWrapWidth + field.leftPadding + field.rightPadding
           : Math.max(box.width, field.implicitWidth, 40)
    height: Math.max(box.height, field.implicitHeight)

    onVisibleChanged: {
        if (visible) {
            field.text = controller.textPromptInput
            field.forceActiveFocus()
            field.selectAll()
        } else if (field.activeFocus) {
            // The keys go back to the editor's shortcuts (Enter opens the text again).
            editor.parent.forceActiveFocus()
        }
    }

    Rectangle {
        anchors.fill: parent
        anchors.margins: -2
        color: Qt.rgba(1, 1, 1, 0.85)
        border.color: Theme.actionBlue
        border.width: 2
        radius: 4
    }

    TextArea {
        id: field
        objectName: "textInPlaceField"
        anchors.fill: parent
        padding: 4
        font.pixelSize: Math.max(8, editor.controller.textEditFontSize)
        font.bold: true
        color: editor.controller.currentSwatchColor
        wrapMode: editor.controller.textEditWrapWidth > 0 ? TextEdit.Wrap : TextEdit.NoWrap
        background: null
        selectByMouse: true
        onTextChanged: if (editor.visible) editor.controller.textPromptInput = text
        Keys.onPressed: event => {
            if (!editor.visible) {
                event.accepted = false
            } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                if (event.modifiers & Qt.ShiftModifier) {
                    field.insert(field.cursorPosition, "\n")
                } else {
                    editor.controller.commitTextInPlace()
                }
                event.accepted = true
            } else if (event.key === Qt.Key_Escape) {
                editor.controller.cancelText()
                event.accepted = true
            }
        }
    }

    // The wrap width's handle.
    Rectangle {
        objectName: "textWrapHandle"
        width: 10
        height: 22
        radius: 3
        x: parent.width - width / 2
        y: (parent.height - height) / 2
        color: Theme.actionBlue
        border.color: "white"
        MouseArea {
            anchors.fill: parent
            anchors.margins: -4
            cursorShape: Qt.SizeHorCursor
            preventStealing: true
            property real startX: 0
            property real startWidth: 0
            onPressed: mouse => {
                startX = mapToItem(editor.parent, mouse.x, 0).x
                startWidth = editor.width
            }
            onPositionChanged: mouse => editor.controller.setTextWrapWidth(
                startWidth + mapToItem(editor.parent, mouse.x, 0).x - startX)
        }
    }
}
