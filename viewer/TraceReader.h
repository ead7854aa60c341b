// Reading a trace file (JSON) into the viewer's trace model, with one-line messages for every fault.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "viewer/TraceModel.h"

namespace kivo::viewer {

// A trace that cannot be used: what() is one line naming where the fault is ("line 3, column 7: ...",
// "call 3: calls[2].input.params[1].type: expected an integer").
class TraceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Seconds spent in the two steps of reading a trace, for the viewer's --timings.
struct tReadTimes {
    double json = 0;   // parsing the JSON text
    double model = 0;  // checking it and building the trace model
};

// The trace held in text; throws TraceError.
tTrace ParseTrace(std::string_view text, tReadTimes* times = nullptr);

// Only parses the JSON text, keeping nothing (the yardstick for the viewer's own work); throws TraceError.
void ParseJsonOnly(std::string_view text);

// The whole content of a file; throws TraceError when it cannot be read.
std::string ReadTraceFile(const std::string& path);

}  // namespace kivo::viewer
