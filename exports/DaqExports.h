// The plug-in's exported entry points, as a host declares them. All use the C calling convention.
#pragma once

#include <cstdint>

#include "host/LStr.h"

namespace nQoKivoLog210 {
class IQoKivoCall;
}

// The entry points leave the library although everything else is built hidden: the export list (a .def
// file) names them for the DLL, and the version script can only publish symbols of default visibility.
#if defined(_WIN32)
#  define KIVO_PLUGIN_API
#else
#  define KIVO_PLUGIN_API __attribute__((visibility("default")))
#endif

extern "C" {

// A new call object, owned by the host from then on; null when none can be made.
KIVO_PLUGIN_API nQoKivoLog210::IQoKivoCall* KivoNewCall(void);

// The property pages' data, for the host's current property call.
KIVO_PLUGIN_API void Daq_Input_GetParamData(LStrArray** names, LStrArray** values);
KIVO_PLUGIN_API void Daq_Output_GetParamData(LStrArray** names, LStrArray** values);
KIVO_PLUGIN_API void Daq_Output_GetRetvalData(LStr** status, LStr** description);
KIVO_PLUGIN_API void Daq_Buffer_GetBufferData(LStrArray** names);
KIVO_PLUGIN_API void Daq_Buffer_GetParamData(int32_t index, LStr** text, LStrArray** lines);

typedef nQoKivoLog210::IQoKivoCall* (*tKivoNewCall)(void);
typedef void (*tGetParamData)(LStrArray** names, LStrArray** values);
typedef void (*tGetRetvalData)(LStr** status, LStr** description);
typedef void (*tGetBufferData)(LStrArray** names);
typedef void (*tGetBufferParamData)(int32_t index, LStr** text, LStrArray** lines);
}
