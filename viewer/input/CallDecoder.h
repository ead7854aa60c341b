// The decoder: one call's text, checked field by field, into the trace model; and the parts that the
// splitter uses besides the calls, the status table and a top-level field's name, each checked by the same
// rules and with the same messages as a call.
#pragma once

#include <memory>
#include <string>

#include "viewer/input/TraceFault.h"
#include "viewer/input/TraceReader.h"

namespace kivo::viewer {

class DecodeState;

// One call's text, checked, into the trace model; throws TraceError with the call's number and path, or the
// line and column in the file. Safe to call from several threads at once.
tTraceCall DecodeCall(const tCallView& text);

// The same into call, reusing its buffers and the parser's (one state per thread). On a fault call is left
// in some valid state.
void DecodeCall(const tCallView& text, tTraceCall& call, DecodeState& state);

// The same by the checking decoder alone, which DecodeCall reads a call with when its quick path does not
// take it (for the tests and the fuzz target, which compare the two).
void DecodeCheckedCall(const tCallView& text, tTraceCall& call, DecodeState& state);

// Only parses a call's JSON text, keeping nothing (the yardstick for the viewer's own work).
void ParseCallJson(const tCallView& text, DecodeState& state);

// A decoder's buffers, kept from one call to the next by the thread that decodes them. Not shared between
// threads.
class DecodeState {
public:
    DecodeState();
    ~DecodeState();
    DecodeState(const DecodeState&) = delete;
    DecodeState& operator=(const DecodeState&) = delete;

private:
    friend void DecodeCheckedCall(const tCallView& text, tTraceCall& call, DecodeState& state);
    friend void ParseCallJson(const tCallView& text, DecodeState& state);
    struct tParser;
    std::unique_ptr<tParser> parser;
};

// The status table's JSON text (an object, as the trace gives it) into the table, keyed by the decimal
// status; start is the place of its first byte. Throws TraceError.
tStatusTable DecodeStatusTable(const std::string& json, tPlace start);

// The session object's JSON text into what the trace says of the session; start is the place of its first
// byte. Throws TraceError.
tTraceSession DecodeSession(const std::string& json, tPlace start);

// A field name as the trace writes it, its double quotes included, to its text; start is the place of its
// opening quote. Throws TraceError.
std::string DecodeFieldName(const std::string& quoted, tPlace start);

}  // namespace kivo::viewer
