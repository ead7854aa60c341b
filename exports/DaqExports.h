// The plug-in's exported entry points, as a host declares them. All use the C calling convention.
#pragma once

#include <cstdint>

#include "host/LStr.h"

namespace nQoKivoLog210 {
class IQoKivoCall;
}

extern "C" {

// A new call object, owned by the host from then on; null when none can be made.
nQoKivoLog210::IQoKivoCall* KivoNewCall(void);

// The property pages' data, for the host's current property call.
void Daq_Input_GetParamData(LStrArray** names, LStrArray** values);
void Daq_Output_GetParamData(LStrArray** names, LStrArray** values);
void Daq_Output_GetRetvalData(LStr** status, LStr** description);
void Daq_Buffer_GetBufferData(LStrArray** names);
void Daq_Buffer_GetParamData(int32_t index, LStr** text, LStrArray** lines);

typedef nQoKivoLog210::IQoKivoCall* (*tKivoNewCall)(void);
typedef void (*tGetParamData)(LStrArray** names, LStrArray** values);
typedef void (*tGetRetvalData)(LStr** status, LStr** description);
typedef void (*tGetBufferData)(LStrArray** names);
typedef void (*tGetBufferParamData)(int32_t index, LStr** text, LStrArray** lines);
}
