// The plug-in's exported entry points, declared with the host's signatures of them.
#pragma once

#include "host/KivoPluginEntries.h"

// The entry points leave the library although everything else is built hidden: the export list (a .def
// file) names them for the DLL, and the version script can only publish symbols of default visibility.
#if defined(_WIN32)
#  define KIVO_PLUGIN_API
#else
#  define KIVO_PLUGIN_API __attribute__((visibility("default")))
#endif

// Declared with the host's own function types, so that a definition that strays from them does not build.
extern "C" {
KIVO_PLUGIN_API tKivoNewCallEntry KivoNewCall;
KIVO_PLUGIN_API tGetParamDataEntry Daq_Input_GetParamData;
KIVO_PLUGIN_API tGetParamDataEntry Daq_Output_GetParamData;
KIVO_PLUGIN_API tGetRetvalDataEntry Daq_Output_GetRetvalData;
KIVO_PLUGIN_API tGetBufferDataEntry Daq_Buffer_GetBufferData;
KIVO_PLUGIN_API tGetBufferParamDataEntry Daq_Buffer_GetParamData;
}
