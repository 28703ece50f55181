// KestrinDrawings: one window over the one DrawingsViewModel, showing the sign-in screen, the
// drawing list or the editor as the session's state asks, in the dark scheme. Blueprints
// named on the command line (a file manager's "Open with") are imported and the last opened;
// started again on the same data, it hands its files to the app already running and leaves.
#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPalette>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickStyle>
#include <QUrl>
#include <QWindow>
#include <cstdio>

#include "app/AppSession.h"
#include "app/DesktopActions.h"
#include "app/DrawingsViewModel.h"
#include "app/LaunchArguments.h"
#include "app/QmlTypes.h"
#include "app/SingleInstance.h"
#include "services/network/KestrinApiClient.h"
#include "services/storage/AppDefaults.h"
#include "services/storage/AppPaths.h"

namespace {

// The Basic style draws menus, dialogs and fields from the palette: make it dark.
QPalette darkPalette() {
    QPalette palette;
    const QColor window(0x0f, 0x17, 0x29);
    const QColor base(0x12, 0x17, 0x26);
    const QColor button(0x1f, 0x29, 0x3b);
    const QColor text(Qt::white);
    const QColor amber(0xf5, 0x9e, 0x0a);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, button);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::PlaceholderText, QColor(0x8e, 0x8e, 0x93));
    palette.setColor(QPalette::Button, button);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, text);
    palette.setColor(QPalette::Highlight, amber);
    palette.setColor(QPalette::HighlightedText, Qt::black);
    palette.setColor(QPalette::ToolTipBase, button);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::Light, QColor(0x38, 0x40, 0x52));
    palette.setColor(QPalette::Midlight, QColor(0x2a, 0x33, 0x45));
    palette.setColor(QPalette::Mid, QColor(0x38, 0x40, 0x52));
    palette.setColor(QPalette::Dark, QColor(0x0a, 0x0f, 0x1c));
    palette.setColor(QPalette::Shadow, Qt::black);
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x8e, 0x8e, 0x93));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x8e, 0x8e, 0x93));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x8e, 0x8e, 0x93));
    return palette;
}

}  // namespace

int main(int argc, char* argv[]) {
    // Pen strokes need every touch point, not one merged move per frame.
    qputenv("QML_NO_TOUCH_COMPRESSION", "1");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("KestrinDrawings"));
    // The installed desktop entry's name, which also names the icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("example.kestrindrawings.KestrinDrawings"));

    using namespace kestrin;
    const app::LaunchArguments launch =
        app::parseLaunchArguments(QCoreApplication::arguments().mid(1), QDir::currentPath());
    if (launch.help) {
        std::fputs(app::launchUsage().toUtf8().constData(), stdout);
        return 0;
    }
    for (const QString& problem : launch.problems) {
        std::fprintf(stderr, "KestrinDrawings: %s (left out)\n", problem.toUtf8().constData());
    }

    // A second start on the same data hands its files to the app already running there.
    app::SingleInstance instance(
        QFileInfo(services::AppPaths::fromEnvironment().settingsFile()).absolutePath());
    const QList<QUrl> files(launch.files.begin(), launch.files.end());
    if (instance.start(files) == app::SingleInstance::Role::handedOver) return 0;

    QGuiApplication::setPalette(darkPalette());
    QQuickStyle::setStyle(QStringLiteral("Basic"));

    app::DrawingsViewModel viewModel(services::KestrinApiClient::shared(),
                                     services::AppDefaults::fromEnvironment());
    app::AppSession session(viewModel);
    app::DesktopActions desktop;
    desktop.rememberFoldersIn(&services::KestrinApiClient::shared().defaults());
    session.saveWhenTheAppQuits(app);

    app::registerQmlTypes();
    QQmlApplicationEngine engine;
    engine.rootContext()->setContextProperty(QStringLiteral("viewModel"), &viewModel);
    engine.rootContext()->setContextProperty(QStringLiteral("editorController"), &session.editor());
    engine.rootContext()->setContextProperty(QStringLiteral("desktop"), &desktop);
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app,
        [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/Kestrin/App/Main.qml")));
    if (engine.rootObjects().isEmpty()) return 1;
    if (!launch.files.empty()) viewModel.importAndOpen(launch.files);
    QObject::connect(&instance, &app::SingleInstance::filesHandedOver, &viewModel,
                     [&viewModel, &engine](const QList<QUrl>& handed) {
                         if (!handed.isEmpty())
                             viewModel.importAndOpen({handed.begin(), handed.end()});
                         for (QObject* root : engine.rootObjects()) {
                             if (auto* window = qobject_cast<QWindow*>(root)) {
                                 window->show();
                                 window->raise();
                                 window->requestActivate();
                             }
                         }
                     });
    return QGuiApplication::exec();
}
