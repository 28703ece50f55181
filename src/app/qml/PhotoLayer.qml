// Over the canvas: pictures dropped on it become photo markers; hovering or tapping a marker
// shows its picture beside it; the Photo tool's picker; and the picture opened large (a
// double click on a marker, or a photo of the markups panel).
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T

Item {
    id: layer
    property var controller

    DropArea {
        objectName: "photoDropArea"
        anchors.fill: parent
        onDropped: drop => {
            if (!drop.hasUrls)
                return
            if (layer.controller.dropPictures(drop.urls, Qt.point(drop.x, drop.y)))
                drop.accept(Qt.CopyAction)
        }
    }

    // The canvas reports the pointer; a hover handler here would keep it from the canvas.
    readonly property var hovered: layer.controller.hoveredPhoto
    readonly property var preview: hovered.caption !== undefined ? hovered
                                                                 : layer.controller.shownPhoto

    Rectangle {
        objectName: "photoPreview"
        visible: layer.preview.caption !== undefined
        x: Math.min(Math.max(0, (layer.preview.x || 0) + 18), layer.width - width)
        y: Math.min(Math.max(0, (layer.preview.y || 0) - height / 2), layer.height - height)
        width: 180
        height: previewColumn.implicitHeight + 12
        radius: 8
        color: Qt.rgba(0.13, 0.16, 0.23, 0.96)
        border.color: Theme.toolbarOutline
        Column {
            id: previewColumn
            x: 6
            y: 6
            width: parent.width - 12
            spacing: 4
            Image {
                objectName: "photoPreviewImage"
                width: parent.width
                height: 120
                visible: (layer.preview.source || "") !== ""
                source: layer.preview.source || ""
                fillMode: Image.PreserveAspectFit
                asynchronous: true
                autoTransform: true
                sourceSize.width: 360
            }
            Text {
                visible: (layer.preview.source || "") === ""
                width: parent.width
                text: "Downloading the picture…"
                color: Theme.grey
                font.pixelSize: 11
            }
            Text {
                width: parent.width
                text: layer.preview.caption || ""
                color: "white"
                font.pixelSize: 12
                elide: Text.ElideRight
                textFormat: Text.PlainText
            }
        }
    }

    FilePickerDialog {
        objectName: "photoPickerDialog"
        visible: layer.controller.photoPickShown
        title: "Add a Photo"
        acceptLabel: "Add"
        nameFilters: ["Pictures (*.png *.jpg *.jpeg *.webp *.bmp *.gif)"]
        onAccepted: layer.controller.placePickedPhoto(selectedFile)
        onRejected: layer.controller.cancelPhotoPick()
    }

    Popup {
        objectName: "largePhoto"
        visible: layer.controller.largePhotoSource !== ""
        parent: T.Overlay.overlay
        anchors.centerIn: parent
        width: parent ? parent.width * 0.85 : 600
        height: parent ? parent.height * 0.85 : 400
        modal: true
        focus: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        onClosed: if (layer.controller.largePhotoSource !== "") layer.controller.closeLargePhoto()
        background: Rectangle {
            color: Qt.rgba(0.08, 0.1, 0.14, 0.98)
            radius: 12
        }
        contentItem: Item {
            Image {
                objectName: "largePhotoImage"
                anchors.fill: parent
                anchors.bottomMargin: 28
                source: layer.controller.largePhotoSource
                fillMode: Image.PreserveAspectFit
                asynchronous: true
                autoTransform: true
            }
            Text {
                anchors.bottom: parent.bottom
                anchors.horizontalCenter: parent.horizontalCenter
                text: layer.controller.largePhotoCaption
                color: "white"
                font.pixelSize: 14
                textFormat: Text.PlainText
            }
        }
    }
}
