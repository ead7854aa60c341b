// The viewer's trace reader with any bytes: a trace it cannot use is a TraceError and nothing else.
#include <cstdint>
#include <string_view>

#include "fuzz/FuzzInput.h"
#include "viewer/input/TraceReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        kivo::viewer::ParseTrace(text);
    } catch (const kivo::viewer::TraceError& error) {
        // One line naming where the fault is.
        const std::string_view message = error.what();
        FUZZ_CHECK(!message.empty());
        FUZZ_CHECK(message.find('\n') == std::string_view::npos);
    }
    return 0;
}
