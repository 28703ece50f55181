// Makes the app's C++ types known to QML under the module "Kestrin.Native": the canvas item
// and the per-screen state objects can be created in QML, the shared objects only handed in.
#pragma once

namespace kestrin::app {

// Once, before the first QML file is loaded.
void registerQmlTypes();

}  // namespace kestrin::app
