// kestrin session: the app's state object driven step by step from the command line.
#pragma once

#include "CommandLine.h"

namespace kestrin::cli {

extern const Subcommand kSessionCommand;

}  // namespace kestrin::cli
