// The app's one window: the sign-in screen, the drawing list or the editor, as the view
// model's root screen says (0 sign-in, 1 list, 2 editor), chosen again whenever the user or the
// open drawing changes. Always in the dark scheme.
import QtQuick
import QtQuick.Controls.Basic

ApplicationWindow {
    id: window
    objectName: "appWindow"
    width: 1280
    height: 800
    minimumWidth: 360
    minimumHeight: 640
    visible: true
    title: "Kestrin BluePrint"
    color: Theme.pageBackground

    palette.window: Theme.pageBackground
    palette.windowText: "white"
    palette.base: Theme.fieldBackground
    palette.text: "white"
    palette.button: Theme.controlBackground
    palette.buttonText: "white"
    palette.highlight: Theme.amber
    palette.highlightedText: "black"
    palette.placeholderText: Theme.grey
    palette.light: Theme.toolbarOutline
    palette.mid: Theme.toolbarOutline
    palette.dark: Theme.editorBackground

    Loader {
        id: screen
        objectName: "rootLoader"
        anchors.fill: parent
        sourceComponent: viewModel.rootScreen === 0 ? loginScreen
                       : viewModel.rootScreen === 1 ? dashboardScreen : editorScreen
    }

    Component {
        id: loginScreen
        LoginView {}
    }
    Component {
        id: dashboardScreen
        DashboardView {}
    }
    Component {
        id: editorScreen
        DrawingEditorView {}
    }
}
