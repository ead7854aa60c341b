// Reading a trace (JSON) one call at a time into the viewer's trace model, with one-line messages for
// every fault.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "viewer/input/TraceModel.h"

namespace kivo::viewer {

// A trace that cannot be used: what() is one line naming where the fault is ("line 3, column 7: ...",
// "call 3: calls[2].input.params[1].type: expected an integer").
class TraceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One element of the trace's call list as the file holds it, not yet checked: its JSON text and the place
// of its first byte, so that a fault inside it is reported where it is in the file.
struct tCallText {
    std::size_t index = 0;  // from 0, in trace order
    std::string json;
    std::size_t line = 1;   // of json's first byte; lines and columns count from 1, columns in bytes
    std::size_t column = 1;
    std::string before;     // the file's text from the last string or number before it, for messages
};

using tStatusTable = std::vector<std::pair<int32_t, std::string>>;

// What the reader hands on as it goes. The status table comes before the first call (a trace that gives
// it after its calls is a fault); a call is handed on as soon as its text has been read. Each returns false
// to stop the reading: ReadTrace then returns at once, with no fault.
struct tTraceHandler {
    std::function<bool(tStatusTable&&)> statusDescriptions;
    std::function<bool(tCallText&&)> call;
};

// Fills buffer with up to size bytes of the trace; 0 at its end, or kInputStopped when the session has
// stopped reading (ReadTrace then returns at once, with no fault). Throws TraceError when it cannot read.
constexpr std::size_t kInputStopped = static_cast<std::size_t>(-1);
using tTraceInput = std::function<std::size_t(char* buffer, std::size_t size)>;

// Reads the whole trace from input, handing on the status table and each call's text in order, and keeping
// no more than one call's text. Syntax faults of the whole file, and faults of the trace's top level, are
// thrown here as TraceError; the faults inside a call are found by DecodeCall.
void ReadTrace(const tTraceInput& input, const tTraceHandler& handler);

// One call's text, checked, into the trace model; throws TraceError with the call's number and path, or the
// line and column in the file. Safe to call from several threads at once.
tTraceCall DecodeCall(const tCallText& text);

// Only parses a call's JSON text, keeping nothing (the yardstick for the viewer's own work).
void ParseCallJson(const tCallText& text);

// A whole trace held in text, read with the two functions above; throws TraceError.
tTrace ParseTrace(std::string_view text);

}  // namespace kivo::viewer
