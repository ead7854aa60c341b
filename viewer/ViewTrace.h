// The viewer's pipeline wired for one run: the trace read from its file or standard input, the plug-in's work
// on the pool, the renderer writing to standard output.
#pragma once

#include <string>

#include "viewer/CommandLine.h"

namespace kivo::viewer {

// The viewer's exit statuses, besides 0.
constexpr int kExitFailure = 1;    // the output could not be written, or the system gave no memory or threads
constexpr int kExitBadInput = 2;   // the command line, the trace or the attribute table
constexpr int kExitBadPlugin = 3;  // the plug-in or the database cannot be loaded or used

// Runs the session and returns the viewer's exit status; every fault is one line on standard error.
// options.plugin and options.database are paths by now (main puts the defaults in); options.attributes is
// the table given on the command line, if any.
int ViewTrace(const tOptions& options);

}  // namespace kivo::viewer
