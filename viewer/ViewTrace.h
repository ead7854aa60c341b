// The viewer's pipeline wired for one run: the trace read from its file or standard input, the plug-in's work
// on the pool, the renderer writing to standard output.
#pragma once

#include <string>

#include "viewer/CallFilter.h"

namespace kivo::viewer {

// The viewer's exit statuses, besides 0.
constexpr int kExitFailure = 1;    // the output could not be written, or the system gave no memory or threads
constexpr int kExitBadInput = 2;   // the command line, the trace or the attribute table
constexpr int kExitBadPlugin = 3;  // the plug-in or the database cannot be loaded or used

struct tViewRequest {
    std::string trace;       // a file, or "-" for standard input
    std::string format;      // text, json or html
    std::string color;       // text only: auto (on a terminal without NO_COLOR), always or never
    std::string pluginPath;
    std::string databasePath;  // a qostdbu to load before the plug-in's first call; "system": none
    bool summary = false;      // the counts per function and status instead of the calls
    tCallFilter filter;        // which calls are shown
    unsigned jobs = 0;       // 0: one per core
    bool parseOnly = false;  // only read and parse the JSON (for measuring)
    bool timings = false;    // the time taken on standard error
};

// Runs the session and returns the viewer's exit status; every fault is one line on standard error.
int ViewTrace(const tViewRequest& request);

}  // namespace kivo::viewer
