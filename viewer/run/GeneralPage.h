// The host's general page of one call: when it ran and where, as the host captured it, handed to the call
// object and into the call's result.
#pragma once

#include <string>

#include "host/CQOCall.h"
#include "host/IQoKivoLogger.h"
#include "viewer/input/TraceModel.h"
#include "viewer/run/SessionResult.h"

namespace kivo::viewer {

// The times the host hands a call, kept from one call to the next for the memory of their texts.
struct tCallTimes {
    nQoKivoLog210::tTimeDisplayInfo start{0, std::string()};
    nQoKivoLog210::tTimeDisplayInfo end{0, std::string()};
};

// What the host keeps of a traced call's times, process and thread, given to the call as the host gives it
// (the process and thread with the input record); times holds the start and end as the general page shows
// them, each empty when the trace does not give it. A call whose trace gives none of them is left as it was.
void GiveGeneralPage(nQoKivoLog210::CQOCall& call, nQoKivoLog210::IQoKivoLoggerImpl& input, const tTraceCall& traced,
                     const tTraceSession& session, tCallTimes& times);

// The same, for the outputs: the times in microseconds and as the general page shows them.
void TakeGeneralPage(const tTraceCall& traced, const tCallTimes& times, tCallResult& result);

}  // namespace kivo::viewer
