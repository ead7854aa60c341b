// The traced session as the viewer holds it once the trace file has been read: plain data, no JSON.
// Every text is UTF-8, as the trace has it; the runner puts the names and the status descriptions into the
// system ANSI code page when it hands them to the host, but an entry's data are the trace's bytes, a
// "text" value's UTF-8 bytes included, and go to the host unchanged.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kivo::viewer {

// One entry of a parameter record; data holds the entry's bytes exactly as the record keeps them.
struct tTraceParam {
    std::optional<std::string> name;  // empty optional: the record answers a null name
    int32_t type = 0;
    std::string data;                 // a "text" value: its UTF-8 bytes
    bool truncated = false;
    int32_t dataFormat = 0;
    bool ignored = false;
};

// One side (input or output) of a captured call.
struct tTraceRecord {
    int32_t category = 0;
    int32_t interfaceKind = 0;
    std::string interfaceName;
    int32_t returnIndex = -1;
    bool errorStatus = false;
    std::vector<tTraceParam> params;
};

struct tTraceBuffer {
    std::string name;
    int32_t direction = 0;  // 2: an entry of the input record; anything else: of the output record
    int32_t param = 0;      // the entry's index in that record
};

struct tTraceCall {
    std::string name;
    std::optional<tTraceRecord> input;
    std::optional<tTraceRecord> output;
    std::vector<tTraceBuffer> buffers;
    // When and where the call ran, each absent when the trace does not say.
    std::optional<uint64_t> start;     // microseconds since the session began
    std::optional<uint64_t> duration;  // microseconds
    std::optional<uint32_t> thread;
    std::optional<uint32_t> process;
};

// What the trace says of the session as a whole.
struct tTraceSession {
    std::optional<int64_t> began;  // microseconds since 1970-01-01T00:00:00Z
};

struct tTrace {
    tTraceSession session;
    std::vector<std::pair<int32_t, std::string>> statusDescriptions;  // the host's own table
    std::vector<tTraceCall> calls;
};

}  // namespace kivo::viewer
