// The subcommands of the kestrin tool.
#pragma once

#include <string>
#include <vector>

#include "CommandLine.h"

namespace kestrin::cli {

// A const at namespace scope is private to its file unless declared extern first, so a file
// defining one of these must include this header.
extern const Subcommand kInspectCommand;
extern const Subcommand kMergeCommand;
extern const Subcommand kRenderCommand;
extern const Subcommand kExportCommand;
extern const Subcommand kReplayCommand;
extern const Subcommand kTakeoffCommand;
extern const Subcommand kAnnotationsCommand;
extern const Subcommand kReportCommand;
extern const Subcommand kCompareCommand;

}  // namespace kestrin::cli
