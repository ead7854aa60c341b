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

struct tTimeDisplayInfo {
    uint32_t milliseconds;
    std::string text;
};

struct tSystemTime {
    uint16_t year, month, dayOfWeek, day, hour, minute, second, milliseconds;
};

// The process and thread a call came from.
class CProcThreadInfo;

// One buffer of a call: which entry of which record holds it.
struct tBufferInfo {
    std::string bufferName;
    int32_t direction;    // 2: an entry of the input record; anything else: of the output record
    int32_t paramIndex;   // the entry's index in that record
};

constexpr int32_t kBufferInInput = 2;

}  // namespace nQoKivoLog210
