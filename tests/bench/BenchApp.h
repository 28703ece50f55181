// The one Qt application object of the benchmark process, created by whichever benchmark needs
// Qt first (offscreen unless a platform is set). Qt allows one per process.
#pragma once

#include <QCoreApplication>
#include <QGuiApplication>

namespace kestrin::bench {

inline void ensureBenchApp() {
    if (QCoreApplication::instance() != nullptr) return;
    static int argc = 1;
    static char name[] = "kestrin_benchmarks";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication instance(argc, argv);
}

}  // namespace kestrin::bench
