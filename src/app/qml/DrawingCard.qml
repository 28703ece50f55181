// One drawing in the list: for a drawing on the device a picture of its first page (a
// placeholder until the picture has come), then name (with the menu of its actions), project,
// storage badge, who changed it last and when, kind badge, page count and the action label.
// Tapping anywhere on it opens the drawing; while its blueprint downloads or uploads, the
// action label stops the transfer, and an upload's progress shows under the badges.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

Button {
    id: card
    property var entry: ({})
    // File URL of the card's picture; empty until it has come.
    property string picture: ""
    // "3 pages", once the picture has come.
    property string pagesLabel: ""
    signal cancelRequested()
    // An entry of the card's menu: one of entry.actions' keys.
    signal actionRequested(string action)

    padding: 14
    hoverEnabled: true
    background: Rectangle {
        color: Theme.card
        radius: 14
        border.color: card.hovered ? Theme.withOpacity(Theme.amber, 0.35) : "transparent"
        border.width: 1
        opacity: card.down ? 0.8 : 1
    }
    contentItem: ColumnLayout {
        spacing: 10
        Rectangle {
            objectName: "cardPictureFrame"
            visible: card.entry.hasPicture === true
            color: Theme.fieldBackground
            radius: 8
            clip: true
            Layout.fillWidth: true
            implicitHeight: 132
            Text {
                objectName: "cardPicturePlaceholder"
                visible: pictureImage.status !== Image.Ready
                anchors.centerIn: parent
                text: "📄"
                font.pixelSize: 34
                opacity: 0.35
            }
            Image {
                id: pictureImage
                objectName: "cardPicture"
                anchors.fill: parent
                anchors.margins: 6
                source: card.picture
                visible: status === Image.Ready
                asynchronous: true
                fillMode: Image.PreserveAspectFit
                smooth: true
                mipmap: true
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Text {
                objectName: "cardTitle"
                text: card.entry.title || ""
                color: "white"
                font.pixelSize: 15
                font.weight: Font.Bold
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            PillButton {
                id: menuButton
                objectName: "cardMenuButton"
                visible: (card.entry.actions || []).length > 0
                text: "⋯"
                fontSize: 15
                textColor: Theme.grey
                fillColor: hovered ? Theme.controlBackground : "transparent"
                padX: 8
                padY: 0
                ToolTip.visible: hovered
                ToolTip.delay: 500
                ToolTip.text: "More actions"
                onClicked: actionMenu.popup(menuButton, 0, menuButton.height)
                DarkMenu {
                    id: actionMenu
                    objectName: "cardActionMenu"
                    Instantiator {
                        model: card.entry.actions || []
                        delegate: DarkMenuItem {
                            objectName: "cardAction_" + modelData.key
                            text: modelData.title
                            onTriggered: card.actionRequested(modelData.key)
                        }
                        onObjectAdded: (index, object) => actionMenu.insertItem(index, object)
                        onObjectRemoved: (index, object) => actionMenu.removeItem(object)
                    }
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Text {
                objectName: "cardProject"
                text: card.entry.projectLabel || ""
                color: Theme.amber
                font.pixelSize: 11
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Text {
                objectName: "cardRevision"
                visible: text !== ""
                text: card.entry.revisionBadge
                      ? card.entry.revisionBadge + (card.entry.revisionIssued ? " · " + card.entry.revisionIssued : "")
                      : ""
                color: Theme.amber
                font.pixelSize: 11
                font.weight: Font.Bold
            }
            Text {
                objectName: "cardStorage"
                text: card.entry.storageLabel || ""
                color: card.entry.storage === "cloud" ? Theme.grey
                     : card.entry.storage === "modifiedOffline" ? Theme.pendingYellow
                     : Theme.bannerTitleGreen
                font.pixelSize: 11
                font.weight: card.entry.storage === "cloud" ? Font.Medium : Font.Bold
            }
        }
        Text {
            objectName: "cardChange"
            visible: text !== ""
            text: card.entry.changeLabel || ""
            color: Theme.grey
            font.pixelSize: 11
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
        Rectangle {
            objectName: "cardUploadProgress"
            visible: card.entry.uploading === true
            color: Theme.fieldBackground
            radius: 2
            implicitHeight: 4
            Layout.fillWidth: true
            Rectangle {
                width: parent.width * (card.entry.uploadShare || 0)
                height: parent.height
                radius: 2
                color: Theme.amber
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Text {
                objectName: "cardKind"
                text: card.entry.kindLabel || ""
                color: Theme.grey
                font.pixelSize: 10
                font.weight: Font.Bold
            }
            Text {
                objectName: "cardPages"
                visible: text !== ""
                text: card.pagesLabel
                color: Theme.grey
                font.pixelSize: 10
                font.weight: Font.Bold
            }
            Item {
                Layout.fillWidth: true
            }
            Rectangle {
                objectName: "cardActionPill"
                color: card.entry.cancellable === true && cancelArea.pressed
                       ? Qt.darker(Theme.amber, 1.2) : Theme.amber
                radius: 8
                implicitWidth: action.implicitWidth + 24
                implicitHeight: action.implicitHeight + 14
                MouseArea {
                    id: cancelArea
                    objectName: "cardCancelDownload"
                    anchors.fill: parent
                    enabled: card.entry.cancellable === true
                    cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
                    onClicked: card.cancelRequested()
                }
                Text {
                    id: action
                    objectName: "cardAction"
                    anchors.centerIn: parent
                    text: card.entry.actionLabel || ""
                    color: "black"
                    font.pixelSize: 11
                    font.weight: Font.Black
                }
            }
        }
    }
}
