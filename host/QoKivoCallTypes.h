// Small host types that appear in the call interface.
#pragma once

#include <cstdint>
#include <string>

namespace nQoKivoLog210 {

// Columns of the host's call list.
enum eColumnId {
    kColumnNumber = 0,
    kColumnDescription = 1,
    kColumnStatus = 2,
    kColumnName = 3,
};

// What an export of the call list is for.
enum eCallExportUse {
    kExportToText = 0,
    kExportToClipboard = 1,
};

struct tWindowInfo {
    long windowId;
    std::string title;
};

// A time as the general page shows it: milliseconds since the session began, and the host's text of it.
struct tTimeDisplayInfo {
    uint32_t milliseconds;
    std::string text;
};

// A calendar time, or a span of time (a call's duration: year and month 0, the whole days in day).
struct tSystemTime {
    uint16_t year, month, dayOfWeek, day, hour, minute, second, milliseconds;
};

// The process and thread a call came from, as the host captured them with the call's input record.
class CProcThreadInfo {
public:
    CProcThreadInfo(uint32_t processId, uint32_t threadId) : processId(processId), threadId(threadId) {}
    uint32_t GetProcessId() const { return processId; }
    uint32_t GetThreadId() const { return threadId; }

private:
    uint32_t processId;
    uint32_t threadId;
};

// One buffer of a call: which entry of which record holds it.
struct tBufferInfo {
    std::string bufferName;
    int32_t direction;    // 2: an entry of the input record; anything else: of the output record
    int32_t paramIndex;   // the entry's index in that record
};

constexpr int32_t kBufferInInput = 2;

}  // namespace nQoKivoLog210
