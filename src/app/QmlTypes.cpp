// Registration of the app's C++ types with QML.
#include "app/QmlTypes.h"

#include <QQmlEngine>

#include "app/DashboardScreen.h"
#include "app/DesktopActions.h"
#include "app/DrawingsViewModel.h"
#include "app/SignInForm.h"
#include "app/editor/DrawingEditorController.h"
#include "app/editor/EditorCanvasItem.h"

namespace kestrin::app {

// Later calls return at the flag, so each type is registered once per process.
void registerQmlTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    // Module name and version 1.0 must match the import in the QML files, "import Kestrin.Native
    // 1.0".
    constexpr const char* uri = "Kestrin.Native";
    qmlRegisterType<EditorCanvasItem>(uri, 1, 0, "EditorCanvasItem");
    qmlRegisterType<DashboardScreen>(uri, 1, 0, "DashboardScreen");
    qmlRegisterType<SignInForm>(uri, 1, 0, "SignInForm");
    // QML reports this text when a document tries to create one of the three types below. They are
    // still registered so that QML can name them, for instance as a property's type.
    const QString shared = QStringLiteral("one shared object, handed in by the app");
    qmlRegisterUncreatableType<DrawingsViewModel>(uri, 1, 0, "DrawingsViewModel", shared);
    qmlRegisterUncreatableType<DrawingEditorController>(uri, 1, 0, "DrawingEditorController",
                                                        shared);
    qmlRegisterUncreatableType<DesktopActions>(uri, 1, 0, "DesktopActions", shared);
}

}  // namespace kestrin::app
