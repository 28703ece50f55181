// The Qt application object the painting subcommands need, created headless on first use.
#pragma once

namespace kestrin::cli {

void ensureGuiRuntime();

}  // namespace kestrin::cli
