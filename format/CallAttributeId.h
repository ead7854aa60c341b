// The attribute ID of an attribute call.
#pragma once

#include <cstdint>

namespace nQoKivoLog210 {
class IQoKivoCall;
}

// The value of the first entry of type 99 or 100 in the call's input record when that record is of the
// attribute category; 0 when there is none (no call, no input record, another category, no such entry).
uint32_t GetCallAttributeId(const nQoKivoLog210::IQoKivoCall* call);
