// The sign-in screen: brand, update banner, and the card with saved accounts, server URL,
// e-mail and password, the last status line, "Sign In to Kestrin" and "Work Offline".
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kestrin.Native

Rectangle {
    id: root
    objectName: "loginView"
    color: Theme.pageBackground

    // The shared view model, under a name the form's own property does not hide.
    readonly property var sharedViewModel: viewModel

    SignInForm {
        id: form
        objectName: "signInForm"
        viewModel: root.sharedViewModel
    }

    component Caption: Text {
        color: Theme.grey
        font.pixelSize: 11
        font.weight: Font.Bold
    }
    component Field: TextField {
        color: "white"
        placeholderTextColor: Theme.grey
        font.pixelSize: 15
        padding: 12
        selectByMouse: true
        inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
        Layout.fillWidth: true
        background: Rectangle {
            color: Theme.fieldBackground
            radius: 10
        }
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            width: scroller.width
            spacing: 22
            readonly property real itemWidth: Math.min(520, width)

            Item {
                implicitHeight: 24
            }

            RowLayout {
                spacing: 10
                Layout.fillWidth: true
                Layout.maximumWidth: column.itemWidth
                Layout.alignment: Qt.AlignHCenter
                Rectangle {
                    width: 40
                    height: 40
                    radius: 9
                    color: Theme.amber
                    Text {
                        anchors.centerIn: parent
                        text: "K"
                        font.pixelSize: 22
                        font.weight: Font.Black
                        color: Theme.pageBackground
                    }
                }
                Row {
                    Text {
                        text: "KESTRIN "
                        font.pixelSize: 24
                        font.weight: Font.Black
                        color: "white"
                    }
                    Text {
                        text: "BluePrint"
                        font.pixelSize: 24
                        font.weight: Font.Bold
                        color: Theme.amber
                    }
                }
                Item {
                    Layout.fillWidth: true
                }
            }

            UpdateBanner {
                objectName: "loginUpdateBanner"
                visible: viewModel.availableUpdateVersion !== undefined
                wholeBannerTaps: true
                Layout.preferredWidth: column.itemWidth
                Layout.alignment: Qt.AlignHCenter
                onUpdateRequested: desktop.openLink(viewModel.availableUpdateUrl || "")
            }

            // The card, with 18 of space at each side outside it.
            Item {
                Layout.preferredWidth: column.itemWidth
                Layout.alignment: Qt.AlignHCenter
                implicitHeight: card.implicitHeight

                Rectangle {
                    id: card
                    objectName: "signInCard"
                    x: 18
                    width: parent.width - 36
                    implicitHeight: cardColumn.implicitHeight + 40
                    color: Theme.card
                    radius: 18

                    ColumnLayout {
                        id: cardColumn
                        x: 20
                        y: 20
                        width: card.width - 40
                        spacing: 14

                        PillButton {
                            id: accountsButton
                            objectName: "savedAccountsButton"
                            visible: form.savedAccountLabels.length > 0
                            Layout.fillWidth: true
                            fillColor: Theme.controlBackground
                            radius: 10
                            padX: 10
                            padY: 10
                            onClicked: accountsMenu.popup(accountsButton, 0, accountsButton.height)
                            contentItem: RowLayout {
                                Text {
                                    objectName: "savedAccountsTitle"
                                    text: form.savedAccountsTitle
                                    color: Theme.amber
                                    font.pixelSize: 13
                                    font.weight: Font.Bold
                                }
                                Item {
                                    Layout.fillWidth: true
                                }
                                Text {
                                    text: "▼"
                                    color: Theme.amber
                                    font.pixelSize: 13
                                    font.weight: Font.Bold
                                }
                            }
                            DarkMenu {
                                id: accountsMenu
                                objectName: "savedAccountsMenu"
                                width: accountsButton.width
                                Instantiator {
                                    model: form.savedAccountLabels
                                    delegate: DarkMenuItem {
                                        objectName: "savedAccount_" + index
                                        text: modelData
                                        onTriggered: form.pickSavedAccount(index)
                                    }
                                    onObjectAdded: (index, object) => accountsMenu.insertItem(index, object)
                                    onObjectRemoved: (index, object) => accountsMenu.removeItem(object)
                                }
                            }
                        }

                        ColumnLayout {
                            spacing: 6
                            Caption {
                                text: "SERVER URL"
                            }
                            Field {
                                objectName: "serverUrlField"
                                text: form.serverUrl
                                onTextEdited: form.serverUrl = text
                                placeholderText: form.serverUrlPlaceholder
                                inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
                                                  | Qt.ImhNoPredictiveText
                            }
                        }
                        ColumnLayout {
                            spacing: 6
                            Caption {
                                text: "EMAIL"
                            }
                            Field {
                                objectName: "emailField"
                                text: form.email
                                onTextEdited: form.email = text
                                placeholderText: form.emailPlaceholder
                                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                                                  | Qt.ImhNoPredictiveText
                            }
                        }
                        ColumnLayout {
                            spacing: 6
                            Caption {
                                text: "PASSWORD"
                            }
                            Field {
                                objectName: "passwordField"
                                text: form.password
                                onTextEdited: form.password = text
                                placeholderText: "••••••••"
                                echoMode: TextInput.Password
                                onAccepted: form.signIn()
                            }
                        }

                        Text {
                            objectName: "loginStatus"
                            visible: viewModel.signInMessage !== undefined
                            text: viewModel.signInMessage || ""
                            color: viewModel.statusBannerIsError ? Theme.errorRed : "white"
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                            topPadding: 4
                            wrapMode: Text.Wrap
                            Layout.fillWidth: true
                        }

                        PillButton {
                            id: signInButton
                            objectName: "signInButton"
                            Layout.fillWidth: true
                            enabled: !viewModel.isLoading
                            text: viewModel.isLoading ? "Signing In..." : "Sign In to Kestrin"
                            fillColor: Theme.amber
                            radius: 12
                            padY: 14
                            fontSize: 15
                            fontWeight: Font.Black
                            onClicked: form.signIn()
                            contentItem: Row {
                                spacing: 8
                                Item {
                                    width: Math.max(0, (signInButton.availableWidth - label.implicitWidth
                                                        - (spinner.visible ? spinner.width + 8 : 0)) / 2)
                                    height: 1
                                }
                                BusyIndicator {
                                    id: spinner
                                    visible: viewModel.isLoading
                                    running: visible
                                    width: 20
                                    height: 20
                                    padding: 0
                                    palette.dark: "black"
                                    anchors.verticalCenter: parent.verticalCenter
                                }
                                Text {
                                    id: label
                                    text: signInButton.text
                                    font: signInButton.font
                                    color: Theme.fieldBackground
                                    anchors.verticalCenter: parent.verticalCenter
                                }
                            }
                        }

                        PillButton {
                            objectName: "workOfflineButton"
                            Layout.fillWidth: true
                            text: "📂 Work Offline (Open Saved Blueprints)"
                            fillColor: Theme.controlBackground
                            radius: 10
                            padY: 12
                            fontSize: 13
                            fontWeight: Font.Bold
                            onClicked: form.workOffline()
                        }
                    }
                }
            }
        }
    }
}
