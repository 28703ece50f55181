// The exported PDF's share sheet: its name and the desktop's ways to hand it on.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtQuick.Layouts

Popup {
    id: sheet
    objectName: "shareSheet"
    property var controller
    readonly property string filePath: controller.exportedFilePath
    // What the last hand-over came to (a saved copy, a file nothing opens), under the actions.
    property string outcome: ""
    property bool outcomeIsError: false
    function say(text, isError) {
        outcome = text
        outcomeIsError = isError
    }
    // A save dialog opens in the folder the last copy went to, the file's name filled in.
    function saveAs(dialog, file) {
        dialog.currentFolder = desktop.saveFolder()
        dialog.selectedFile = desktop.copyDestination(file)
        dialog.open()
    }

    visible: controller.showShareSheet && filePath !== ""
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onAboutToShow: say("", false)
    onClosed: if (controller.showShareSheet) controller.closeShareSheet()
    parent: T.Overlay.overlay
    width: Math.min(460, parent ? parent.width - 24 : 460)
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height - 12 : 0
    padding: 16
    background: Rectangle {
        color: Qt.rgba(0.10, 0.13, 0.20, 0.98)
        radius: 16
        border.color: Theme.toolbarOutline
        border.width: 1
    }
    T.Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.45)
    }

    contentItem: ColumnLayout {
        spacing: 12
        RowLayout {
            spacing: 10
            Text {
                text: "📄"
                font.pixelSize: 28
            }
            ColumnLayout {
                spacing: 2
                Layout.fillWidth: true
                Text {
                    objectName: "shareFileName"
                    text: desktop.fileName(sheet.filePath)
                    color: "white"
                    font.pixelSize: 14
                    font.weight: Font.Bold
                    elide: Text.ElideMiddle
                    Layout.fillWidth: true
                }
                Text {
                    objectName: "shareFileKind"
                    text: sheet.controller.busy ? "Exporting…" : "PDF Document"
                    color: Theme.grey
                    font.pixelSize: 11
                }
            }
        }
        component ShareSwitch: Switch {
            id: shareSwitch
            enabled: !sheet.controller.busy
            focusPolicy: Qt.NoFocus
            indicator: Rectangle {
                implicitWidth: 40
                implicitHeight: 22
                x: shareSwitch.leftPadding
                y: (shareSwitch.height - height) / 2
                radius: height / 2
                color: shareSwitch.checked ? Theme.amber : Theme.idleControl
                border.color: Theme.toolbarOutline
                Rectangle {
                    x: shareSwitch.checked ? parent.width - width - 3 : 3
                    anchors.verticalCenter: parent.verticalCenter
                    width: 16
                    height: 16
                    radius: 8
                    color: "white"
                }
            }
            contentItem: Text {
                text: shareSwitch.text
                color: "white"
                font.pixelSize: 13
                verticalAlignment: Text.AlignVCenter
                leftPadding: shareSwitch.indicator.width + shareSwitch.spacing
            }
        }
        ShareSwitch {
            objectName: "scheduleSwitch"
            text: "Device schedule page at the end"
            checked: sheet.controller.exportSchedule
            onToggled: sheet.controller.exportSchedule = checked
        }
        ShareSwitch {
            objectName: "flattenSwitch"
            text: "Flatten markups"
            checked: sheet.controller.exportFlattened
            onToggled: sheet.controller.exportFlattened = checked
        }
        GridLayout {
            columns: 2
            columnSpacing: 8
            rowSpacing: 8
            Layout.fillWidth: true
            component ShareAction: PillButton {
                Layout.fillWidth: true
                fontSize: 13
                padY: 10
                radius: 10
                fillColor: Theme.idleControl
            }
            ShareAction {
                objectName: "shareOpen"
                text: "Open"
                onClicked: {
                    if (!desktop.openFile(sheet.filePath))
                        sheet.say(desktop.notOpenedText(sheet.filePath), true)
                }
            }
            ShareAction {
                objectName: "shareShowInFolder"
                text: "Show in Folder"
                onClicked: {
                    if (!desktop.showInFolder(sheet.filePath))
                        sheet.say(desktop.folderNotShownText(sheet.filePath), true)
                }
            }
            ShareAction {
                objectName: "shareSaveCopy"
                text: "Save a Copy…"
                onClicked: sheet.saveAs(saveDialog, sheet.filePath)
            }
            ShareAction {
                objectName: "shareCopyPath"
                text: "Copy Path"
                onClicked: desktop.copyPath(sheet.filePath)
            }
            ShareAction {
                objectName: "shareScheduleCsv"
                text: "Device schedule (CSV)"
                Layout.columnSpan: 2
                onClicked: {
                    const csv = sheet.controller.writeDeviceSchedule()
                    if (csv === "")
                        return
                    csvDialog.csvPath = csv
                    sheet.saveAs(csvDialog, csv)
                }
            }
            ShareAction {
                objectName: "shareMarkupReport"
                text: "Markup report (PDF)"
                onClicked: sheet.controller.writeMarkupReport()
            }
            ShareAction {
                objectName: "shareMarkupRegister"
                text: "Markup register (CSV)"
                onClicked: {
                    const csv = sheet.controller.writeMarkupRegister()
                    if (csv === "")
                        return
                    registerDialog.filePath = csv
                    sheet.saveAs(registerDialog, csv)
                }
            }
        }
        Text {
            objectName: "shareOutcome"
            visible: sheet.outcome !== ""
            text: sheet.outcome
            color: sheet.outcomeIsError ? Theme.errorRed : Theme.bannerTitleGreen
            font.pixelSize: 12
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            Layout.fillWidth: true
        }
        PillButton {
            objectName: "shareDone"
            text: "Done"
            Layout.fillWidth: true
            fontSize: 14
            padY: 10
            radius: 10
            fillColor: Theme.amber
            textColor: "black"
            onClicked: sheet.close()
        }
    }

    FilePickerDialog {
        id: saveDialog
        objectName: "saveCopyDialog"
        title: "Save a Copy"
        fileMode: saveFile
        acceptLabel: "Save"
        defaultSuffix: "pdf"
        nameFilters: ["PDF documents (*.pdf)"]
        onAccepted: {
            const copy = desktop.saveCopy(sheet.filePath, selectedFile)
            sheet.say(copy.message, !copy.saved)
        }
    }
    Connections {
        target: sheet.controller
        function onMarkupReportWritten(filePath) {
            reportDialog.filePath = filePath
            sheet.saveAs(reportDialog, filePath)
        }
    }
    // The handover files: a copy saved where the engineer picks.
    component HandoverDialog: FilePickerDialog {
        property string filePath
        fileMode: saveFile
        acceptLabel: "Save"
        onAccepted: {
            const copy = desktop.saveCopy(filePath, selectedFile)
            sheet.say(copy.message, !copy.saved)
        }
    }
    HandoverDialog {
        id: reportDialog
        objectName: "saveMarkupReportDialog"
        title: "Save the Markup Report"
        defaultSuffix: "pdf"
        nameFilters: ["PDF documents (*.pdf)"]
    }
    HandoverDialog {
        id: registerDialog
        objectName: "saveMarkupRegisterDialog"
        title: "Save the Markup Register"
        defaultSuffix: "csv"
        nameFilters: ["CSV files (*.csv)"]
    }
    FilePickerDialog {
        id: csvDialog
        objectName: "saveScheduleDialog"
        property string csvPath
        title: "Save the Device Schedule"
        fileMode: saveFile
        acceptLabel: "Save"
        defaultSuffix: "csv"
        nameFilters: ["CSV files (*.csv)"]
        onAccepted: {
            const copy = desktop.saveCopy(csvPath, selectedFile)
            sheet.say(copy.message, !copy.saved)
        }
    }
}
