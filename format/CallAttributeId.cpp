// The attribute of an attribute call, as its input record names it.
#include "format/CallAttributeId.h"

#include "host/IQoKivoCall.h"
#include "host/IQoKivoLogger.h"
#include "host/QoKivoParamTypes.h"

using namespace nQoKivoLog210;

uint32_t GetCallAttributeId(const IQoKivoCall* call) {
    if (call == nullptr) return 0;
    const IQoKivoLogger* record = call->GetInputLogger();
    if (record == nullptr || record->GetCategory() != kCategoryAttribute) return 0;
    const int32_t count = record->GetParamCount();
    for (int32_t i = 0; i < count; ++i) {
        int32_t type = 0;
        record->GetParamType(i, type);
        if (type == kParamSetAttributeId || type == kParamGetAttributeId) {
            // The first attribute entry decides, even when it holds 0.
            uint32_t id = 0;
            record->GetParamUInt32(i, id);
            return id;
        }
    }
    return 0;
}
