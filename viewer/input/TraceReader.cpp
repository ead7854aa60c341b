// A whole trace held in text, through the splitter and the decoder, for the tests and the fuzz target.
#include "viewer/input/TraceReader.h"

#include <algorithm>
#include <cstring>

namespace kivo::viewer {

tTrace ParseTrace(std::string_view text) {
    tTrace trace;
    std::size_t at = 0;
    const tTraceInput input = [&](char* buffer, std::size_t size) {
        const std::size_t n = std::min(size, text.size() - at);
        if (n != 0) std::memcpy(buffer, text.data() + at, n);
        at += n;
        return n;
    };
    DecodeState state;
    tTraceHandler handler;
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
