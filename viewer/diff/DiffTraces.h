// kivo-view diff GOOD BAD: two runs of the same program through the plug-in, aligned call by call.
#pragma once

#include "viewer/CommandLine.h"

namespace kivo::viewer {

// diff's exit statuses: 0 the runs are the same, 1 they differ, 2 trouble (a trace, the command line, the
// plug-in, the database, the output).
constexpr int kDiffDifferent = 1;
constexpr int kDiffTrouble = 2;

// Compares options.trace (the good run) with options.otherTrace (the bad one), each through the plug-in, with
// the filters applied to both, and writes the report in options.format. options.plugin and
// options.database are paths by now, as for ViewTrace.
int DiffTraces(const tOptions& options);

}  // namespace kivo::viewer
