// The viewer's command line: its options, read with the forms "--name value" and "--name=value".
#pragma once

#include <string>

#include "viewer/CallFilter.h"

namespace kivo::viewer {

struct tOptions {
    std::string format = "text";
    std::string color = "auto";
    std::string attributes;  // the sample database's table ("": the bundled one)
    std::string plugin;      // "": the one beside the viewer
    std::string database;    // a qostdbu to load first; "system": none; "": the sample one beside the viewer
    std::string trace;       // a file, or "-" for standard input
    std::string output;      // the file that takes what standard output would ("": standard output)
    bool diff = false;       // kivo-view diff GOOD BAD: trace is the good run, otherTrace the bad one
    std::string otherTrace;
    unsigned jobs = 0;       // threads for the plug-in's work; 0: DefaultJobs()
    bool summary = false;    // the counts per function and status instead of the calls
    std::string sort;        // the summary's order ("": its default)
    bool details = false;    // the text shows each call's pages after its line
    tCallFilter filter;      // which calls are shown
    bool help = false;       // print the usage and do nothing else
    bool version = false;    // print the versions and do nothing else
    bool parseOnly = false;  // only read and parse the JSON (for measuring)
    bool timings = false;    // the time of each step on standard error
};

// A command line that cannot be used: one line that says why.
struct tUsageError {
    std::string message;
};

// The options of argv; throws tUsageError.
tOptions ParseCommandLine(int argc, const char* const* argv);

// What --help prints.
std::string UsageText();

}  // namespace kivo::viewer
