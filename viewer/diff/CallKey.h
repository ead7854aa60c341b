// What two runs compare of a call: the call as the plug-in shows it with its session handles left out, and
// a 64-bit hash of it, which is all that is kept of each call while the runs are aligned.
#pragma once

#include <cstdint>

#include "viewer/input/TraceModel.h"
#include "viewer/run/SessionResult.h"

namespace kivo::viewer {

// Session handles (entries of type 1) differ from run to run by nature: every one is made zero before the
// plug-in sees the call, so that its description and pages show the same handle in both runs.
void LeaveOutHandles(tTraceCall& call);

// The key of a call of a run whose handles were left out: its function, the call list's description and
// status, and its property pages (window title, page names, input and output, status and its description,
// buffers). The call's number is not in it, nor anything else that the plug-in does not show: the time a
// call started or took, its thread and its process are not part of the key.
uint64_t CallKey(const tCallResult& call);

}  // namespace kivo::viewer
