// The drawing list: header (import, sync, sign-out), update banner, search field, storage and
// project filters and the order menu, status banner, and the cards of the drawings listed.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrin.Native

Rectangle {
    id: root
    objectName: "dashboardView"
    color: Theme.pageBackground

    // The shared view model, under a name the screen state's own property does not hide.
    readonly property var sharedViewModel: viewModel

    DashboardScreen {
        id: screen
        objectName: "dashboardScreen"
        viewModel: root.sharedViewModel
    }

    // The cards' pictures are made once the list's first frame is on screen.
    Connections {
        id: firstFrame
        target: root.Window.window
        function onFrameSwapped() {
            screen.listShown()
            firstFrame.enabled = false
        }
    }

    component Chip: PillButton {
        property bool chosen: false
        fontSize: 12
        fontWeight: Font.Bold
        padX: 12
        padY: 6
        radius: 20
        fillColor: chosen ? Theme.amber : Theme.controlBackground
        textColor: chosen ? "black" : "white"
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // Header.
        Rectangle {
            id: header
            color: Theme.listHeader
            Layout.fillWidth: true
            implicitHeight: headerRow.implicitHeight + 20
            RowLayout {
                id: headerRow
                anchors.fill: parent
                anchors.leftMargin: 14
                anchors.rightMargin: 14
                anchors.topMargin: 10
                anchors.bottomMargin: 10
                spacing: 10
                Rectangle {
                    width: 30
                    height: 30
                    radius: 7
                    color: Theme.amber
                    Text {
                        anchors.centerIn: parent
                        text: "K"
                        font.pixelSize: 17
                        font.weight: Font.Black
                        color: Theme.pageBackground
                    }
                }
                // The title, then the flexible space; on a narrow window the title is cut.
                Item {
                    Layout.fillWidth: true
                    implicitWidth: title.implicitWidth
                    implicitHeight: title.implicitHeight
                    clip: true
                    Row {
                        id: title
                        anchors.verticalCenter: parent.verticalCenter
                        Text {
                            text: "KESTRIN "
                            font.pixelSize: 18
                            font.weight: Font.Black
                            color: "white"
                        }
                        Text {
                            text: "BluePrint"
                            font.pixelSize: 18
                            font.weight: Font.Bold
                            color: Theme.amber
                        }
                    }
                }
                PillButton {
                    objectName: "importButton"
                    text: "➕ Import"
                    fontSize: 12
                    fillColor: Theme.importBlue
                    onClicked: {
                        importDialog.currentFolder = screen.importStartFolder
                        importDialog.open()
                    }
                }
                PillButton {
                    id: syncButton
                    objectName: "syncButton"
                    padX: 10
                    padY: 4
                    fillColor: Theme.controlBackground
                    outlineColor: Theme.greyAt(0.35)
                    outlineWidth: 1
                    ToolTip.visible: hovered
                    ToolTip.delay: 500
                    ToolTip.text: "Sync blueprints and markups with the server"
                    onClicked: syncDialog.open()
                    contentItem: Column {
                        spacing: 0
                        Text {
                            // A cloud with circling arrows.
                            text: "⟳☁"
                            anchors.horizontalCenter: parent.horizontalCenter
                            color: Theme.amber
                            font.pixelSize: 14
                            font.weight: Font.Bold
                        }
                        Text {
                            text: "Sync"
                            anchors.horizontalCenter: parent.horizontalCenter
                            color: Theme.amber
                            font.pixelSize: 9
                            font.weight: Font.Bold
                        }
                    }
                }
                PillButton {
                    objectName: "signOutButton"
                    text: "🚪"
                    fontSize: 13
                    fontWeight: Font.Normal
                    padX: 6
                    padY: 6
                    fillColor: Theme.signOutGrey
                    ToolTip.visible: hovered
                    ToolTip.delay: 500
                    ToolTip.text: "Sign out"
                    onClicked: screen.signOutQuestion === "" ? screen.signOut() : signOutDialog.open()
                }
            }
            BusyBar {
                objectName: "listBusyBar"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.bottom
                z: 2
                running: viewModel.isLoading
            }
        }

        UpdateBanner {
            objectName: "listUpdateBanner"
            visible: viewModel.availableUpdateVersion !== undefined
            Layout.fillWidth: true
            Layout.leftMargin: 14
            Layout.rightMargin: 14
            Layout.topMargin: 8
            onUpdateRequested: desktop.openLink(viewModel.availableUpdateUrl || "")
        }

        // Filters: on a narrow window the chips wrap onto a second line.
        Item {
            objectName: "filterChips"
            Layout.fillWidth: true
            implicitHeight: filterRow.implicitHeight + 20
            Flow {
                id: filterRow
                x: 14
                y: 10
                width: parent.width - 28
                spacing: 8
                TextField {
                    id: searchField
                    objectName: "searchField"
                    width: Math.round(Math.max(170, Math.min(240, root.width * 0.2)))
                    height: allChip.height
                    leftPadding: 30
                    rightPadding: clearSearch.visible ? 28 : 12
                    topPadding: 0
                    bottomPadding: 0
                    verticalAlignment: TextInput.AlignVCenter
                    color: "white"
                    placeholderText: "Name or project"
                    placeholderTextColor: Theme.grey
                    font.pixelSize: 12
                    selectByMouse: true
                    inputMethodHints: Qt.ImhNoPredictiveText
                    onTextChanged: screen.searchText = text
                    background: Rectangle {
                        color: Theme.controlBackground
                        radius: 20
                        border.color: searchField.activeFocus ? Theme.withOpacity(Theme.amber, 0.6)
                                                              : "transparent"
                        border.width: 1
                        Text {
                            text: "🔍"
                            font.pixelSize: 11
                            x: 11
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                    PillButton {
                        id: clearSearch
                        objectName: "clearSearchButton"
                        visible: searchField.text !== ""
                        anchors.right: parent.right
                        anchors.rightMargin: 4
                        anchors.verticalCenter: parent.verticalCenter
                        text: "✕"
                        fontSize: 11
                        textColor: Theme.grey
                        fillColor: "transparent"
                        padX: 6
                        padY: 2
                        onClicked: searchField.clear()
                    }
                }
                Chip {
                    id: allChip
                    objectName: "allFilterChip"
                    text: "☁️ All Blueprints"
                    chosen: screen.storageFilter === "all"
                    onClicked: screen.storageFilter = "all"
                }
                Chip {
                    objectName: "phoneFilterChip"
                    text: screen.deviceFilterLabel
                    chosen: screen.storageFilter === "phone"
                    onClicked: screen.storageFilter = "phone"
                }
                Chip {
                    id: projectButton
                    objectName: "projectMenuButton"
                    text: screen.projectMenuLabel
                    onClicked: projectMenu.popup(projectButton, 0, projectButton.height)
                    DarkMenu {
                        id: projectMenu
                        objectName: "projectMenu"
                        Instantiator {
                            model: screen.projectEntries
                            delegate: DarkMenuItem {
                                objectName: "projectEntry_" + index
                                text: modelData.title
                                symbol: modelData.projectId === screen.selectedProjectId ? "✔" : ""
                                symbolColor: Theme.amber
                                symbolWidth: 16
                                onTriggered: screen.selectedProjectId = modelData.projectId
                            }
                            onObjectAdded: (index, object) => projectMenu.insertItem(index, object)
                            onObjectRemoved: (index, object) => projectMenu.removeItem(object)
                        }
                    }
                }
                Chip {
                    id: orderButton
                    objectName: "orderMenuButton"
                    text: screen.orderMenuLabel
                    onClicked: orderMenu.popup(orderButton, 0, orderButton.height)
                    DarkMenu {
                        id: orderMenu
                        objectName: "orderMenu"
                        Instantiator {
                            model: screen.orderEntries
                            delegate: DarkMenuItem {
                                objectName: "orderEntry_" + modelData.key
                                text: modelData.title
                                symbol: modelData.key === screen.order ? "✔" : ""
                                symbolColor: Theme.amber
                                symbolWidth: 16
                                onTriggered: screen.order = modelData.key
                            }
                            onObjectAdded: (index, object) => orderMenu.insertItem(index, object)
                            onObjectRemoved: (index, object) => orderMenu.removeItem(object)
                        }
                    }
                }
            }
        }

        // Status banner.
        Rectangle {
            objectName: "statusBanner"
            visible: viewModel.statusBannerMessage !== undefined
            color: viewModel.statusBannerIsError ? Theme.errorBanner : Theme.statusBanner
            Layout.fillWidth: true
            implicitHeight: statusRow.implicitHeight + 16
            RowLayout {
                id: statusRow
                anchors.fill: parent
                anchors.leftMargin: 14
                anchors.rightMargin: 14
                anchors.topMargin: 8
                anchors.bottomMargin: 8
                Text {
                    objectName: "statusText"
                    text: viewModel.statusBannerMessage || ""
                    color: "white"
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                PillButton {
                    objectName: "retryDownloadButton"
                    visible: screen.retryOffered
                    text: "Retry"
                    fontSize: 12
                    fillColor: Theme.amber
                    textColor: "black"
                    padX: 10
                    padY: 3
                    onClicked: screen.retryDownload()
                }
                PillButton {
                    objectName: "dismissStatusButton"
                    text: "✕"
                    textColor: Theme.grey
                    fillColor: "transparent"
                    padX: 4
                    padY: 0
                    ToolTip.visible: hovered
                    ToolTip.delay: 500
                    ToolTip.text: "Dismiss this message"
                    onClicked: screen.dismissStatus()
                }
            }
        }

        // Drawings.
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ColumnLayout {
                objectName: "emptyState"
                visible: screen.cards.length === 0
                anchors.centerIn: parent
                width: parent.width
                spacing: 8
                Text {
                    text: "📄"
                    font.pixelSize: 44
                    Layout.alignment: Qt.AlignHCenter
                }
                Text {
                    text: "No blueprints found"
                    color: "white"
                    font.pixelSize: 16
                    font.weight: Font.Bold
                    Layout.alignment: Qt.AlignHCenter
                }
                Text {
                    objectName: "emptyListHint"
                    text: screen.emptyListHint
                    color: Theme.grey
                    font.pixelSize: 13
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                    Layout.leftMargin: 32
                    Layout.rightMargin: 32
                }
            }

            // The grid: padded 14, adaptive columns of at least 320, 12 apart, rows 12 apart.
            // A card is as tall as its content (a picture, a long name that wraps), so the
            // grid is a list of rows, each as tall as its tallest card with the cards at its
            // top, and only the rows in view are built.
            ListView {
                id: grid
                objectName: "drawingGrid"
                visible: screen.cards.length > 0
                anchors.fill: parent
                clip: true
                topMargin: 14
                bottomMargin: 14
                spacing: 12
                readonly property int columns: Math.max(1, Math.floor((width - 28 + 12) / (320 + 12)))
                readonly property real cardWidth: (width - 28 - (columns - 1) * 12) / columns
                model: Math.ceil(screen.cards.length / columns)
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {
                    policy: ScrollBar.AsNeeded
                }
                delegate: Item {
                    id: gridRow
                    readonly property int firstCard: index * grid.columns
                    width: grid.width
                    height: cardsRow.implicitHeight
                    Row {
                        id: cardsRow
                        x: 14
                        height: parent.height
                        spacing: 12
                        Repeater {
                            model: Math.max(0, Math.min(grid.columns,
                                                        screen.cards.length - gridRow.firstCard))
                            // A card asks for its picture while it is built or shown for another
                            // drawing, and gives the request up once it is gone.
                            DrawingCard {
                                readonly property int cardIndex: gridRow.firstCard + index
                                objectName: "drawingCard_" + cardIndex
                                entry: screen.cards[cardIndex] || ({})
                                picture: screen.thumbnails[entry.key] || ""
                                pagesLabel: screen.pageLabels[entry.key] || ""
                                width: grid.cardWidth
                                onClicked: screen.openCard(cardIndex)
                                onCancelRequested: screen.cancelCard(cardIndex)
                                onActionRequested: (action) => screen.requestAction(entry.key, action)
                                onEntryChanged: screen.requestThumbnail(cardIndex)
                                Component.onCompleted: screen.requestThumbnail(cardIndex)
                                Component.onDestruction: if (screen) screen.releaseThumbnail(entry.key || "")
                            }
                        }
                    }
                }
            }
        }
    }

    // Buttons share the row by the width their words need, so none is cut short.
    component DialogButton: PillButton {
        fontSize: 15
        padY: 10
        Layout.fillWidth: true
        Layout.preferredWidth: implicitWidth
        Layout.margins: 12
    }

    ChoiceDialog {
        id: syncDialog
        objectName: "syncConfirmDialog"
        title: "Sync with Kestrin Cloud"
        message: screen.syncConfirmMessage
        DialogButton {
            objectName: "syncCancelButton"
            text: "Cancel"
            fontWeight: Font.Normal
            onClicked: syncDialog.close()
        }
        DialogButton {
            objectName: "syncNowButton"
            text: "Sync Now"
            fillColor: Theme.amber
            textColor: "black"
            onClicked: {
                syncDialog.close()
                screen.syncNow()
            }
        }
    }

    // Asked only while drawings hold changes the server does not have yet.
    ChoiceDialog {
        id: signOutDialog
        objectName: "signOutConfirmDialog"
        title: "Sign Out"
        preferredWidth: 520
        message: screen.signOutQuestion
        DialogButton {
            objectName: "signOutCancelButton"
            text: "Cancel"
            fontWeight: Font.Normal
            onClicked: signOutDialog.close()
        }
        DialogButton {
            objectName: "signOutAnywayButton"
            text: "Sign Out"
            fillColor: Theme.signOutGrey
            onClicked: {
                signOutDialog.close()
                screen.signOut()
            }
        }
        DialogButton {
            objectName: "syncAndSignOutButton"
            text: "Sync and Sign Out"
            fillColor: Theme.amber
            textColor: "black"
            onClicked: {
                signOutDialog.close()
                screen.syncAndSignOut()
            }
        }
    }

    // What a card's action asks before it runs.
    Connections {
        target: screen
        function onProjectChoiceAsked(cardKey, title) {
            projectDialog.cardKey = cardKey
            projectDialog.title = title
            projectDialog.open()
        }
        function onRevisionFileAsked(cardKey) {
            revisionDialog.cardKey = cardKey
            revisionDialog.open()
        }
        function onRenameAsked(cardKey, name) {
            renamePrompt.cardKey = cardKey
            renamePrompt.field.text = name
            renamePrompt.open()
        }
        function onConfirmationAsked(cardKey, question, title, message, buttons) {
            confirmDialog.cardKey = cardKey
            confirmDialog.question = question
            confirmDialog.title = title
            confirmDialog.message = message
            confirmDialog.choices = buttons
            confirmDialog.open()
        }
    }

    ProjectChoiceDialog {
        id: projectDialog
        objectName: "projectChoiceDialog"
        property string cardKey
        projects: screen.projectChoices
        onChosen: (projectId) => screen.chooseProject(cardKey, projectId)
    }

    PromptDialog {
        id: renamePrompt
        objectName: "renamePrompt"
        property string cardKey
        title: "Rename Drawing"
        field.objectName: "renameField"
        onCancelled: close()
        onConfirmed: {
            close()
            screen.rename(cardKey, field.text)
        }
        PromptButton {
            objectName: "renameCancelButton"
            text: "Cancel"
            cancelRole: true
            onClicked: renamePrompt.close()
        }
        PromptButton {
            objectName: "renameButton"
            text: "Rename"
            defaultRole: true
            onClicked: renamePrompt.confirmed()
        }
    }

    ChoiceDialog {
        id: confirmDialog
        objectName: "actionConfirmDialog"
        property string cardKey
        property string question
        property var choices: []
        preferredWidth: 520
        Repeater {
            model: confirmDialog.choices
            DialogButton {
                objectName: "confirm_" + modelData.key
                text: modelData.title
                fontWeight: modelData.primary ? Font.Bold : Font.Normal
                fillColor: modelData.primary ? Theme.amber : Theme.idleControl
                textColor: modelData.primary ? "black" : "white"
                onClicked: {
                    confirmDialog.close()
                    screen.confirm(confirmDialog.cardKey, confirmDialog.question, modelData.key)
                }
            }
        }
    }

    FilePickerDialog {
        id: importDialog
        objectName: "importDialog"
        title: "Import a blueprint"
        fileMode: openFile
        acceptLabel: "Import"
        nameFilters: ["Blueprints (*.pdf *.png *.jpg *.jpeg *.gif *.bmp *.webp *.tif *.tiff *.heic)",
            "PDF documents (*.pdf)", "Images (*.png *.jpg *.jpeg *.gif *.bmp *.webp *.tif *.tiff *.heic)"]
        onAccepted: screen.importFile(selectedFile)
    }

    FilePickerDialog {
        id: revisionDialog
        objectName: "revisionDialog"
        property string cardKey: ""
        title: "Issue a new revision"
        fileMode: openFile
        acceptLabel: "Issue"
        nameFilters: ["Blueprints (*.pdf *.png *.jpg *.jpeg)", "PDF documents (*.pdf)",
            "Images (*.png *.jpg *.jpeg)"]
        onAccepted: screen.issueRevision(cardKey, selectedFile)
    }
}
