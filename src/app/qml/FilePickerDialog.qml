// The app's file dialog, in the dark scheme, for opening a file or saving one. Its folder field
// always takes a typed path (a folder to go to, or a whole file path), and says so; the list
// shows the folder's sub-folders and the files the chosen filter lets through; a save names
// its file in the name field (a name, or a whole path) and asks before it replaces a file.
// Every refusal is said under the fields. Names and paths are drawn as plain text, so an "&"
// reads as itself. Its properties and signals are those of QtQuick.Dialogs' FileDialog.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Qt.labs.folderlistmodel

Popup {
    id: dialog

    // FileDialog's values: OpenFile 0, SaveFile 2.
    readonly property int openFile: 0
    readonly property int saveFile: 2

    property string title
    property int fileMode: openFile
    property string acceptLabel: saving ? "Save" : "Open"
    property url currentFolder
    property url selectedFile
    // "Description (*.a *.b)" entries; the first is chosen when the dialog opens.
    property var nameFilters: []
    property string defaultSuffix
    readonly property bool saving: fileMode === saveFile

    signal accepted
    signal rejected

    // The text under the fields: a refusal or a question; empty while there is nothing to say.
    property string message: ""
    // The file a save was asked to replace once: a second Save with it replaces.
    property url replaceAsked
    // Set when the dialog closes with a file chosen, so its closing is no rejection.
    property bool chosen: false

    function reject() {
        close()
    }
    function goTo(folder) {
        currentFolder = folder
        folderField.text = desktop.pathOf(folder)
        message = ""
        list.currentIndex = -1
    }
    // A file chosen (typed or picked): a save asks before it replaces; then the dialog closes.
    function choose(choice) {
        if (saving && choice.exists && replaceAsked.toString() !== choice.url.toString()) {
            replaceAsked = choice.url
            message = desktop.replaceQuestion(choice.url, acceptLabel)
            return
        }
        selectedFile = choice.url
        chosen = true
        close()
        accepted()
    }
    // Reads what the engineer typed, seen from the shown folder: a folder is gone to, a file
    // chosen, anything else refused in words.
    function take(typed) {
        const choice = desktop.readTypedPath(currentFolder, typed, saving, defaultSuffix)
        if (choice.kind === "refused") {
            message = choice.reason
        } else if (choice.kind === "folder") {
            goTo(choice.url)
        } else {
            choose(choice)
        }
    }
    function acceptNow() {
        if (saving) {
            take(nameField.text)
        } else if (list.currentIndex >= 0 && !folderModel.isFolder(list.currentIndex)) {
            take(folderModel.get(list.currentIndex, "filePath"))
        } else {
            take("")
        }
    }
    // The globs of a "Description (*.a *.b)" filter.
    function globsOf(filter) {
        const open = filter.indexOf("(")
        const close = filter.lastIndexOf(")")
        if (open < 0 || close < open)
            return ["*"]
        return filter.substring(open + 1, close).trim().split(/\s+/)
    }

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(640, (parent ? parent.width : 640) - 40)
    height: Math.min(520, (parent ? parent.height : 520) - 40)
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    padding: 18
    background: Rectangle {
        color: Qt.rgba(0.10, 0.13, 0.20, 0.99)
        radius: 14
        border.color: Theme.toolbarOutline
        border.width: 1
    }
    T.Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.5)
    }

    onAboutToShow: {
        chosen = false
        message = ""
        replaceAsked = ""
        filterBox.currentIndex = 0
        folderField.text = desktop.pathOf(currentFolder)
        nameField.text = saving ? desktop.fileName(desktop.pathOf(selectedFile)) : ""
        list.currentIndex = -1
    }
    onOpened: (saving ? nameField : folderField).forceActiveFocus()
    onClosed: if (!chosen) rejected()

    component FieldLook: Rectangle {
        color: Theme.fieldBackground
        radius: 7
        border.color: Theme.toolbarOutline
        border.width: 1
        implicitHeight: 34
    }

    contentItem: ColumnLayout {
        spacing: 8

        Text {
            objectName: "fileDialogTitle"
            text: dialog.title
            color: "white"
            font.pixelSize: 16
            font.weight: Font.DemiBold
            Layout.fillWidth: true
        }
        RowLayout {
            spacing: 8
            Layout.fillWidth: true
            PillButton {
                objectName: "fileDialogUp"
                text: "↑"
                fontSize: 15
                padY: 7
                Accessible.name: "Up one folder"
                onClicked: dialog.take("..")
            }
            TextField {
                id: folderField
                objectName: "folderField"
                Layout.fillWidth: true
                color: "white"
                selectionColor: Theme.amber
                selectedTextColor: "black"
                font.pixelSize: 13
                selectByMouse: true
                inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                background: FieldLook {}
                Keys.onReturnPressed: dialog.take(text)
                Keys.onEnterPressed: dialog.take(text)
                Accessible.name: "Folder or path"
            }
        }
        Text {
            objectName: "folderHint"
            text: desktop.typedPathHint
            color: Theme.grey
            font.pixelSize: 11
            Layout.fillWidth: true
            elide: Text.ElideRight
        }
        Rectangle {
            color: Theme.editorBackground
            radius: 8
            border.color: Theme.toolbarOutline
            border.width: 1
            Layout.fillWidth: true
            Layout.fillHeight: true
            ListView {
                id: list
                objectName: "fileList"
                anchors.fill: parent
                anchors.margins: 1
                clip: true
                currentIndex: -1
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}
                model: FolderListModel {
                    id: folderModel
                    folder: dialog.currentFolder
                    showDirsFirst: true
                    showDotAndDotDot: false
                    showHidden: false
                    sortCaseSensitive: false
                    caseSensitive: false
                    nameFilters: dialog.nameFilters.length > 0
                                 ? dialog.globsOf(dialog.nameFilters[Math.max(0, filterBox.currentIndex)])
                                 : ["*"]
                }
                delegate: ItemDelegate {
                    id: entry
                    required property int index
                    required property string fileName
                    required property string filePath
                    required property bool fileIsDir
                    objectName: "fileEntry_" + index
                    width: ListView.view.width
                    height: 30
                    highlighted: ListView.isCurrentItem
                    focusPolicy: Qt.NoFocus
                    background: Rectangle {
                        color: entry.highlighted ? Theme.headerChip
                             : entry.hovered ? Qt.rgba(1, 1, 1, 0.05) : "transparent"
                    }
                    contentItem: Row {
                        spacing: 8
                        Text {
                            text: entry.fileIsDir ? "📁" : "📄"
                            font.pixelSize: 13
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Text {
                            text: entry.fileName
                            color: "white"
                            font.pixelSize: 13
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                    onClicked: {
                        list.currentIndex = index
                        dialog.message = ""
                        if (!fileIsDir && dialog.saving)
                            nameField.text = fileName
                    }
                    onDoubleClicked: dialog.take(filePath)
                }
            }
            Text {
                visible: list.count === 0 && folderModel.status === FolderListModel.Ready
                anchors.centerIn: parent
                text: "Nothing to show in this folder."
                color: Theme.grey
                font.pixelSize: 12
            }
        }
        GridLayout {
            columns: 2
            columnSpacing: 10
            rowSpacing: 8
            Layout.fillWidth: true
            Text {
                visible: dialog.saving
                text: "File name"
                color: Theme.grey
                font.pixelSize: 12
            }
            TextField {
                id: nameField
                objectName: "fileNameTextField"
                visible: dialog.saving
                Layout.fillWidth: true
                color: "white"
                selectionColor: Theme.amber
                selectedTextColor: "black"
                font.pixelSize: 13
                selectByMouse: true
                background: FieldLook {}
                onTextEdited: {
                    dialog.message = ""
                    dialog.replaceAsked = ""
                }
                Keys.onReturnPressed: dialog.acceptNow()
                Keys.onEnterPressed: dialog.acceptNow()
            }
            Text {
                visible: filterBox.visible
                text: "Show"
                color: Theme.grey
                font.pixelSize: 12
            }
            PlainTextComboBox {
                id: filterBox
                objectName: "fileFilter"
                visible: dialog.nameFilters.length > 1
                model: dialog.nameFilters
                Layout.fillWidth: true
                implicitHeight: 32
                font.pixelSize: 12
                focusPolicy: Qt.NoFocus
            }
        }
        Text {
            objectName: "fileDialogMessage"
            visible: dialog.message !== ""
            text: dialog.message
            color: Theme.errorRed
            font.pixelSize: 12
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        RowLayout {
            spacing: 10
            Layout.fillWidth: true
            Item {
                Layout.fillWidth: true
            }
            PillButton {
                objectName: "fileDialogCancel"
                text: "Cancel"
                fontSize: 13
                padX: 18
                padY: 9
                onClicked: dialog.reject()
            }
            PillButton {
                objectName: "fileDialogAccept"
                text: dialog.acceptLabel
                fontSize: 13
                padX: 18
                padY: 9
                fillColor: Theme.amber
                textColor: "black"
                onClicked: dialog.acceptNow()
            }
        }
    }
}
