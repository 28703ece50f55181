// The editor's property bar, docked under the header: the selection's or the current style's
// controls (move, colour menu, continuous line or clone, delete, width menu), then the layers
// menu, undo and redo, the zoom readout with its buttons, rotate, focus mode and the shortcuts sheet. It never
// covers the drawing; on a window too narrow for all of it, the view's controls move into the
// "⋯" menu at its end.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

Rectangle {
    id: bar
    property var controller
    implicitHeight: 44
    color: Theme.editorHeader
    // The whole bar, its view controls shown and no "⋯", does not fit.
    readonly property bool overflowing:
        (styleControls.visible ? styleControls.implicitWidth + 2 * row.spacing : row.spacing)
        + measuresSlot.Layout.minimumWidth + fixedControls.implicitWidth + row.spacing
        + viewGroup.implicitWidth > scroller.width
    border.color: Theme.toolbarOutline
    border.width: 0

    component Pill: PillButton {
        property string tip: ""
        fontSize: 11
        padX: 9
        padY: 0
        radius: 14
        implicitHeight: 28
        outlineWidth: 1
        outlineColor: Theme.greyAt(0.5)
        focusPolicy: Qt.NoFocus
        ToolTip.visible: hovered && tip !== ""
        ToolTip.delay: 500
        ToolTip.text: tip
    }
    component IconButton: Pill {
        fontSize: 15
        fontWeight: Font.Normal
        padX: 6
        implicitWidth: 34
        outlineWidth: 0
        fillColor: "transparent"
        contentItem: Text {
            text: parent.text
            font: parent.font
            color: "white"
            opacity: parent.enabled ? 1 : 0.35
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }
    component Divider: Rectangle {
        implicitWidth: 1
        implicitHeight: 22
        color: Theme.toolbarOutline
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Theme.toolbarOutline
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        contentWidth: Math.max(width, row.implicitWidth)
        contentHeight: height
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.HorizontalFlick
        interactive: row.implicitWidth > width

        RowLayout {
            id: row
            width: scroller.contentWidth
            height: scroller.height
            spacing: 6

            RowLayout {
                id: styleControls
                objectName: "styleControls"
                visible: bar.controller.floatingToolbarShown
                spacing: 6

                Text {
                    objectName: "selectionCountLabel"
                    visible: text !== ""
                    text: bar.controller.selectionCountLabel
                    color: "white"
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                }
                Pill {
                    objectName: "moveButton"
                    text: "✋ Move"
                    tip: "Drag the selection to move it"
                    fontWeight: Font.Bold
                    fillColor: bar.controller.moveActive ? Theme.actionBlue : Theme.idleControl
                    outlineColor: bar.controller.moveActive ? Theme.actionBlue : Theme.greyAt(0.5)
                    onClicked: bar.controller.chooseMove()
                }
                Pill {
                    id: colorButton
                    objectName: "colorMenuButton"
                    tip: "Colour, fill and border"
                    fontWeight: Font.DemiBold
                    onClicked: colorMenu.popup(colorButton, 0, colorButton.height + 4)
                    contentItem: Row {
                        spacing: 5
                        Rectangle {
                            objectName: "colorSwatch"
                            width: 12
                            height: 12
                            radius: 6
                            color: bar.controller.currentSwatchColor
                            border.color: "white"
                            border.width: 1
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Text {
                            objectName: "colorNameLabel"
                            text: bar.controller.colorName + " ▼"
                            color: "white"
                            font.pixelSize: 11
                            font.weight: Font.DemiBold
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                    ColorPickerPopup {
                        id: colorPicker
                        controller: bar.controller
                        y: colorButton.height + 4
                    }
                    DarkMenu {
                        id: colorMenu
                        objectName: "colorMenu"
                        Instantiator {
                            model: bar.controller.colorPalette
                            delegate: DarkMenuItem {
                                objectName: "colorEntry_" + index
                                text: modelData.name
                                symbol: index === bar.controller.currentPaletteIndex ? "✔" : "●"
                                symbolColor: modelData.hex
                                onTriggered: bar.controller.chooseColor(modelData.hex)
                            }
                            onObjectAdded: (index, object) => colorMenu.insertItem(index, object)
                            onObjectRemoved: (index, object) => colorMenu.removeItem(object)
                        }
                        DarkMenuItem {
                            objectName: "customColorEntry"
                            text: "Custom…"
                            symbol: bar.controller.currentPaletteIndex < 0 ? "✔" : "◐"
                            onTriggered: colorPicker.open()
                        }
                        MenuSeparator {
                            contentItem: Rectangle {
                                implicitHeight: 1
                                color: Theme.toolbarOutline
                            }
                        }
                        DarkMenuItem {
                            objectName: "fillToggle"
                            text: bar.controller.fillLabel
                            symbol: bar.controller.fillOn ? "☑" : "☐"
                            onTriggered: bar.controller.toggleFill()
                        }
                        DarkMenuItem {
                            objectName: "borderToggle"
                            text: bar.controller.borderLabel
                            symbol: bar.controller.borderOn ? "☑" : "☐"
                            onTriggered: bar.controller.toggleBorder()
                        }
                    }
                }
                Pill {
                    objectName: "continuousButton"
                    visible: bar.controller.lineLike
                    text: bar.controller.continuousLabel
                    tip: "Each new line starts where the last one ended"
                    fontWeight: Font.Bold
                    fillColor: bar.controller.continuousLineMode ? Theme.continuousFill
                                                                 : Theme.idleControl
                    outlineColor: bar.controller.continuousLineMode ? Theme.continuousOutline
                                                                    : Theme.greyAt(0.5)
                    onClicked: bar.controller.toggleContinuousLine()
                }
                Pill {
                    objectName: "cloneButton"
                    visible: !bar.controller.lineLike
                    enabled: bar.controller.cloneEnabled
                    text: "📋 Clone"
                    tip: "Place a copy of the selection beside it"
                    fontWeight: Font.Bold
                    textColor: enabled ? "white" : Theme.grey
                    onClicked: bar.controller.cloneSelection()
                }
                Pill {
                    objectName: "deleteButton"
                    enabled: bar.controller.deleteEnabled
                    text: "🗑️ Delete"
                    tip: "Delete the selection (Del)"
                    fontWeight: Font.Bold
                    outlineWidth: 0
                    fillColor: enabled ? Theme.deleteRed : Theme.idleControl
                    textColor: enabled ? "white" : Theme.grey
                    onClicked: bar.controller.deleteSelection()
                }
                Pill {
                    id: widthButton
                    objectName: "widthMenuButton"
                    text: bar.controller.widthButtonLabel
                    tip: "Line width"
                    fontWeight: Font.DemiBold
                    onClicked: widthMenu.popup(widthButton, 0, widthButton.height + 4)
                    DarkMenu {
                        id: widthMenu
                        objectName: "widthMenu"
                        Instantiator {
                            model: bar.controller.widthChoices
                            delegate: DarkMenuItem {
                                objectName: "widthEntry_" + index
                                text: modelData.label
                                symbol: modelData.value === bar.controller.currentWidth ? "✔" : " "
                                onTriggered: bar.controller.chooseWidth(modelData.value)
                            }
                            onObjectAdded: (index, object) => widthMenu.insertItem(index, object)
                            onObjectRemoved: (index, object) => widthMenu.removeItem(object)
                        }
                    }
                }
                Pill {
                    id: lineStyleButton
                    objectName: "lineStyleButton"
                    visible: bar.controller.lineStyleShown
                    text: bar.controller.lineStyleLabel
                    tip: "Line style: solid, dashed or dotted"
                    fontWeight: Font.DemiBold
                    onClicked: lineStyleMenu.popup(lineStyleButton, 0, lineStyleButton.height + 4)
                    DarkMenu {
                        id: lineStyleMenu
                        objectName: "lineStyleMenu"
                        Instantiator {
                            model: bar.controller.lineStyleChoices
                            delegate: DarkMenuItem {
                                objectName: "lineStyleEntry_" + index
                                text: modelData.label
                                symbol: modelData.value === bar.controller.currentLineStyle ? "✔" : " "
                                onTriggered: bar.controller.chooseLineStyle(modelData.value)
                            }
                            onObjectAdded: (index, object) => lineStyleMenu.insertItem(index, object)
                            onObjectRemoved: (index, object) => lineStyleMenu.removeItem(object)
                        }
                    }
                }
            }

            // The selected shape's measures (or those of the length or area being clicked
            // out), in the room left between the two groups of controls, always in full: a
            // readout too long for one line takes two, and one too long for two lines makes
            // the bar scroll sideways rather than losing its end.
            Item {
                id: measuresSlot
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.minimumWidth: measures.visible ? Math.ceil(measures.implicitWidth / 2) + 24
                                                      : 0
                Text {
                    id: measures
                    objectName: "selectionMeasures"
                    visible: text !== ""
                    text: bar.controller.selectionMeasureLabel
                    x: 6
                    width: Math.min(implicitWidth, parent.width - 12)
                    wrapMode: Text.WordWrap
                    lineHeight: 0.95
                    anchors.verticalCenter: parent.verticalCenter
                    color: Theme.amber
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                }
            }

            RowLayout {
                id: fixedControls
                spacing: 6
                IconButton {
                    objectName: "pagesButton"
                    text: "▦"
                    tip: "Pages: show or hide the page strip"
                    fillColor: bar.controller.showPageStrip ? Theme.actionBlue : "transparent"
                    onClicked: bar.controller.togglePageStrip()
                }
                Pill {
                    objectName: "markupsButton"
                    text: "☰ Markups"
                    tip: "List, count and find the drawing's markups"
                    fontWeight: Font.DemiBold
                    fillColor: bar.controller.showMarkupPanel ? Theme.actionBlue : Theme.idleControl
                    onClicked: bar.controller.toggleMarkupPanel()
                }
                Pill {
                    id: layersButton
                    objectName: "layersButton"
                    text: "Layers ▼"
                    tip: "Show or hide markups by kind and trade"
                    fontWeight: Font.DemiBold
                    fillColor: bar.controller.layerEntries.every(entry => entry.shown)
                               ? Theme.idleControl : Theme.headerChip
                    onClicked: layersMenu.popup(layersButton, 0, layersButton.height + 4)
                    DarkMenu {
                        id: layersMenu
                        objectName: "layersMenu"
                        Instantiator {
                            model: bar.controller.layerEntries
                            delegate: DarkMenuItem {
                                objectName: "layerEntry_" + index
                                text: modelData.name
                                symbol: modelData.shown ? "☑" : "☐"
                                onTriggered: bar.controller.setLayerShown(index, !modelData.shown)
                            }
                            onObjectAdded: (index, object) => layersMenu.insertItem(index, object)
                            onObjectRemoved: (index, object) => layersMenu.removeItem(object)
                        }
                    }
                }
                Divider {}
                IconButton {
                    objectName: "undoButton"
                    text: "↩️"
                    tip: "Undo (Ctrl+Z)"
                    enabled: bar.controller.canUndo
                    onClicked: bar.controller.undo()
                }
                IconButton {
                    objectName: "redoButton"
                    text: "↪️"
                    tip: "Redo (Ctrl+Shift+Z)"
                    enabled: bar.controller.canRedo
                    onClicked: bar.controller.redo()
                }
            }
            // The view's controls; on a window too narrow for the whole bar they move into
            // the "⋯" menu, so every control stays reachable.
            RowLayout {
                id: viewGroup
                objectName: "viewControls"
                visible: !bar.overflowing
                spacing: 6
                Divider {}
                IconButton {
                    objectName: "zoomOutButton"
                    text: "−"
                    fontSize: 18
                    tip: "Zoom out (Ctrl+-)"
                    onClicked: bar.controller.zoomOut()
                }
                Text {
                    objectName: "zoomLabel"
                    text: bar.controller.zoomLabel
                    color: "white"
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    horizontalAlignment: Text.AlignHCenter
                    Layout.preferredWidth: 52
                }
                IconButton {
                    objectName: "zoomInButton"
                    text: "+"
                    fontSize: 18
                    tip: "Zoom in (Ctrl+=)"
                    onClicked: bar.controller.zoomIn()
                }
                Pill {
                    objectName: "fitPageButton"
                    text: "Fit Page"
                    tip: "Show the whole page (Ctrl+0)"
                    onClicked: bar.controller.fitPage()
                }
                Pill {
                    objectName: "actualSizeButton"
                    text: "100 %"
                    tip: "Actual size (Ctrl+1)"
                    onClicked: bar.controller.zoomToActualSize()
                }
                Divider {}
                IconButton {
                    objectName: "rotateButton"
                    text: "🔄"
                    tip: "Rotate the view a quarter turn"
                    onClicked: bar.controller.rotateView()
                }
                IconButton {
                    id: focusButton
                    objectName: "focusButton"
                    text: bar.controller.focusButtonLabel
                    tip: bar.controller.focusMode ? "Leave focus mode" : "Focus mode: hide the header"
                    fillColor: bar.controller.focusMode ? Theme.amber : "transparent"
                    onClicked: bar.controller.toggleFocusMode()
                    // No installed font has "⛶": its four corners are drawn instead.
                    contentItem: Item {
                        Text {
                            anchors.centerIn: parent
                            visible: bar.controller.focusMode
                            text: focusButton.text
                            font: focusButton.font
                            color: "white"
                        }
                        Repeater {
                            model: bar.controller.focusMode ? 0 : 4
                            Item {
                                x: parent.width / 2 - 7 + (index % 2) * 9
                                y: parent.height / 2 - 7 + Math.floor(index / 2) * 9
                                width: 5
                                height: 5
                                Rectangle {
                                    width: 5
                                    height: 2
                                    color: "white"
                                    y: index < 2 ? 0 : 3
                                }
                                Rectangle {
                                    width: 2
                                    height: 5
                                    color: "white"
                                    x: index % 2 === 0 ? 0 : 3
                                }
                            }
                        }
                    }
                }
                IconButton {
                    objectName: "shortcutsButton"
                    text: "?"
                    fontSize: 15
                    fontWeight: Font.Bold
                    tip: "Keyboard shortcuts (F1)"
                    onClicked: bar.controller.toggleShortcutSheet()
                }
            }
            IconButton {
                id: moreButton
                objectName: "barOverflowButton"
                visible: bar.overflowing
                text: "⋯"
                fontSize: 18
                tip: "Zoom, rotate, focus mode and shortcuts"
                onClicked: moreMenu.popup(moreButton, moreButton.width - moreMenu.width,
                                          moreButton.height + 4)
                DarkMenu {
                    id: moreMenu
                    objectName: "barOverflowMenu"
                    DarkMenuItem {
                        header: true
                        text: "Zoom " + bar.controller.zoomLabel
                    }
                    DarkMenuItem {
                        objectName: "overflow_zoomInButton"
                        text: "Zoom in (Ctrl+=)"
                        symbol: "+"
                        symbolWidth: 22
                        onTriggered: bar.controller.zoomIn()
                    }
                    DarkMenuItem {
                        objectName: "overflow_zoomOutButton"
                        text: "Zoom out (Ctrl+-)"
                        symbol: "−"
                        symbolWidth: 22
                        onTriggered: bar.controller.zoomOut()
                    }
                    DarkMenuItem {
                        objectName: "overflow_fitPageButton"
                        text: "Fit Page (Ctrl+0)"
                        symbolWidth: 22
                        onTriggered: bar.controller.fitPage()
                    }
                    DarkMenuItem {
                        objectName: "overflow_actualSizeButton"
                        text: "100 %: actual size (Ctrl+1)"
                        symbolWidth: 22
                        onTriggered: bar.controller.zoomToActualSize()
                    }
                    DarkMenuItem {
                        objectName: "overflow_rotateButton"
                        text: "Rotate the view a quarter turn"
                        symbol: "🔄"
                        symbolWidth: 22
                        onTriggered: bar.controller.rotateView()
                    }
                    DarkMenuItem {
                        objectName: "overflow_focusButton"
                        text: bar.controller.focusMode ? "Leave focus mode" : "Focus mode: hide the header"
                        symbolWidth: 22
                        onTriggered: bar.controller.toggleFocusMode()
                    }
                    DarkMenuItem {
                        objectName: "overflow_shortcutsButton"
                        text: "Keyboard shortcuts (F1)"
                        symbol: "?"
                        symbolWidth: 22
                        onTriggered: bar.controller.toggleShortcutSheet()
                    }
                }
            }
        }
    }
}
