#include "GuiRuntime.h"

#include <QGuiApplication>
#include <memory>

namespace kestrin::cli {
namespace {

std::unique_ptr<QGuiApplication>& application() {
    static std::unique_ptr<QGuiApplication> app;
    return app;
}

}  // namespace

void ensureGuiRuntime() {
    if (QGuiApplication::instance() != nullptr) return;
    // The tool's standard error carries its own one-line messages only, not Qt's notices.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    // The tool never opens a window; it must run where there is no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "kestrin";
    static char* argv[] = {name, nullptr};
    application() = std::make_unique<QGuiApplication>(argc, argv);
}

void endGuiRuntime() {
    application().reset();
}

}  // namespace kestrin::cli
