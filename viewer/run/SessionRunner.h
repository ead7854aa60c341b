// Drives the plug-in through a traced session as the host does: a call object per traced call, its records
// and buffers, its description, status and colour, and its property pages through the page exports.
#pragma once

#include <cstddef>
#include <functional>

#include "viewer/input/TraceModel.h"
#include "viewer/input/TraceReader.h"
#include "viewer/load/PluginLoader.h"
#include "viewer/output/Renderers.h"
#include "viewer/run/SessionResult.h"

namespace kivo::viewer {

// Called on one thread after each call is written, with the count written so far.
using tProgress = std::function<void(std::size_t written)>;

struct tSessionOptions {
    unsigned jobs = 1;  // threads that run the plug-in's work, each on calls of its own
};

// The threads that --jobs means by default: one per core.
unsigned DefaultJobs();

// One traced call through the plug-in. The host's status table must be filled already. Throws PluginError
// when the plug-in makes no usable call object.
tCallResult RunCall(const tPluginEntries& entries, const tTraceCall& traced, int number);

// Reads the trace from input and runs each call through the plug-in on options.jobs threads, each call as
// soon as it has been read; renderer writes the calls to out in the trace's order, each as soon as it and
// every call before it are done. The host's status table is filled from the trace first.
// A fault (TraceError, PluginError, WriteError) is thrown after every call before it has been written and
// renderer.End(out, false) has run; no call after it is written.
void RunSession(const Plugin& plugin, const tTraceInput& input, Renderer& renderer, Output& out,
                const tSessionOptions& options, const tProgress& progress);

}  // namespace kivo::viewer
