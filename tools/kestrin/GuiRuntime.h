// The Qt application object the painting subcommands need, created headless on first use and
// ended before main returns.
#pragma once

namespace kestrin::cli {

void ensureGuiRuntime();

// Destroys the application object if there is one. Qt's own global state goes away during
// static destruction, so an application object still alive then cannot release its font
// engines and page caches.
void endGuiRuntime();

}  // namespace kestrin::cli
