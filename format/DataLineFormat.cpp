// The data listing of an array of attribute values: one line per element, its name or hexadecimal.
#include <cstring>

#include "format/AttributeLookup.h"
#include "format/CallAttributeId.h"
#include "format/DaqFormat.h"
#include "format/NumberText.h"
#include "host/IQoKivoCall.h"
#include "host/IQoKivoLogger.h"
#include "host/QoKivoParamTypes.h"

using namespace nQoKivoLog210;

int32_t CDaqFormat::CalcNumberOfDataLines(const IQoKivoLogger* record, int32_t index, bool flag) const {
    int32_t type = 0;
    record->GetParamType(index, type);
    uint32_t size = 0;
    record->GetParamSize(index, size);
    if (type != kParamAttributeValueArray) return CVisaGenericFormat::CalcNumberOfDataLines(record, index, flag);
    // One line per whole element; a trailing part of an element has none.
    return static_cast<int32_t>(size / 4);
}

void CDaqFormat::FormatDataLine(int32_t type, int32_t dataFormat, const void* data, char* line, int32_t a,
                                int32_t b, int32_t& out1, int32_t& out2, const IQoKivoCall* call) const {
    if (type != kParamAttributeValueArray) {
        CVisaGenericFormat::FormatDataLine(type, dataFormat, data, line, a, b, out1, out2, call);
        return;
    }
    tNameBuffer element;
    element[0] = '\0';
    const uint32_t id = GetCallAttributeId(call);
    out2 = 1;
    out1 = 4;
    // Without an element there is nothing to show: the line stays as it was.
    if (data == nullptr) return;
    uint32_t value = 0;
    std::memcpy(&value, data, sizeof value);

    // A non-zero attribute ID means the call has an input record.
    const bool named = id != 0 && LookupEnumString(database, call->GetInputLogger()->GetInterfaceKind(), id,
                                                   value, element);
    char* const end = line + std::strlen(line);
    if (named)
        PutName(end, element);
    else
        PutHex8(end, value);
}
