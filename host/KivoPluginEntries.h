// What a format plug-in and the host agree on: the call factory and the property-page VIs' five data
// functions (each found by name in the plug-in and called with the C calling convention), the pages that
// call them, and the colour of a failed call.
#pragma once

#include <cstdint>

#include "host/LStr.h"

namespace nQoKivoLog210 {
class IQoKivoCall;
}

extern "C" {

// The function types: a plug-in declares its entry points with them, the host its pointers.

// A new call object, owned by the host from then on; null when none can be made.
typedef nQoKivoLog210::IQoKivoCall* tKivoNewCallEntry(void);
// The input or output page: the names and values of the record's entries.
typedef void tGetParamDataEntry(LStrArray** names, LStrArray** values);
// The status page: the status and its description.
typedef void tGetRetvalDataEntry(LStr** status, LStr** description);
// The buffer page: the names of the call's buffers.
typedef void tGetBufferDataEntry(LStrArray** names);
// The buffer page: the listing of one buffer (its title and its lines).
typedef void tGetBufferParamDataEntry(int32_t index, LStr** text, LStrArray** lines);

typedef tKivoNewCallEntry* tKivoNewCall;
typedef tGetParamDataEntry* tGetParamData;
typedef tGetRetvalDataEntry* tGetRetvalData;
typedef tGetBufferDataEntry* tGetBufferData;
typedef tGetBufferParamDataEntry* tGetBufferParamData;
}

// The names under which the host looks the entry points up.
inline constexpr const char kKivoNewCallName[] = "KivoNewCall";
inline constexpr const char kInputGetParamDataName[] = "Daq_Input_GetParamData";
inline constexpr const char kOutputGetParamDataName[] = "Daq_Output_GetParamData";
inline constexpr const char kOutputGetRetvalDataName[] = "Daq_Output_GetRetvalData";
inline constexpr const char kBufferGetBufferDataName[] = "Daq_Buffer_GetBufferData";
inline constexpr const char kBufferGetParamDataName[] = "Daq_Buffer_GetParamData";

// The plug-in's property pages, below the host's folder of pages: a call lists those it has, and each page's
// VI fills itself through the data functions of its name.
inline constexpr const char kInputPagePath[] = "PropPagesDaq.vxb/Daq_Input.vi";
inline constexpr const char kOutputPagePath[] = "PropPagesDaq.vxb/Daq_Output.vi";
inline constexpr const char kBufferPagePath[] = "PropPagesDaq.vxb/Daq_Buffer.vi";

// The text colour (0x00BBGGRR) in which the host's call list shows a call that returned an error: red 255,
// green 48, blue 48.
inline constexpr unsigned long kErrorTextColor = 0x3030FF;
