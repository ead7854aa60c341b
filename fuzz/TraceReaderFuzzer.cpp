// The viewer's trace reader with any bytes: a trace it cannot use is a TraceError and nothing else, one
// short line, and the trace read in small pieces gives the same calls and the same fault as read at once.
// A call that the decoder's quick path takes is the call that its checks alone make of the same text.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzInput.h"
#include "tests/DescribedCall.h"
#include "viewer/input/CallDecoder.h"
#include "viewer/input/QuickDecoder.h"
#include "viewer/input/TraceReader.h"

namespace {

// The quick path's call, when it takes the text, beside the checking path's.
void CheckQuickPath(const kivo::viewer::tCallText& text, kivo::viewer::tTraceCall& quick,
                    kivo::viewer::DecodeState& state) {
    if (!kivo::viewer::DecodeCommonCall(text.json, quick)) return;
    kivo::viewer::tTraceCall checked;
    std::string described;
    try {
        kivo::viewer::DecodeCheckedCall(text, checked, state);
        described = kivo::test::Described(checked);
    } catch (const kivo::viewer::TraceError& error) {
        described = std::string("fault: ") + error.what();
    }
    FUZZ_CHECK(kivo::test::Described(quick) == described);
}

// What the reader and the decoder make of text given in pieces of at most piece bytes (0: whole).
std::string Read(std::string_view text, std::size_t piece) {
    std::string seen;
    const kivo::viewer::tTraceInput input = kivo::viewer::TextInput(text, piece);
    kivo::viewer::DecodeState state, checkedState;
    kivo::viewer::tTraceCall call, quick;
    kivo::viewer::tTraceHandler handler;
    handler.statusDescriptions = [&](kivo::viewer::tStatusTable&& table) {
        seen += "table " + std::to_string(table.size()) + "\n";
        return true;
    };
    handler.call = [&](kivo::viewer::tCallText&& text) {
        seen += std::to_string(text.line) + ":" + std::to_string(text.column) + " ";
        CheckQuickPath(text, quick, checkedState);
        kivo::viewer::DecodeCall(text, call, state);
        seen += call.name + "\n";
        return true;
    };
    try {
        kivo::viewer::ReadTrace(input, handler);
    } catch (const kivo::viewer::TraceError& error) {
        // One line naming where the fault is, however long the text before it.
        const std::string_view message = error.what();
        FUZZ_CHECK(!message.empty());
        FUZZ_CHECK(message.find('\n') == std::string_view::npos);
        FUZZ_CHECK(message.size() <= 600);
        seen += message;
    }
    return seen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string whole = Read(text, 0);
    FUZZ_CHECK(Read(text, 1 + size % 23) == whole);
    return 0;
}
