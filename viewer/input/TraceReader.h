// Reading a trace (JSON) one call at a time into the viewer's trace model, with one-line messages for
// every fault.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "viewer/input/TraceFault.h"
#include "viewer/input/TraceModel.h"

namespace kivo::viewer {

// One element of the trace's call list as the file holds it, not yet checked: its JSON text and the place
// of its first byte, so that a fault inside it is reported where it is in the file.
struct tCallText {
    std::size_t index = 0;  // from 0, in trace order
    std::string json;
    uint64_t line = 1;      // of json's first byte; lines and columns count from 1, columns in bytes
    uint64_t column = 1;
};

// A call's text where it lies (in a tCallText, or among the texts of others), with the same place.
struct tCallView {
    std::size_t index = 0;
    std::string_view json;
    uint64_t line = 1;
    uint64_t column = 1;

    tCallView() = default;
    tCallView(std::size_t index, std::string_view json, uint64_t line, uint64_t column)
        : index(index), json(json), line(line), column(column) {}
    tCallView(const tCallText& text)  // NOLINT: a call's text is its view wherever one is asked for
        : index(text.index), json(text.json), line(text.line), column(text.column) {}
};

using tStatusTable = std::vector<std::pair<int32_t, std::string>>;

// What the reader hands on as it goes. The status table comes before the first call (a trace that gives
// it after its calls is a fault); a call is handed on as soon as its text has been read, and the handler
// may leave in it a text of its own, whose buffer the reader fills with the next call. Each returns
// false to stop the reading: ReadTrace then returns at once, with no fault.
struct tTraceHandler {
    std::function<bool(tTraceSession&&)> session;  // before the first call too
    std::function<bool(tStatusTable&&)> statusDescriptions;
    std::function<bool(tCallText&&)> call;
};

// Fills buffer with up to size bytes of the trace; 0 at its end, or kInputStopped when the session has
// stopped reading (ReadTrace then returns at once, with no fault). Throws TraceError when it cannot read.
constexpr std::size_t kInputStopped = static_cast<std::size_t>(-1);
using tTraceInput = std::function<std::size_t(char* buffer, std::size_t size)>;

// The input of ReadTrace from a text held whole (it must outlive the input), in pieces of at most piece
// bytes (0: as many as asked), so that a trace can be fed in every cut.
tTraceInput TextInput(std::string_view text, std::size_t piece = 0);

// What one ReadTrace held, for the tests of its memory.
struct tReadStats {
    std::size_t heldBytes = 0;  // the most bytes of the trace held at once: its buffer and the text being cut
};

// Reads the whole trace from input, handing on the status table and each call's text in order, and keeping
// no more than one call's text and a buffer. Syntax faults of the trace's top level, its fields and the
// status table are thrown here as TraceError; the faults inside a call are found by DecodeCall, and the
// reading ends after a call that the reader knows to be broken (its brackets do not match, or the trace
// ends inside it).
void ReadTrace(const tTraceInput& input, const tTraceHandler& handler);
void ReadTrace(const tTraceInput& input, const tTraceHandler& handler, tReadStats& stats);

// A whole trace held in text, read with the splitter and the decoder (CallDecoder.h); throws TraceError.
tTrace ParseTrace(std::string_view text);

}  // namespace kivo::viewer
