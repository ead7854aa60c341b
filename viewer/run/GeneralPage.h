// The host's general page of one call: when it ran and where, as the host captured it, handed to the call
// object and into the call's result.
#pragma once

#include "host/CQOCall.h"
#include "host/IQoKivoLogger.h"
#include "viewer/input/TraceModel.h"
#include "viewer/run/SessionResult.h"

namespace kivo::viewer {

// What the host keeps of a traced call's times, process and thread, given to the call as the host gives it
// (the process and thread with the input record). A call whose trace gives none of them is left as it was.
void GiveGeneralPage(nQoKivoLog210::CQOCall& call, nQoKivoLog210::IQoKivoLoggerImpl& input, const tTraceCall& traced,
                     const tTraceSession& session);

// The same, for the outputs, in microseconds.
void TakeGeneralPage(const tTraceCall& traced, tCallResult& result);

}  // namespace kivo::viewer
