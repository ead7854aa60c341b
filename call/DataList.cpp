// The data listing of a buffer: an array of attribute values one element per line, under its element
// number; every other buffer as the host lists it.
#include <cstddef>
#include <cstring>
#include <string>

#include "call/DaqCall.h"
#include "format/DaqFormat.h"
#include "format/NumberText.h"
#include "host/IQoKivoLogger.h"
#include "host/QoKivoParamTypes.h"

using namespace nQoKivoLog210;

namespace {
// The 11-byte prefix, the longest element text the formatter writes (127 bytes) and the NUL.
constexpr std::size_t kLineCapacity = 139;
constexpr uint32_t kElementSize = 4;
}  // namespace

void CDaqCall::FormatDataList(std::string* const lines, std::string& text, const tBufferInfo* info, bool flag,
                              int count) const {
    if (info == nullptr) return;
    const IQoKivoLoggerImpl* record = info->direction == kBufferInInput ? GetInputLogger() : GetOutputLogger();
    if (record == nullptr) return;  // a buffer without its record has nothing to list
    const int32_t index = info->paramIndex;
    int32_t type = 0;
    record->GetParamType(index, type);
    int32_t dataFormat = 0;
    record->GetParamDataFormat(index, dataFormat);
    if (type != kParamAttributeValueArray) {
        CVISACall::FormatDataList(lines, text, info, flag, count);
        return;
    }
    uint32_t size = 0;
    record->GetParamSize(index, size);
    const void* data = nullptr;
    record->GetParamData(index, data, size);
    if (size < kElementSize || data == nullptr) return;
    const unsigned char* elements = static_cast<const unsigned char*>(data);
    char line[kLineCapacity];
    int32_t shown = 0;
    int32_t used = 0;
    const uint32_t elementCount = size / kElementSize;  // the 1 to 3 bytes of a partial element are not shown
    for (uint32_t i = 0; i < elementCount; ++i) {
        // "%08lX:  " of the element number
        const int prefixLength = PutHex8(line, i) + 3;
        std::memcpy(line + 8, ":  ", 4);
        formatter->FormatDataLine(type, dataFormat, elements + kElementSize * i, line + prefixLength,
                                  kElementSize, kElementSize, shown, used, this);
        lines[i].assign(line);
    }
}
