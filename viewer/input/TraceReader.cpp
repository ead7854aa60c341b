// A trace held whole in text, as the reader's input and through the splitter and the decoder, for the tests
// and the fuzz target.
#include "viewer/input/CallDecoder.h"
#include "viewer/input/TraceReader.h"

#include <algorithm>
#include <cstring>

namespace kivo::viewer {

tTraceInput TextInput(std::string_view text, std::size_t piece) {
    return [text, piece, at = std::size_t{0}](char* buffer, std::size_t size) mutable {
        const std::size_t n = std::min({size, text.size() - at, piece == 0 ? size : piece});
        if (n != 0) std::memcpy(buffer, text.data() + at, n);
        at += n;
        return n;
    };
}

tTrace ParseTrace(std::string_view text) {
    tTrace trace;
    const tTraceInput input = TextInput(text);
    DecodeState state;
    tTraceHandler handler;
    handler.session = [&](tTraceSession&& session) {
        trace.session = std::move(session);
        return true;
    };
    handler.statusDescriptions = [&](tStatusTable&& table) {
        trace.statusDescriptions = std::move(table);
        return true;
    };
    handler.call = [&](tCallText&& call) {
        DecodeCall(call, trace.calls.emplace_back(), state);
        return true;
    };
    ReadTrace(input, handler);
    return trace;
}

}  // namespace kivo::viewer
