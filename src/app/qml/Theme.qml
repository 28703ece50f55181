// The colours of the three screens, named as the screens use them.
pragma Singleton
import QtQuick

QtObject {
    // Sign-in screen and drawing list.
    readonly property color pageBackground: Qt.rgba(0.06, 0.09, 0.16, 1)
    readonly property color card: Qt.rgba(0.10, 0.14, 0.21, 1)
    readonly property color fieldBackground: Qt.rgba(0.07, 0.09, 0.15, 1)
    readonly property color controlBackground: Qt.rgba(0.12, 0.16, 0.23, 1)
    readonly property color amber: Qt.rgba(0.96, 0.62, 0.04, 1)
    readonly property color errorRed: Qt.rgba(0.98, 0.45, 0.45, 1)
    readonly property color bannerGreen: Qt.rgba(0.02, 0.31, 0.23, 1)
    readonly property color bannerTitleGreen: Qt.rgba(0.20, 0.83, 0.60, 1)
    readonly property color updateButtonGreen: Qt.rgba(0.06, 0.73, 0.51, 1)
    readonly property color listHeader: Qt.rgba(0.09, 0.13, 0.20, 1)
    readonly property color importBlue: Qt.rgba(0.15, 0.39, 0.92, 1)
    readonly property color signOutGrey: Qt.rgba(0.22, 0.25, 0.32, 1)
    readonly property color statusBanner: Qt.rgba(0.12, 0.23, 0.38, 1)
    readonly property color errorBanner: Qt.rgba(0.50, 0.11, 0.11, 1)
    // Markups kept on the device that the server does not have yet.
    readonly property color pendingYellow: Qt.rgba(0.99, 0.83, 0.30, 1)

    // Editor.
    readonly property color editorBackground: Qt.rgba(0.04, 0.06, 0.11, 1)
    readonly property color editorHeader: Qt.rgba(0.07, 0.10, 0.16, 1)
    readonly property color headerChip: Qt.rgba(0.15, 0.20, 0.29, 1)
    readonly property color panel: Qt.rgba(0.07, 0.09, 0.15, 1)
    readonly property color idleControl: Qt.rgba(0.12, 0.16, 0.23, 1)
    readonly property color actionBlue: Qt.rgba(0, 0.48, 1.0, 1)
    readonly property color phoneSave: Qt.rgba(0.05, 0.58, 0.53, 1)
    readonly property color cloudSave: Qt.rgba(0.15, 0.39, 0.92, 1)
    readonly property color toolbarOutline: Qt.rgba(0.22, 0.25, 0.32, 1)
    readonly property color continuousFill: Qt.rgba(0.01, 0.52, 0.78, 1)
    readonly property color continuousOutline: Qt.rgba(0.22, 0.74, 0.97, 1)
    readonly property color cloneBlue: Qt.rgba(0.23, 0.51, 0.96, 1)
    readonly property color deleteRed: Qt.rgba(0.94, 0.27, 0.27, 1)
    readonly property color toolsOutline: Qt.rgba(0.85, 0.47, 0.02, 1)
    readonly property color noticeBackground: Qt.rgba(0.12, 0.23, 0.38, 0.96)
    readonly property color noticeErrorBackground: Qt.rgba(0.50, 0.11, 0.11, 0.96)

    // The platform's standard grey.
    readonly property color grey: Qt.rgba(0.557, 0.557, 0.576, 1)
    function greyAt(opacity) {
        return Qt.rgba(grey.r, grey.g, grey.b, opacity)
    }
    function withOpacity(c, opacity) {
        return Qt.rgba(c.r, c.g, c.b, opacity)
    }
}
