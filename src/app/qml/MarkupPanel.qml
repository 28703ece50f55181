// The markups panel beside the canvas: every markup of the drawing in groups (pins by trade and
// device type, then texts, then shapes by kind), each group with its count on this page and in
// the drawing, narrowed by trade, author and page. Choosing a row turns to the markup's page,
// selects it and centres it.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

Rectangle {
    id: panel
    property var controller
    color: Theme.panel
    border.color: Theme.toolbarOutline
    border.width: 1

    component Filter: PlainTextComboBox {
        Layout.fillWidth: true
        implicitHeight: 30
        font.pixelSize: 12
        focusPolicy: Qt.NoFocus
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 10
        spacing: 6

        RowLayout {
            Layout.fillWidth: true
            Text {
                text: "Markups"
                color: "white"
                font.pixelSize: 15
                font.weight: Font.Bold
                Layout.fillWidth: true
            }
            PillButton {
                objectName: "closeMarkupsButton"
                text: "✕"
                fillColor: "transparent"
                textColor: Theme.grey
                focusPolicy: Qt.NoFocus
                ToolTip.visible: hovered
                ToolTip.delay: 500
                ToolTip.text: "Close the markups panel"
                onClicked: panel.controller.toggleMarkupPanel()
            }
        }

        Filter {
            objectName: "markupSectionFilter"
            model: ["All trades and kinds"].concat(panel.controller.markupSectionChoices)
            currentIndex: Math.max(0, model.indexOf(panel.controller.markupSection))
            onActivated: index => panel.controller.setMarkupSection(index === 0 ? "" : model[index])
        }
        Filter {
            id: authorFilter
            objectName: "markupAuthorFilter"
            readonly property var authors: panel.controller.markupAuthorChoices
            model: ["All authors"].concat(authors.map(author => author.name))
            currentIndex: 1 + authors.findIndex(author => author.id === panel.controller.markupAuthor)
            onActivated: index => panel.controller.setMarkupAuthor(index === 0 ? "" : authors[index - 1].id)
        }
        Filter {
            objectName: "markupPageFilter"
            model: {
                const pages = ["All pages"]
                for (let page = 1; page <= panel.controller.totalPages; ++page)
                    pages.push("Page " + page)
                return pages
            }
            currentIndex: panel.controller.markupPage
            onActivated: index => panel.controller.setMarkupPage(index)
        }
        Filter {
            objectName: "markupStatusFilter"
            model: panel.controller.markupStatusChoices
            currentIndex: panel.controller.markupStatusIndex
            onActivated: index => panel.controller.setMarkupStatus(index)
        }
        PillButton {
            objectName: "changedAreasFilter"
            visible: panel.controller.changedAreasFilterLabel !== ""
            text: (panel.controller.changedAreasFilterOn ? "✓ " : "") + panel.controller.changedAreasFilterLabel
            focusPolicy: Qt.NoFocus
            fontSize: 11
            padX: 9
            padY: 5
            fillColor: panel.controller.changedAreasFilterOn ? Theme.amber : Theme.headerChip
            Layout.fillWidth: true
            onClicked: {
                panel.controller.toggleChangedAreasFilter()
                panel.controller.markChangedAreasSeen()
            }
        }

        ListView {
            id: list
            objectName: "markupList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: panel.controller.markupEntries
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            delegate: ItemDelegate {
                id: entry
                required property var modelData
                required property int index
                objectName: modelData.header ? "markupGroup_" + index : "markupRow_" + index
                width: list.width
                height: modelData.header ? 40 : 36
                enabled: !modelData.header
                focusPolicy: Qt.NoFocus
                contentItem: Column {
                    spacing: 1
                    Text {
                        width: parent.width
                        text: entry.modelData.header ? entry.modelData.title : entry.modelData.label
                        color: entry.modelData.header ? Theme.amber : "white"
                        font.pixelSize: entry.modelData.header ? 12 : 13
                        font.weight: entry.modelData.header ? Font.Bold : Font.Normal
                        elide: Text.ElideRight
                    }
                    Text {
                        width: parent.width
                        text: !entry.modelData.header ? entry.modelData.detail
                              : (entry.modelData.section !== entry.modelData.title
                                 ? entry.modelData.section + " · " : "")
                                + entry.modelData.onPage + " on this page · "
                                + entry.modelData.inDrawing + " in the drawing"
                        color: Theme.grey
                        font.pixelSize: 10
                        elide: Text.ElideRight
                    }
                }
                background: Rectangle {
                    color: entry.hovered && !entry.modelData.header ? Theme.headerChip : "transparent"
                    radius: 6
                }
                onClicked: panel.controller.showMarkupEntry(index)
            }
        }
        Text {
            visible: list.count === 0
            text: "No markups match."
            color: Theme.grey
            font.pixelSize: 12
        }

        // The drawing's photos, each with its picture small; a click opens it large.
        ColumnLayout {
            objectName: "photoList"
            visible: photoRepeater.count > 0
            Layout.fillWidth: true
            spacing: 4
            Text {
                text: "Photos"
                color: Theme.amber
                font.pixelSize: 12
                font.weight: Font.Bold
            }
            Flow {
                Layout.fillWidth: true
                spacing: 6
                Repeater {
                    id: photoRepeater
                    model: panel.controller.photoEntries
                    delegate: ItemDelegate {
                        id: photoEntry
                        required property var modelData
                        required property int index
                        objectName: "photoEntry_" + index
                        width: 72
                        height: 86
                        padding: 2
                        focusPolicy: Qt.NoFocus
                        ToolTip.visible: hovered
                        ToolTip.delay: 400
                        ToolTip.text: modelData.caption + " · " + modelData.detail
                        contentItem: Column {
                            spacing: 2
                            Rectangle {
                                width: 68
                                height: 60
                                color: Theme.fieldBackground
                                radius: 4
                                Image {
                                    objectName: "photoThumbnail_" + photoEntry.index
                                    anchors.fill: parent
                                    anchors.margins: 2
                                    source: photoEntry.modelData.source
                                    fillMode: Image.PreserveAspectCrop
                                    sourceSize.width: 136
                                    asynchronous: true
                                    autoTransform: true
                                }
                                Text {
                                    anchors.centerIn: parent
                                    visible: photoEntry.modelData.source === ""
                                    text: "📷"
                                    font.pixelSize: 20
                                }
                            }
                            Text {
                                width: 68
                                text: photoEntry.modelData.caption
                                color: "white"
                                font.pixelSize: 10
                                elide: Text.ElideRight
                                textFormat: Text.PlainText
                            }
                        }
                        background: Rectangle {
                            color: photoEntry.hovered ? Theme.headerChip : "transparent"
                            radius: 6
                        }
                        onClicked: panel.controller.showPhotoLarge(modelData.page, modelData.index)
                    }
                }
            }
        }

        // The summed areas and lengths of the listed shapes, per colour.
        ColumnLayout {
            objectName: "areaTotals"
            visible: totals.count > 0
            Layout.fillWidth: true
            spacing: 3
            Text {
                text: "Areas and lengths by colour"
                color: Theme.amber
                font.pixelSize: 12
                font.weight: Font.Bold
            }
            Repeater {
                id: totals
                model: panel.controller.areaTotalEntries
                delegate: RowLayout {
                    required property var modelData
                    required property int index
                    objectName: "areaTotal_" + index
                    Layout.fillWidth: true
                    spacing: 6
                    Rectangle {
                        width: 10
                        height: 10
                        radius: 5
                        color: modelData.color
                        border.color: Theme.grey
                        border.width: 1
                    }
                    Text {
                        text: modelData.summary
                        color: "white"
                        font.pixelSize: 12
                        elide: Text.ElideRight
                        Layout.fillWidth: true
                    }
                    Text {
                        objectName: "areaTotalValue_" + index
                        text: modelData.area
                        color: "white"
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                    }
                }
            }
        }
    }
}
